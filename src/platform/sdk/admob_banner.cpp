/*
 * Plays out the life of a banner view. LoadAd settles the outcome at once and schedules its
 * arrival; a served card then leads to an impression as soon as the view is on screen, either on
 * arrival or at a later Show. Scheduled steps hold the view weakly and check it again when they
 * run, so a view dropped or destroyed in between raises no events.
 */
#include "platform/sdk/admob_banner.hpp"

#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/environment.hpp"

namespace berm::sdk::admob {

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size,
                                               AdPosition position) {
    auto view = std::make_shared<BannerView>(std::move(adUnitId), size, position);
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->admob().track(view);
    return view;
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    SdkEnvironment* env = SdkEnvironment::current();
    if (destroyed_ || !env)
        return;
    const FormatConfig& config = env->options().admob.banner;
    // Settled when the load is issued: losing the network during the latency does not change this
    // result.
    auto outcome = env->admob().decide(config, "banner", unitId_);
    loading_ = true;
    // With loads 1 and 2 in flight, load 1 arrives to find loadSerial_ at 2 and drops out, leaving
    // loading_ set for load 2.
    long serial = ++loadSerial_;
    std::weak_ptr<BannerView> weak = weak_from_this();
    env->schedule(config.latency, [env, weak, serial, outcome] {
        auto self = weak.lock();
        // A destroyed view, or one that started a newer load, hears nothing of this one.
        if (!self || self->destroyed_ || self->loadSerial_ != serial)
            return;
        self->loading_ = false;
        self->info_ = outcome.info;
        if (outcome.served) {
            self->content_ = outcome.ad;
            self->impressionPending_ = true;
            // Raised before the impression check, because a handler that runs at once may hide the
            // view; the impression then waits for Show.
            env->admob().emit(self->OnBannerAdLoaded);
            self->impressionIfDue();
        } else {
            self->content_.reset();
            // An empty outcome carries no code of its own (errorCode stays 0), so a banner reports
            // it as no fill.
            int code = outcome.empty ? kErrorCodeNoFill : outcome.errorCode;
            std::string message = outcome.empty ? "No fill." : outcome.errorMessage;
            env->admob().emit(self->OnBannerAdLoadFailed, LoadAdError(code, message, outcome.info));
        }
    });
}

void BannerView::Show() {
    if (destroyed_)
        return;
    visible_ = true;
    impressionIfDue();
}

void BannerView::Hide() {
    visible_ = false;
}

void BannerView::Destroy() {
    // Nothing clears this flag again: later LoadAd and Show calls return early, and steps already
    // scheduled see it and stop.
    destroyed_ = true;
    visible_ = false;
    loading_ = false;
}

void BannerView::impressionIfDue() {
    SdkEnvironment* env = SdkEnvironment::current();
    if (!env || !impressionPending_ || !onScreen())
        return;
    // Cleared before scheduling, so a Hide and Show before the step runs cannot record the same
    // load twice.
    impressionPending_ = false;
    std::weak_ptr<BannerView> weak = weak_from_this();
    env->schedule({0, 0}, [env, weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_)
            return;
        env->admob().emit(self->OnAdImpressionRecorded);
        // House ads earn nothing.
        env->admob().emit(self->OnAdPaid, AdValue{});
    });
}

void BannerView::click() {
    SdkEnvironment* env = SdkEnvironment::current();
    if (!env || !onScreen())
        return;
    // onScreen() has already established that content_ holds a card, so it can be dereferenced
    // here.
    if (!content_->url.empty())
        env->runtime().app().OpenURL(content_->url);
    std::weak_ptr<BannerView> weak = weak_from_this();
    env->schedule({0, 0}, [env, weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_)
            return;
        env->admob().emit(self->OnAdClicked);
        env->admob().emit(self->OnAdFullScreenContentOpened);
    });
    // The player comes back from the browser one update later.
    env->schedule({2, 0}, [env, weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_)
            return;
        env->admob().emit(self->OnAdFullScreenContentClosed);
    });
}

} // namespace berm::sdk::admob
