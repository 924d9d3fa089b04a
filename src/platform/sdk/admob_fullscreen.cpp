/*
 * Loads the full-screen formats and shows them through the environment's overlay. The Load
 * functions share one template, which settles the outcome at once and, after the configured
 * latency, hands over an ad, an error or neither. Showing goes through present, which refuses ads
 * that are destroyed, used or capped, marks the ad as used, and gives the overlay hooks that turn
 * its progress into ad events. Refusals reach the game as OnAdFullScreenContentFailed, not as a
 * return value.
 */
#include "platform/sdk/admob_fullscreen.hpp"

#include "platform/sdk/admob_mobile_ads.hpp"

namespace berm::sdk::admob {

namespace {

const FormatConfig& configFor(SdkEnvironment& env, AdFormat format) {
    auto& c = env.options().admob;
    switch (format) {
    case AdFormat::Rewarded:
        return c.rewarded;
    case AdFormat::RewardedInterstitial:
        return c.rewardedInterstitial;
    case AdFormat::AppOpen:
        return c.appOpen;
    // Interstitial is handled here together with any format not named above, so a new format takes
    // the interstitial settings until it gets its own case.
    default:
        return c.interstitial;
    }
}

template <class Ad>
void load(AdFormat format, const std::string& unitId, LoadCallback<Ad> callback) {
    SdkEnvironment* env = SdkEnvironment::current();
    if (!env) {
        // Called directly on the caller's thread, since without an environment there is neither a
        // schedule nor a deliver() to go through.
        if (callback)
            callback(nullptr, LoadAdError(kErrorCodeInternal, "The ad SDK is not set up."));
        return;
    }
    const FormatConfig& config = configFor(*env, format);
    auto outcome = env->admob().decide(config, adFormatName(format), unitId);
    // config is a reference, but the capture copies what it refers to, so the ad keeps the
    // settings that were in force when the load was issued.
    env->schedule(config.latency,
                  [env, format, unitId, config, outcome, callback = std::move(callback)] {
                      if (!callback)
                          return;
                      if (outcome.served) {
                          auto ad = std::make_shared<Ad>();
                          // Must come before delivery: until init runs, format_ is Interstitial,
                          // and present would treat a rewarded ad as one without a reward.
                          ad->init(format, unitId, outcome.ad, outcome.info, config);
                          env->admob().deliver([callback, ad] { callback(ad, std::nullopt); });
                      } else if (outcome.empty) {
                          // Neither ad nor error is passed, so a callback has to test the ad
                          // itself and not take a missing error as success.
                          env->admob().deliver([callback] { callback(nullptr, std::nullopt); });
                      } else {
                          LoadAdError error(outcome.errorCode, outcome.errorMessage, outcome.info);
                          env->admob().deliver([callback, error] { callback(nullptr, error); });
                      }
                  });
}

} // namespace

void FullScreenAd::init(AdFormat format, std::string unitId, HouseAd content, ResponseInfo info,
                        const FormatConfig& config) {
    format_ = format;
    unitId_ = std::move(unitId);
    content_ = std::move(content);
    info_ = std::move(info);
    config_ = config;
}

void FullScreenAd::present(std::function<void(Reward)> onReward) {
    SdkEnvironment* env = SdkEnvironment::current();
    if (!env)
        return;
    // The hooks and scheduled steps hold this strong reference, so the ad outlives a game that
    // drops its own pointer during the show. It requires the ad to be owned by a shared_ptr, as
    // the loader arranges.
    auto self = shared_from_this();
    // Failures go through the schedule like the other show events, and capture the code and
    // message by value because present has left by then.
    auto fail = [env, self](int code, std::string message) {
        env->schedule({0, 0}, [env, self, code, message] {
            env->admob().emit(self->OnAdFullScreenContentFailed, AdError(code, message));
        });
    };
    if (destroyed_)
        return fail(kErrorCodeInternal, "The ad has been destroyed.");
    if (shown_)
        return fail(kErrorCodeInvalidRequest, "The ad has already been shown.");
    const bool rewarded =
        format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial;
    // Refused by the frequency cap before it starts: the ad stays unused.
    if (std::string capped = env->overlay().capRefusal(rewarded); !capped.empty())
        return fail(kErrorCodeInternal, std::move(capped));
    // A show, failed or not, uses the ad up.
    shown_ = true;
    // Tested after shown_ is set, so a configured failure uses the ad up: a second Show reports
    // that it has already been shown.
    if (config_.showFailure)
        return fail(config_.showFailure->code, config_.showFailure->message);

    ShownAd shown;
    shown.network = "AdMob";
    shown.format = format_;
    shown.unitId = unitId_;
    shown.content = content_;
    shown.rewarded = rewarded;
    shown.rewardAfterSeconds = config_.rewardAfterSeconds;

    FullScreenOverlay::Hooks hooks;
    if (rewarded && onReward) {
        // The casts rely on format_ matching the real class, which holds because each Load passes
        // its class and its format as a pair. The reward is read now and kept by value for the
        // hook.
        Reward reward = format_ == AdFormat::Rewarded
                            ? static_cast<RewardedAd&>(*this).GetRewardItem()
                            : static_cast<RewardedInterstitialAd&>(*this).GetRewardItem();
        hooks.rewardEarned = [env, onReward, reward] {
            env->admob().deliver([onReward, reward] { onReward(reward); });
        };
    }
    // The hook's argument is ignored: closing is reported the same way whatever it says, and a
    // reward comes only through rewardEarned.
    hooks.closed = [env, self](bool) { env->admob().emit(self->OnAdFullScreenContentClosed); };
    hooks.clicked = [env, self] { env->admob().emit(self->OnAdClicked); };
    // The opening events are scheduled only once the overlay accepts the ad, so a refused show
    // raises the failure and no opened or impression event.
    if (!env->overlay().begin(std::move(shown), std::move(hooks), config_.user))
        return fail(kErrorCodeInternal, "Another ad is already being shown.");

    // With events on the main thread, handlers run in this order. With the switch off, each emit
    // is handed to a worker separately, so handlers must not count on the order.
    env->schedule({0, 0}, [env, self] {
        env->admob().emit(self->OnAdFullScreenContentOpened);
        env->admob().emit(self->OnAdImpressionRecorded);
        env->admob().emit(self->OnAdPaid, AdValue{});
    });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                          LoadCallback<InterstitialAd> callback) {
    // The template argument and the format must name the same kind of ad; the format selects the
    // settings and is later used by present to choose its cast.
    load<InterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(callback));
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                      LoadCallback<RewardedAd> callback) {
    load<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(callback));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                                  LoadCallback<RewardedInterstitialAd> callback) {
    load<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, std::move(callback));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                     LoadCallback<AppOpenAd> callback) {
    load<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(callback));
}

} // namespace berm::sdk::admob
