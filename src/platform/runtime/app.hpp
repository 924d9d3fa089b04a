#pragma once
// App services: what the game asks of the device and the store it runs in.
#include <string>
#include <vector>

namespace berm {

enum class RuntimePlatform { Android, IPhonePlayer, Other };
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

inline constexpr int kSleepNeverSleep = -1;

struct AnalyticsCustomEvent {
    std::string name;
    std::string result; // the engine's result code name for the call
};

class AppServices {
public:
    RuntimePlatform platform = RuntimePlatform::Other;
    std::string identifier = "com.berm.bmx";
    NetworkReachability internetReachability = NetworkReachability::ViaLocalAreaNetwork;
    int sleepTimeout = 0;
    int qualityLevel = 2;
    std::vector<std::string> qualityNames{"Low", "Medium", "High"};
    int screenWidth = 1280;
    int screenHeight = 720;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    // The device has a touch screen: riding screens start with their on-screen
    // controls shown (the host sets it before the first scene).
    bool touchScreen = false;

    // Recorded here; the window opens them in the user's browser.
    void OpenURL(const std::string& url) { openedUrls.push_back(url); }
    std::vector<std::string> openedUrls;

    void Quit() { quitRequested = true; }
    bool quitRequested = false;

    void SetQualityLevel(int level);

    // The engine's own analytics: custom events are kept in order.
    std::string CustomEvent(const std::string& name);
    std::vector<AnalyticsCustomEvent> customEvents;
};

} // namespace berm
