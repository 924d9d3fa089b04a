#pragma once
// The stand-in SDKs' shared state, installed for one runtime.
//
//   berm::Runtime runtime;
//   berm::sdk::SdkEnvironment sdk(runtime);   // installs itself as current()
//
// The SDK facades (admob::MobileAds, ump::ConsentInformation, lumen::LumenAds,
// firebase::Analytics, ...) are static, as on the device, and act on the
// installed environment. Without one they do nothing (a full-screen load
// reports an error at once).
//
// Threads: every SDK call is made on the main thread, except two that any
// thread may make: MobileAdsEventExecutor::ExecuteInUpdate (the dispatcher)
// and the firebase::Analytics calls. SDK callbacks that run on a worker thread
// (the initialisation completion, DependencyTask::ContinueWith, ad callbacks
// while RaiseAdEventsOnUnityMainThread is off) hand their work to the dispatcher.
//
// Drain contract: the environment adds a hidden persistent object,
// "SdkMainThreadExecutor", whose every-frame step calls update() once per frame:
//   1. join the worker threads started so far (their posts are then queued);
//   2. drain the main-thread dispatcher (jobs posted before this frame, and
//      every job posted by a worker);
//   3. run the SDK operations that have become due (load outcomes, ad events,
//      form actions, the start of worker threads), in the order they were issued;
//   4. apply the simulated user's actions on a shown full-screen ad.
// A host that owns its own loop may call update() itself; it runs at most once
// per frame. The runtime must outlive the environment.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/runtime.hpp"
#include "platform/sdk/config.hpp"
#include "platform/sdk/dispatcher.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk {

namespace admob {
class AdmobService;
class BannerView;
class NativeAd;
} // namespace admob
namespace ump {
class ConsentService;
}
namespace lumen {
class LumenService;
}
namespace firebase {
class AnalyticsService;
}

class SdkEnvironment;

enum class AdFormat {
    Banner,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    Native,
    LumenPlacement,
};
const char* adFormatName(AdFormat format);

// The full-screen ad on screen, for the window to draw as an overlay with a
// close button (and the call to action).
struct ShownAd {
    std::string network; // "AdMob" or "Lumen Ads"
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    HouseAd content;
    bool rewarded = false;
    double shownAt = 0;            // real time
    double rewardAfterSeconds = 0; // on screen this long counts as watched to the end
    bool rewardEarned = false;
};

class FullScreenOverlay {
public:
    explicit FullScreenOverlay(SdkEnvironment& env) : env_(env) {}

    // What the network wants to hear about its shown ad. Each hook runs on the
    // main thread during the environment's update, never inside the caller.
    struct Hooks {
        std::function<void()> rewardEarned;
        std::function<void(bool completed)> closed; // completed: watched to the end
        std::function<void()> clicked;
    };

    const ShownAd* current() const { return shown_ ? &*shown_ : nullptr; }
    bool showing() const { return shown_.has_value(); }
    // Seconds the player still has to watch the ad to the end (0 when none).
    double secondsToEnd() const;

    // The player's actions, from the window or a test (main thread).
    // Close: the close button; an ad closed before it was watched to the end
    // (rewardAfterSeconds on screen) is skipped.
    void close();
    // Watched to the end: a rewarded ad earns its reward, then closes.
    void complete();
    // Closed before the end: no reward.
    void skip();
    // Follows the ad: its address is opened, the network hears of the click.
    void click();

    // Network side: why a full-screen ad may not be shown now under the
    // frequency cap (SdkOptions::fullScreenCap), or empty when it may. A
    // network asks before it uses its ad up; rewarded ads are never capped.
    std::string capRefusal(bool rewarded) const;
    // Network side: puts `ad` on screen; false when another ad is already shown.
    bool begin(ShownAd ad, Hooks hooks, UserAction action);
    // Environment side: the user's scheduled action, the reward once due, and the
    // hooks of what happened since the last update.
    void update();

private:
    void earn();
    void finish(bool completed);
    SdkEnvironment& env_;
    std::optional<ShownAd> shown_;
    Hooks hooks_;
    UserAction action_;
    long shownFrame_ = 0;
    std::optional<double> lastShownAt_; // real time the last full-screen ad went on screen
    std::vector<std::function<void()>> pendingHooks_;
};

class SdkEnvironment {
public:
    explicit SdkEnvironment(Runtime& runtime, SdkOptions options = {});
    ~SdkEnvironment();
    SdkEnvironment(const SdkEnvironment&) = delete;
    SdkEnvironment& operator=(const SdkEnvironment&) = delete;

    // The installed environment, or nullptr. Safe to read from any thread.
    static SdkEnvironment* current() { return current_.load(); }

    Runtime& runtime() const { return *runtime_; }
    // Tests and the simulator may change the options at any time (main thread);
    // an operation reads them when it is issued.
    SdkOptions& options() { return options_; }
    HouseAdInventory& inventory() { return inventory_; }
    MainThreadDispatcher& dispatcher() { return dispatcher_; }
    Workers& workers() { return workers_; }
    FullScreenOverlay& overlay() { return overlay_; }

    admob::AdmobService& admob() { return *admob_; }
    ump::ConsentService& consent() { return *consent_; }
    lumen::LumenService& lumen() { return *lumen_; }
    firebase::AnalyticsService& analytics() { return *analytics_; }

    // One frame's work (see the drain contract above).
    void update();
    // Joins the worker threads started so far; a test calls this to see what
    // they posted without running a frame.
    void awaitWorkers() { workers_.joinAll(); }

    // Runs `op` on the main thread during the first update at least `latency`
    // after now (an operation due in this frame's update, issued after it, runs
    // in the next one).
    void schedule(const Latency& latency, std::function<void()> op);
    // Operations not yet run.
    size_t scheduled() const { return ops_.size(); }

    long frame() const { return runtime_->time().frameCount(); }
    double now() const { return runtime_->time().realtimeSinceStartup(); }
    // Real time the session began: when the environment was set up.
    double sessionStartedAt() const { return sessionStart_; }

private:
    struct Op {
        long dueFrame;
        double dueTime;
        std::function<void()> run;
    };
    static inline std::atomic<SdkEnvironment*> current_{nullptr};

    Runtime* runtime_;
    SdkOptions options_;
    HouseAdInventory inventory_;
    MainThreadDispatcher dispatcher_;
    FullScreenOverlay overlay_;
    std::vector<Op> ops_;
    long lastUpdateFrame_ = -1;
    double sessionStart_ = 0;
    std::unique_ptr<admob::AdmobService> admob_;
    std::unique_ptr<ump::ConsentService> consent_;
    std::unique_ptr<lumen::LumenService> lumen_;
    std::unique_ptr<firebase::AnalyticsService> analytics_;
    // Last, so that its destructor joins the threads before anything else goes.
    Workers workers_;
};

} // namespace berm::sdk
