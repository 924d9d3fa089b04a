/*
 * Forwards the static LumenAds calls to the LumenService of the current SdkEnvironment; without
 * one they do nothing or answer false. The service works out an outcome from its state and the
 * environment's options, and reports it through env_.schedule rather than directly in the call. A
 * full-screen ad needs initialize, load and show in that order: load puts a house card in loaded_,
 * show takes it out and hands it to the overlay. The banner is kept apart in banner_, guarded by a
 * serial number that lets a newer load or a destroying hide cancel a pending one.
 */
#include "platform/sdk/lumen.hpp"

#include <algorithm>

#include "platform/sdk/environment.hpp"

namespace berm::sdk::lumen {

const char* errorName(LumenAdsInitializationError e) {
    switch (e) {
    case LumenAdsInitializationError::UNKNOWN:
        return "UNKNOWN";
    case LumenAdsInitializationError::INTERNAL_ERROR:
        return "INTERNAL_ERROR";
    case LumenAdsInitializationError::INVALID_ARGUMENT:
        return "INVALID_ARGUMENT";
    case LumenAdsInitializationError::AD_BLOCKER_DETECTED:
        return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators; the switch has no default case, so a
    // compiler can warn when a new enumerator is left out.
    return "UNKNOWN";
}

const char* errorName(LumenAdsLoadError e) {
    switch (e) {
    case LumenAdsLoadError::UNKNOWN:
        return "UNKNOWN";
    case LumenAdsLoadError::INITIALIZE_FAILED:
        return "INITIALIZE_FAILED";
    case LumenAdsLoadError::INTERNAL_ERROR:
        return "INTERNAL_ERROR";
    case LumenAdsLoadError::INVALID_ARGUMENT:
        return "INVALID_ARGUMENT";
    case LumenAdsLoadError::NO_FILL:
        return "NO_FILL";
    case LumenAdsLoadError::TIMEOUT:
        return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* errorName(LumenAdsShowError e) {
    switch (e) {
    case LumenAdsShowError::UNKNOWN:
        return "UNKNOWN";
    case LumenAdsShowError::NOT_INITIALIZED:
        return "NOT_INITIALIZED";
    case LumenAdsShowError::NOT_READY:
        return "NOT_READY";
    case LumenAdsShowError::VIDEO_PLAYER_ERROR:
        return "VIDEO_PLAYER_ERROR";
    case LumenAdsShowError::INVALID_ARGUMENT:
        return "INVALID_ARGUMENT";
    case LumenAdsShowError::NO_CONNECTION:
        return "NO_CONNECTION";
    case LumenAdsShowError::ALREADY_SHOWING:
        return "ALREADY_SHOWING";
    case LumenAdsShowError::INTERNAL_ERROR:
        return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

const char* stateName(LumenAdsShowCompletionState s) {
    switch (s) {
    case LumenAdsShowCompletionState::SKIPPED:
        return "SKIPPED";
    case LumenAdsShowCompletionState::COMPLETED:
        return "COMPLETED";
    case LumenAdsShowCompletionState::UNKNOWN:
        return "UNKNOWN";
    }
    return "UNKNOWN";
}

const char* positionName(BannerPosition p) {
    switch (p) {
    case BannerPosition::TOP_LEFT:
        return "TOP_LEFT";
    case BannerPosition::TOP_CENTER:
        return "TOP_CENTER";
    case BannerPosition::TOP_RIGHT:
        return "TOP_RIGHT";
    case BannerPosition::BOTTOM_LEFT:
        return "BOTTOM_LEFT";
    case BannerPosition::BOTTOM_CENTER:
        return "BOTTOM_CENTER";
    case BannerPosition::BOTTOM_RIGHT:
        return "BOTTOM_RIGHT";
    case BannerPosition::CENTER:
        return "CENTER";
    }
    // An out-of-range position falls back to the same place BannerState starts with.
    return "BOTTOM_CENTER";
}

// ---- the static facade ----

bool LumenAds::isInitialized() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env && env->lumen().initialized();
}

bool LumenAds::isSupported() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env && env->options().lumen.supported;
}

void LumenAds::Initialize(const std::string& gameId, bool testMode,
                          std::weak_ptr<ILumenAdsInitializationListener> listener) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().initialize(gameId, testMode, std::move(listener));
}

void LumenAds::Load(const std::string& placementId, std::weak_ptr<ILumenAdsLoadListener> listener) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().load(placementId, std::move(listener));
}

void LumenAds::Show(const std::string& placementId, std::weak_ptr<ILumenAdsShowListener> listener) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().show(placementId, std::move(listener));
}

void LumenAds::Banner::SetPosition(BannerPosition position) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().bannerSetPosition(position);
}

void LumenAds::Banner::Load(const std::string& placementId, BannerLoadOptions options) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().bannerLoad(placementId, std::move(options));
}

void LumenAds::Banner::Show(const std::string& placementId, BannerOptions options) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().bannerShow(placementId, std::move(options));
}

void LumenAds::Banner::Hide(bool destroy) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->lumen().bannerHide(destroy);
}

bool LumenAds::Banner::isLoaded() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env && env->lumen().banner().loaded;
}

// ---- the service ----

const FormatConfig& LumenService::configFor(const std::string& placementId) const {
    const auto& c = env_.options().lumen;
    auto it = c.placements.find(placementId);
    // A placement with its own entry uses that entry whole; nothing is merged with the shared
    // settings. The reference points into the environment's options.
    return it != c.placements.end() ? it->second : c.placement;
}

bool LumenService::placementLoaded(const std::string& placementId) const {
    return loaded_.count(placementId) > 0;
}

int LumenService::loadsOf(const std::string& placementId) const {
    // A lookup with find leaves loads_ unchanged, so asking about a placement that was never
    // loaded adds no entry.
    auto it = loads_.find(placementId);
    return it == loads_.end() ? 0 : it->second;
}

void LumenService::initialize(const std::string& gameId, bool testMode,
                              std::weak_ptr<ILumenAdsInitializationListener> listener) {
    // Counts every call, also those that start nothing because one is under way or already done.
    ++initializeCalls_;
    if (initializing_)
        return;
    // A repeated call still reports completion to its listener, but the game ID and test mode of
    // the earlier call stay in force.
    if (initialized_) {
        env_.schedule({0, 0}, [listener] {
            if (auto l = listener.lock())
                l->OnInitializationComplete();
        });
        return;
    }
    initializing_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // A copy, so options changed during the latency do not alter the attempt already under way.
    LumenConfig config = env_.options().lumen;
    env_.schedule(config.initLatency, [this, config, listener] {
        // Cleared whatever the outcome, so that a failed attempt can be followed by another one.
        initializing_ = false;
        std::optional<std::pair<LumenAdsInitializationError, std::string>> failure;
        // The first matching reason wins: an unsupported platform hides a configured error, which
        // in turn hides an empty game ID.
        if (!config.supported) {
            failure = {LumenAdsInitializationError::INTERNAL_ERROR,
                       "Lumen Ads is not supported on this platform."};
        } else if (config.initError) {
            // Keeps the cast inside the four enumerators: a code of 9 becomes 3,
            // AD_BLOCKER_DETECTED, and -1 becomes 0, UNKNOWN.
            int code = std::clamp(config.initError->code, 0, 3);
            failure = {static_cast<LumenAdsInitializationError>(code), config.initError->message};
        } else if (gameId_.empty()) {
            failure = {LumenAdsInitializationError::INVALID_ARGUMENT, "The game ID is empty."};
        }
        if (!failure)
            initialized_ = true;
        // Locked only after the state is set, so the network becomes initialised even when the
        // listener has gone.
        auto l = listener.lock();
        if (!l)
            return;
        if (failure)
            l->OnInitializationFailed(failure->first, failure->second);
        else
            l->OnInitializationComplete();
    });
}

void LumenService::load(const std::string& placementId,
                        std::weak_ptr<ILumenAdsLoadListener> listener) {
    // Counted before any check, so loadsOf includes loads that fail.
    ++loads_[placementId];
    // Ends a load without an ad. The arguments are captured by value because the callback outlives
    // this call.
    auto fail = [this, placementId, listener](LumenAdsLoadError error, std::string message,
                                              Latency latency) {
        env_.schedule(latency, [this, placementId, listener, error, message] {
            // A failed load also drops an ad that an earlier load left for this placement.
            loaded_.erase(placementId);
            if (auto l = listener.lock())
                l->OnLumenAdsFailedToLoad(placementId, error, message);
        });
    };
    // These first two failures come from the call itself and are reported without latency; the
    // later ones wait as long as a real load would.
    if (!initialized_)
        return fail(LumenAdsLoadError::INITIALIZE_FAILED, "Lumen Ads is not initialized.", {0, 0});
    if (placementId.empty())
        return fail(LumenAdsLoadError::INVALID_ARGUMENT, "The placement ID is empty.", {0, 0});
    const FormatConfig& config = configFor(placementId);
    if (env_.runtime().app().internetReachability == NetworkReachability::NotReachable)
        return fail(LumenAdsLoadError::INTERNAL_ERROR, "No internet connection.", config.latency);
    if (config.loadError) {
        // Six enumerators, so codes are held to 0 to 5; a code of 7 is reported as TIMEOUT.
        int code = std::clamp(config.loadError->code, 0, 5);
        return fail(static_cast<LumenAdsLoadError>(code), config.loadError->message,
                    config.latency);
    }
    HouseAd ad;
    // The inventory is asked last: when the configuration already rules out a fill, the round
    // robin does not advance and no card loses its turn.
    if (config.emptyOutcome || !config.fill || !env_.inventory().next(ad))
        return fail(LumenAdsLoadError::NO_FILL, "No fill for placement " + placementId + ".",
                    config.latency);
    // The card is picked now but stored only after the latency; until then show answers NOT_READY
    // unless an earlier load left an ad.
    env_.schedule(config.latency, [this, placementId, listener, ad] {
        loaded_[placementId] = ad;
        if (auto l = listener.lock())
            l->OnLumenAdsAdLoaded(placementId);
    });
}

void LumenService::show(const std::string& placementId,
                        std::weak_ptr<ILumenAdsShowListener> listener) {
    // Every refusal goes through here and reaches the listener by a scheduled callback, never from
    // within show.
    auto fail = [this, placementId, listener](LumenAdsShowError error, std::string message) {
        env_.schedule({0, 0}, [placementId, listener, error, message] {
            if (auto l = listener.lock())
                l->OnLumenAdsShowFailure(placementId, error, message);
        });
    };
    // The refusals down to the frequency cap leave loaded_ untouched, so the same ad can be shown
    // later without another load.
    if (!initialized_)
        return fail(LumenAdsShowError::NOT_INITIALIZED, "Lumen Ads is not initialized.");
    auto it = loaded_.find(placementId);
    if (it == loaded_.end())
        return fail(LumenAdsShowError::NOT_READY, "Placement " + placementId + " is not ready.");
    if (env_.overlay().showing())
        return fail(LumenAdsShowError::ALREADY_SHOWING, "An ad is already showing.");
    // Refused by the frequency cap before it starts: the placement stays loaded.
    if (std::string capped = env_.overlay().capRefusal(false); !capped.empty())
        return fail(LumenAdsShowError::NOT_READY, std::move(capped));
    // Copied before the erase, which destroys the card the iterator points to.
    HouseAd ad = it->second;
    loaded_.erase(it); // a placement shows its ad once
    const FormatConfig& config = configFor(placementId);
    // Checked after the ad is taken out, so a player failure uses it up and the placement must be
    // loaded again.
    if (config.showFailure)
        return fail(LumenAdsShowError::VIDEO_PLAYER_ERROR, config.showFailure->message);

    ShownAd shown;
    shown.network = "Lumen Ads";
    shown.format = AdFormat::LumenPlacement;
    shown.unitId = placementId;
    shown.content = ad;
    shown.rewardAfterSeconds = config.rewardAfterSeconds;
    FullScreenOverlay::Hooks hooks;
    // The overlay's flag decides the result: true gives COMPLETED, false gives SKIPPED. The weak
    // listener is locked only when the ad closes, so showing an ad does not keep it alive.
    hooks.closed = [placementId, listener](bool completed) {
        if (auto l = listener.lock())
            l->OnLumenAdsShowComplete(placementId, completed
                                                       ? LumenAdsShowCompletionState::COMPLETED
                                                       : LumenAdsShowCompletionState::SKIPPED);
    };
    hooks.clicked = [placementId, listener] {
        if (auto l = listener.lock())
            l->OnLumenAdsShowClick(placementId);
    };
    env_.overlay().begin(std::move(shown), std::move(hooks), config.user);
    env_.schedule({0, 0}, [placementId, listener] {
        if (auto l = listener.lock())
            l->OnLumenAdsShowStart(placementId);
    });
}

void LumenService::bannerLoad(const std::string& placementId, BannerLoadOptions options) {
    // Identifies this load. If load A takes 1 and load B takes 2 before A finishes, A's callback
    // finds 1 against 2 and returns, calling neither of A's callbacks.
    long serial = ++bannerSerial_;
    const FormatConfig& config = env_.options().lumen.banner;
    std::optional<std::string> error;
    HouseAd ad;
    // The outcome is settled at the time of the call, and the first reason that applies is kept;
    // losing the connection during the latency changes nothing.
    if (!initialized_)
        error = "Lumen Ads is not initialized.";
    else if (placementId.empty())
        error = "The placement ID is empty.";
    else if (env_.runtime().app().internetReachability == NetworkReachability::NotReachable)
        error = "No internet connection.";
    else if (config.loadError)
        error = config.loadError->message;
    else if (config.emptyOutcome || !config.fill || !env_.inventory().next(ad))
        error = "No fill for placement " + placementId + ".";
    // Only the uninitialised case skips the latency; an empty placement ID waits like the other
    // errors.
    env_.schedule(error && !initialized_ ? Latency{0, 0} : config.latency,
                  [this, serial, placementId, options, error, ad] {
                      if (serial != bannerSerial_)
                          return; // a newer load replaced this one
                      if (error) {
                          // A failed load takes down a banner that is already on screen.
                          banner_.loaded = false;
                          banner_.visible = false;
                          if (options.errorCallback)
                              options.errorCallback(*error);
                          return;
                      }
                      // The visible flag is left alone, so a reload while a banner is showing
                      // swaps the card without another show.
                      banner_.loaded = true;
                      banner_.placementId = placementId;
                      banner_.content = ad;
                      if (options.loadCallback)
                          options.loadCallback();
                  });
}

void LumenService::bannerShow(const std::string& placementId, BannerOptions options) {
    // Showing a banner that has not loaded shows nothing.
    if (!banner_.loaded || banner_.placementId != placementId)
        return;
    // Kept because the hide and click callbacks are needed later; the next successful show
    // replaces them.
    bannerOptions_ = options;
    banner_.visible = true;
    env_.schedule({0, 0}, [cb = options.showCallback] {
        if (cb)
            cb();
    });
}

void LumenService::bannerHide(bool destroy) {
    // Read before the flag is cleared, so that hiding a banner nobody sees does not run
    // hideCallback.
    bool wasVisible = banner_.visible;
    banner_.visible = false;
    if (destroy) {
        banner_.loaded = false;
        // Makes a load still in progress stale, so it cannot bring the banner back after it was
        // destroyed. A plain hide lets that load finish.
        ++bannerSerial_;
    }
    if (wasVisible)
        env_.schedule({0, 0}, [cb = bannerOptions_.hideCallback] {
            if (cb)
                cb();
        });
}

void LumenService::clickBanner() {
    // Taps count only while the banner is both loaded and visible.
    if (!bannerOnScreen())
        return;
    // A card without an address opens nothing, yet the click callback below still runs.
    if (!banner_.content.url.empty())
        env_.runtime().app().OpenURL(banner_.content.url);
    env_.schedule({0, 0}, [cb = bannerOptions_.clickCallback] {
        if (cb)
            cb();
    });
}

} // namespace berm::sdk::lumen
