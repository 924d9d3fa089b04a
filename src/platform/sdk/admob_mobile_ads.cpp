/*
 * Connects the network's static entry points to the service held by the current SdkEnvironment;
 * without an environment they do nothing or return false. The service carries the state shared by
 * the ad classes: decide settles the outcome of a load, deliver chooses the thread for callbacks,
 * and track remembers banners and native ads without owning them. Banner and full-screen loads
 * call decide when issued and deliver their results later.
 */
#include "platform/sdk/admob_mobile_ads.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/sdk/admob_banner.hpp"
#include "platform/sdk/admob_native.hpp"
#include "platform/sdk/environment.hpp"

namespace berm::sdk::admob {

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->admob().initialize(std::move(onComplete));
}

bool MobileAds::IsInitialized() {
    SdkEnvironment* env = SdkEnvironment::current();
    // Counts completions, not calls, so this is still false during the latency that follows
    // Initialize.
    return env && env->admob().initializations() > 0;
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->admob().setIosPause(pause);
}

void MobileAds::SetRaiseAdEventsOnUnityMainThread(bool on) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->admob().setRaiseOnMainThread(on);
}

bool MobileAds::RaiseAdEventsOnUnityMainThread() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env && env->admob().raiseAdEventsOnMainThread();
}

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> job) {
    // Without an environment nothing would ever run it.
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->dispatcher().post(std::move(job));
}

// ---- the service ----

void AdmobService::initialize(std::function<void(InitializationStatus)> onComplete) {
    ++initializeCalls_;
    // Converted to whole milliseconds with the fraction cut off: 0.25 seconds is reported as 250.
    int latencyMs = static_cast<int>(env_.options().admob.initLatency.seconds * 1000);
    env_.schedule(env_.options().admob.initLatency,
                  [this, onComplete = std::move(onComplete), latencyMs] {
                      ++initializations_;
                      InitializationStatus status(
                          {{"GADMobileAds", {AdapterStatus::State::Ready, "Ready.", latencyMs}}});
                      // Goes straight to a worker instead of through deliver(), so the main-thread
                      // switch has no effect on it. The count is already raised by the time it
                      // runs.
                      if (onComplete)
                          env_.workers().spawn([onComplete, status] { onComplete(status); });
                  });
}

void AdmobService::deliver(std::function<void()> callback) {
    if (!callback)
        return;
    // The switch is read at delivery, so changing it while a load is pending affects how that
    // load's callback runs.
    if (raiseOnMainThread_)
        callback();
    else
        env_.workers().spawn(std::move(callback));
}

std::string AdmobService::nextResponseId() {
    // The counter is raised first, so the first identifier is house-1.
    return fmt::format("house-{}", ++responseCounter_);
}

// The order of the tests ranks the outcomes, and the first match wins: an empty unit identifier
// while offline gives an invalid request, not a network error, and a configured error hides a
// configured empty outcome.
AdmobService::Outcome AdmobService::decide(const FormatConfig& config, const char* format,
                                           const std::string& unitId) {
    // Recorded before any test, so loads that fail are listed too.
    loads_.push_back({format, unitId});
    Outcome o;
    o.info = ResponseInfo(nextResponseId(), "", "");
    if (unitId.empty()) {
        o.errorCode = kErrorCodeInvalidRequest;
        o.errorMessage = "Invalid request: the ad unit ID is empty.";
    } else if (env_.runtime().app().internetReachability == NetworkReachability::NotReachable) {
        o.errorCode = kErrorCodeNetwork;
        o.errorMessage = "Network Error.";
    } else if (config.loadError) {
        o.errorCode = config.loadError->code;
        o.errorMessage = config.loadError->message;
    } else if (config.emptyOutcome) {
        o.empty = true;
    } else if (!config.fill || !env_.inventory().next(o.ad)) {
        // Reached with fill switched off, in which case the inventory is not asked for a card, or
        // when the inventory has none to give.
        o.errorCode = kErrorCodeNoFill;
        o.errorMessage = "No fill.";
    } else {
        o.served = true;
        // Rebuilt around the response identifier already taken, so one load uses up one number
        // whether or not it is served.
        o.info = ResponseInfo(o.info.GetResponseId(), "HouseAdsAdapter", o.ad.id);
    }
    return o;
}

void AdmobService::track(const std::shared_ptr<BannerView>& view) {
    // Entries whose view is gone are dropped on each addition, which keeps the list from growing
    // with every banner ever created.
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(view);
}

void AdmobService::track(const std::shared_ptr<NativeAd>& ad) {
    std::erase_if(natives_, [](const auto& w) { return w.expired(); });
    natives_.push_back(ad);
}

std::vector<std::shared_ptr<BannerView>> AdmobService::bannerViews() const {
    std::vector<std::shared_ptr<BannerView>> out;
    // A destroyed view may still be held by the game, so a successful lock() is not enough to list
    // it.
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && !v->destroyed())
            out.push_back(v);
    return out;
}

std::vector<std::shared_ptr<NativeAd>> AdmobService::nativeAds() const {
    std::vector<std::shared_ptr<NativeAd>> out;
    for (const auto& w : natives_)
        if (auto a = w.lock(); a && !a->destroyed())
            out.push_back(a);
    return out;
}

bool AdmobService::takeRegistrationFailure() {
    // With the setting at 2, the first two calls return true and later ones false. The count is
    // not reset, so raising the setting to 3 allows just one more failure.
    if (registrationFailuresUsed_ >= env_.options().admob.nativeRegistrationFailures)
        return false;
    ++registrationFailuresUsed_;
    return true;
}

} // namespace berm::sdk::admob
