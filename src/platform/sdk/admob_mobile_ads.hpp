#pragma once
// The first ad network's entry points: initialisation, global switches and the
// main-thread dispatcher.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/sdk/admob_types.hpp"
#include "platform/sdk/config.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk {
class SdkEnvironment;
}

namespace berm::sdk::admob {

class BannerView;
class NativeAd;

class MobileAds {
public:
    // Starts the initialisation. The completion runs on a worker thread, once
    // per call, after the configured latency; a call after an earlier
    // completion completes again.
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    // Completed initialisations so far (main thread).
    static bool IsInitialized();
    // On iOS the app pauses while a full-screen ad shows (recorded only).
    static void SetiOSAppPauseOnBackground(bool pause);
    // When on, load callbacks, reward callbacks and ad events run on the main
    // thread (during the environment's update); when off, each runs on a worker
    // thread. Off by default, as on the device.
    static void SetRaiseAdEventsOnUnityMainThread(bool on);
    static bool RaiseAdEventsOnUnityMainThread();
};

// The SDK's main-thread dispatcher: `job` runs during the next frame update.
// Callable from any thread.
class MobileAdsEventExecutor {
public:
    static void ExecuteInUpdate(std::function<void()> job);
};

// The network's state inside an SdkEnvironment.
class AdmobService {
public:
    explicit AdmobService(SdkEnvironment& env) : env_(env) {}

    int initializeCalls() const { return initializeCalls_; }
    int initializations() const { return initializations_; }
    bool iOSAppPauseOnBackground() const { return iosPause_; }
    bool raiseAdEventsOnMainThread() const { return raiseOnMainThread_; }

    // Live banner views and native ads, for the window to draw.
    std::vector<std::shared_ptr<BannerView>> bannerViews() const;
    std::vector<std::shared_ptr<NativeAd>> nativeAds() const;
    // Loads started per format, and the unit identifiers they asked for.
    struct LoadRecord {
        std::string format;
        std::string unitId;
    };
    const std::vector<LoadRecord>& loads() const { return loads_; }

    // ---- used by the SDK's own classes ----
    void initialize(std::function<void(InitializationStatus)> onComplete);
    void setIosPause(bool on) { iosPause_ = on; }
    void setRaiseOnMainThread(bool on) { raiseOnMainThread_ = on; }
    // Runs an ad callback as the switch above says: at once on the main thread,
    // or on a new worker thread.
    void deliver(std::function<void()> callback);
    // Raises `event` through deliver(): its handlers are copied now, on the main thread.
    template <class... A> void emit(const Event<A...>& event, std::type_identity_t<A>... args) {
        if (event.empty())
            return;
        deliver([handlers = event.handlers(), ... args = std::move(args)] {
            for (const auto& h : handlers)
                h(args...);
        });
    }
    // Decides a load's outcome now (when it is issued) from the format's config:
    // a served card, or an error; `empty` when neither.
    struct Outcome {
        bool served = false;
        bool empty = false;
        HouseAd ad;
        int errorCode = 0;
        std::string errorMessage;
        ResponseInfo info;
    };
    Outcome decide(const FormatConfig& config, const char* format, const std::string& unitId);
    void track(const std::shared_ptr<BannerView>& view);
    void track(const std::shared_ptr<NativeAd>& ad);
    // Takes one configured registration failure; true when this registration fails.
    bool takeRegistrationFailure();
    std::string nextResponseId();

private:
    SdkEnvironment& env_;
    int initializeCalls_ = 0;
    int initializations_ = 0;
    bool iosPause_ = false;
    bool raiseOnMainThread_ = false;
    int registrationFailuresUsed_ = 0;
    long responseCounter_ = 0;
    std::vector<LoadRecord> loads_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::weak_ptr<NativeAd>> natives_;
};

} // namespace berm::sdk::admob
