/*
 * Drives the simulated SDKs from one update per frame and keeps the state of the full-screen ad. A
 * hidden object calls SdkEnvironment::update(), which ends with the overlay's own update. Player
 * actions on the overlay change its state at once but only queue the network's hooks, which that
 * update then runs. Due operations and hooks are moved out of their lists before they run, so that
 * they may add more.
 */
#include "platform/sdk/environment.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/consent.hpp"
#include "platform/sdk/firebase.hpp"
#include "platform/sdk/lumen.hpp"

namespace berm::sdk {

namespace {

// Runs the environment's frame work in its every-frame step. It lives on a
// hidden object that survives scene loads.
class SdkMainThreadExecutor : public Behaviour {
public:
    void Update() override {
        SdkEnvironment* env = SdkEnvironment::current();
        // The object stays in its runtime after the environment is gone, and the installed
        // environment may belong to another runtime, so both are checked.
        if (env && &env->runtime() == &runtime())
            env->update();
    }
};

} // namespace

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::RewardedInterstitial:
        return "rewarded interstitial";
    case AdFormat::AppOpen:
        return "app open";
    case AdFormat::Native:
        return "native";
    case AdFormat::LumenPlacement:
        return "placement";
    }
    return "ad";
}

// ---- the full-screen overlay ----

double FullScreenOverlay::secondsToEnd() const {
    if (!shown_)
        return 0;
    return std::max(0.0, shown_->shownAt + shown_->rewardAfterSeconds - env_.now());
}

std::string FullScreenOverlay::capRefusal(bool rewarded) const {
    if (rewarded)
        return {};
    const FrequencyCap& cap = env_.options().fullScreenCap;
    const double now = env_.now();
    if (cap.quietSecondsAtStart > 0 && now - env_.sessionStartedAt() < cap.quietSecondsAtStart)
        return fmt::format("Frequency cap: no full-screen ad in the first {:g} s of a session.",
                           cap.quietSecondsAtStart);
    // The gap runs from when the last ad went on screen, and rewarded ads count too, since begin()
    // records every ad. With a 60 s gap and an ad shown at 100 s, an unrewarded one is refused
    // until 160 s.
    if (cap.minSecondsBetween > 0 && lastShownAt_ && now - *lastShownAt_ < cap.minSecondsBetween)
        return fmt::format("Frequency cap: at most one full-screen ad every {:g} s.",
                           cap.minSecondsBetween);
    return {};
}

bool FullScreenOverlay::begin(ShownAd ad, Hooks hooks, UserAction action) {
    if (shown_)
        return false;
    ad.shownAt = env_.now();
    lastShownAt_ = ad.shownAt;
    shown_ = std::move(ad);
    hooks_ = std::move(hooks);
    action_ = action;
    shownFrame_ = env_.frame();
    return true;
}

void FullScreenOverlay::earn() {
    if (!shown_ || !shown_->rewarded || shown_->rewardEarned)
        return;
    shown_->rewardEarned = true;
    if (hooks_.rewardEarned)
        pendingHooks_.push_back(hooks_.rewardEarned);
}

void FullScreenOverlay::finish(bool completed) {
    if (!shown_)
        return;
    // Earning first queues the reward hook ahead of the closed hook, so the network hears of them
    // in that order.
    if (completed)
        earn();
    if (hooks_.closed)
        pendingHooks_.push_back([closed = hooks_.closed, completed] { closed(completed); });
    shown_.reset();
    hooks_ = {};
}

void FullScreenOverlay::close() {
    if (!shown_)
        return;
    // An ad whose rewardAfterSeconds is 0 counts as watched from the start.
    bool watched = shown_->rewardEarned || secondsToEnd() <= 0;
    finish(watched);
}

void FullScreenOverlay::complete() {
    finish(true);
}

void FullScreenOverlay::skip() {
    finish(false);
}

void FullScreenOverlay::click() {
    if (!shown_)
        return;
    const bool intoTheGame = isInAppLink(shown_->content.url);
    if (!shown_->content.url.empty())
        env_.runtime().app().OpenURL(shown_->content.url);
    // Queued before a possible finish(), so the click is heard ahead of the close.
    if (hooks_.clicked)
        pendingHooks_.push_back(hooks_.clicked);
    // Followed into the game, the ad has done its job: the player is taken
    // there rather than back to the ad.
    if (intoTheGame)
        finish(false);
}

void FullScreenOverlay::update() {
    if (shown_) {
        // Both delays must have passed: with 2 frames and 1.5 s, an ad shown in frame 10 at 4.0 s
        // is acted on from frame 12 and not before 5.5 s.
        bool acted = action_.kind != UserAction::Kind::Manual &&
                     env_.frame() >= shownFrame_ + action_.after.frames &&
                     env_.now() >= shown_->shownAt + action_.after.seconds;
        if (acted) {
            finish(action_.kind == UserAction::Kind::Complete);
        } else if (action_.kind != UserAction::Kind::Skip && secondsToEnd() <= 0) {
            // Watched long enough: the reward arrives while the ad is still on screen.
            earn();
        }
    }
    // Hooks queued while these run wait for the next update.
    auto hooks = std::move(pendingHooks_);
    pendingHooks_.clear();
    for (auto& h : hooks)
        h();
}

// ---- the environment ----

SdkEnvironment::SdkEnvironment(Runtime& runtime, SdkOptions options)
    : runtime_(&runtime), options_(std::move(options)), dispatcher_(runtime.time()),
      overlay_(*this), admob_(std::make_unique<admob::AdmobService>(*this)),
      consent_(std::make_unique<ump::ConsentService>(*this)),
      lumen_(std::make_unique<lumen::LumenService>(*this)),
      analytics_(std::make_unique<firebase::AnalyticsService>(*this)),
      workers_(options_.workerThreads ? WorkerMode::Threads : WorkerMode::MainThread) {
    sessionStart_ = now();
    GameObject& executor = runtime.createObject("SdkMainThreadExecutor");
    executor.addComponent<SdkMainThreadExecutor>();
    runtime.dontDestroyOnLoad(executor);
    current_.store(this);
}

SdkEnvironment::~SdkEnvironment() {
    SdkEnvironment* self = this;
    // Uninstalls only itself: if a newer environment has taken its place, the exchange fails and
    // that one stays current.
    current_.compare_exchange_strong(self, nullptr);
    // Nothing may still be running a callback into what goes away below.
    workers_.joinAll();
}

void SdkEnvironment::schedule(const Latency& latency, std::function<void()> op) {
    if (!op)
        return;
    // Negative latencies count as zero. Issued in frame 10 at 3.0 s with 2 frames and 0.5 s, the
    // operation needs both frame 12 and 3.5 s.
    ops_.push_back({frame() + std::max(0, latency.frames), now() + std::max(0.0, latency.seconds),
                    std::move(op)});
}

void SdkEnvironment::update() {
    long f = frame();
    if (f == lastUpdateFrame_)
        return;
    // Recorded before any work, so a callback that calls update() again in this frame returns at
    // once.
    lastUpdateFrame_ = f;
    double t = now();
    // Only what was issued before this update may run in it.
    size_t issued = ops_.size();

    workers_.joinAll();
    dispatcher_.drain(f);

    std::vector<std::function<void()>> due;
    std::vector<Op> later;
    for (size_t i = 0; i < ops_.size(); ++i) {
        // New operations are appended, so an index below `issued` marks one that was there before
        // the join and the drain. Without this test, a zero-latency operation scheduled by a
        // drained job would run in the same update.
        if (i < issued && ops_[i].dueFrame <= f && ops_[i].dueTime <= t)
            due.push_back(std::move(ops_[i].run));
        else
            later.push_back(std::move(ops_[i]));
    }
    ops_.swap(later);
    for (auto& op : due)
        op();

    overlay_.update();
}

} // namespace berm::sdk
