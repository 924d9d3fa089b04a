#pragma once
// The second ad network's (Lumen Ads') SDK: initialisation, placements loaded
// and shown with listeners, and one banner. Listeners are held weakly: a
// listener that is gone hears nothing. Every listener call and banner callback
// runs on the main thread during the SDK environment's update.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/config.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk {
class SdkEnvironment;
}

namespace berm::sdk::lumen {

enum class LumenAdsInitializationError {
    UNKNOWN,
    INTERNAL_ERROR,
    INVALID_ARGUMENT,
    AD_BLOCKER_DETECTED
};
enum class LumenAdsLoadError {
    UNKNOWN,
    INITIALIZE_FAILED,
    INTERNAL_ERROR,
    INVALID_ARGUMENT,
    NO_FILL,
    TIMEOUT
};
enum class LumenAdsShowError {
    UNKNOWN,
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR,
};
enum class LumenAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition {
    TOP_LEFT,
    TOP_CENTER,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_CENTER,
    BOTTOM_RIGHT,
    CENTER
};

// The enumerators' names, as the game logs them ("NO_FILL").
const char* errorName(LumenAdsInitializationError e);
const char* errorName(LumenAdsLoadError e);
const char* errorName(LumenAdsShowError e);
const char* stateName(LumenAdsShowCompletionState s);
const char* positionName(BannerPosition p);

class ILumenAdsInitializationListener {
public:
    virtual ~ILumenAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(LumenAdsInitializationError error,
                                        const std::string& message) = 0;
};

class ILumenAdsLoadListener {
public:
    virtual ~ILumenAdsLoadListener() = default;
    virtual void OnLumenAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnLumenAdsFailedToLoad(const std::string& placementId, LumenAdsLoadError error,
                                        const std::string& message) = 0;
};

class ILumenAdsShowListener {
public:
    virtual ~ILumenAdsShowListener() = default;
    virtual void OnLumenAdsShowFailure(const std::string& placementId, LumenAdsShowError error,
                                       const std::string& message) = 0;
    virtual void OnLumenAdsShowStart(const std::string& placementId) = 0;
    virtual void OnLumenAdsShowClick(const std::string& placementId) = 0;
    virtual void OnLumenAdsShowComplete(const std::string& placementId,
                                        LumenAdsShowCompletionState state) = 0;
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

struct BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

class LumenAds {
public:
    static bool isInitialized();
    static bool isSupported();
    // Starts the initialisation; the listener hears the outcome after the
    // configured latency. A call while one is under way is ignored.
    static void Initialize(const std::string& gameId, bool testMode,
                           std::weak_ptr<ILumenAdsInitializationListener> listener);
    // Loads a placement (before initialisation: fails with INITIALIZE_FAILED).
    static void Load(const std::string& placementId, std::weak_ptr<ILumenAdsLoadListener> listener);
    // Shows a loaded placement full screen; a shown placement must be loaded again.
    static void Show(const std::string& placementId, std::weak_ptr<ILumenAdsShowListener> listener);

    class Banner {
    public:
        static void SetPosition(BannerPosition position);
        static void Load(const std::string& placementId, BannerLoadOptions options = {});
        static void Show(const std::string& placementId, BannerOptions options = {});
        // Hides the banner; with `destroy` it also forgets the loaded banner.
        static void Hide(bool destroy = false);
        static bool isLoaded();
    };
};

// The network's state inside an SdkEnvironment.
class LumenService {
public:
    explicit LumenService(SdkEnvironment& env) : env_(env) {}

    bool initialized() const { return initialized_; }
    bool initializing() const { return initializing_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int initializeCalls() const { return initializeCalls_; }
    // Loaded (and not yet shown) placements.
    bool placementLoaded(const std::string& placementId) const;
    int loadsOf(const std::string& placementId) const;

    // The banner, for the window.
    struct BannerState {
        std::string placementId;
        BannerPosition position = BannerPosition::BOTTOM_CENTER;
        bool loaded = false;
        bool visible = false;
        HouseAd content;
    };
    const BannerState& banner() const { return banner_; }
    bool bannerOnScreen() const { return banner_.loaded && banner_.visible; }
    // The player taps the banner.
    void clickBanner();

    // ---- used by LumenAds ----
    void initialize(const std::string& gameId, bool testMode,
                    std::weak_ptr<ILumenAdsInitializationListener> listener);
    void load(const std::string& placementId, std::weak_ptr<ILumenAdsLoadListener> listener);
    void show(const std::string& placementId, std::weak_ptr<ILumenAdsShowListener> listener);
    void bannerSetPosition(BannerPosition position) { banner_.position = position; }
    void bannerLoad(const std::string& placementId, BannerLoadOptions options);
    void bannerShow(const std::string& placementId, BannerOptions options);
    void bannerHide(bool destroy);

private:
    const FormatConfig& configFor(const std::string& placementId) const;
    SdkEnvironment& env_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::string gameId_;
    bool testMode_ = false;
    int initializeCalls_ = 0;
    std::map<std::string, HouseAd> loaded_;
    std::map<std::string, int> loads_;
    BannerState banner_;
    BannerOptions bannerOptions_;
    long bannerSerial_ = 0;
};

} // namespace berm::sdk::lumen
