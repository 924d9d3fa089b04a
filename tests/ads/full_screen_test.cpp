// Interstitial and rewarded sequences over the ordered networks, with their
// frame timing, and the AdMob full-screen formats behind them.
#include "ad_rig.hpp"

using namespace adtest;
using Morvane::ADNetWork;

namespace {

// The frame in which `line` was first logged, or -1.
long frameOf(const AdRig& g, std::string_view line, long after = 0) {
    // The comparison is strict, so a line logged in frame `after` itself does not count; with the
    // default of 0, lines from frame 0 are passed over too.
    for (const auto& l : g.log->lines)
        if (l.frame > after && l.text.find(line) != std::string::npos)
            return l.frame;
    return -1;
}

// Ends the ad on screen, as the player's close button does.
void closeShownAd(AdRig& g) {
    g.sdk->overlay().close();
    // The frames give whatever the close sets off a chance to run before the caller looks at the
    // state.
    g.run.frames(2);
}

} // namespace

TEST(InterstitialSequence, AdmobWithoutFillHandsOverToLumenTwoFramesLater) {
    auto o = easyOptions();
    o.admob.interstitial.fill = false;
    AdRig g(o);
    g.startReady();
    // Lumen must hold an ad before the sequence starts, because the moment it stops holding one is
    // how the loop below detects that it was asked.
    ASSERT_TRUE(g.until([&] { return g.lumen->interstitialLoaded(); }));
    g.ads->interstitialAdSequences = {{{ADNetWork::ADMOB, ADNetWork::LUMEN}}};
    const long issued = g.frame();
    g.ads->ExecuteSequence_Interstitial(0);
    long lumenAsked = -1;
    // Running one frame at a time gives the exact frame of the hand-over. The cap of 10 ends the
    // loop if Lumen is never asked; `lumenAsked` then stays -1 and the comparison fails.
    for (int i = 0; i < 10 && lumenAsked < 0; ++i) {
        g.run.frames(1);
        if (!g.lumen->interstitialLoaded())
            lumenAsked = g.frame();
    }
    // AdMob is asked at the end of the first frame, Lumen at the end of the third.
    EXPECT_EQ(frameOf(g, "Showing interstitial ad xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.", issued),
              issued + 1);
    // If the sequence is issued in frame 100, AdMob is tried in 101 and Lumen in 103, which leaves
    // the two frames between the networks.
    EXPECT_EQ(lumenAsked, issued + 3);
    g.run.frames(2);
    ASSERT_NE(g.shown(), nullptr);
    EXPECT_EQ(g.shown()->network, "Lumen Ads");
    // A Lumen interstitial closes the app-open gate just as an AdMob one does.
    EXPECT_FALSE(g.ads->appopenAfterInit);
}

TEST(InterstitialSequence, AShownInterstitialIsUsedUpAndTheNextRequestLoadsAFreshOne) {
    AdRig g;
    g.startReady();
    g.ads->interstitialAdSequences = {{{ADNetWork::ADMOB}}};
    ASSERT_TRUE(g.until([&] { return g.admob->IsAnyInterstitialAdReady(); }));
    g.ads->ExecuteSequence_Interstitial(0);
    g.run.frames(4);
    ASSERT_NE(g.shown(), nullptr);
    EXPECT_EQ(g.shown()->format, berm::sdk::AdFormat::Interstitial);
    closeShownAd(g);
    // Fault mended: the impression and the opening used to make it ready again.
    EXPECT_FALSE(g.admob->IsAnyInterstitialAdReady());
    // Unlike the app-open ad, a closed interstitial is not replaced by itself: nothing is ready
    // until this request is made.
    g.ads->RequestInterstitial();
    ASSERT_TRUE(g.until([&] { return g.admob->IsAnyInterstitialAdReady(); }));
    g.ads->ExecuteSequence_Interstitial(0);
    g.run.frames(4);
    ASSERT_NE(g.shown(), nullptr);
    // The log covers both sequences, so this shows that neither of them reached AdMob while it had
    // nothing to show.
    EXPECT_FALSE(g.log->contains("Interstitial ad is not ready yet."));
}

TEST(InterstitialSequence, AnAlreadyLoadedInterstitialIsKept) {
    AdRig g;
    g.startReady();
    ASSERT_TRUE(g.until([&] { return g.admob->IsAnyInterstitialAdReady(); }));
    // The pointer serves as the ad's identity and is compared but not dereferenced, so the test
    // would notice a replacement even if the new ad were equally ready.
    auto* held = g.interstitial->heldAd();
    g.ads->RequestInterstitial();
    g.run.frames(3);
    EXPECT_EQ(g.interstitial->heldAd(), held);
}

TEST(InterstitialSequence, ABadSequenceIndexIsLoggedAndShowsNothing) {
    AdRig g;
    g.startReady();
    // An index beyond the configured sequences must end in a log line, with no ad on screen and no
    // exception.
    g.ads->ExecuteSequence_Interstitial(3);
    g.run.frames(5);
    EXPECT_EQ(g.shown(), nullptr);
    EXPECT_TRUE(g.log->contains("sequence 3 is outside interstitialAdSequences"));
}

TEST(RewardedSequence, WithoutFillTheOverlayWaitsEightSecondsAndReportsNoAd) {
    auto o = easyOptions();
    o.admob.rewarded.fill = false;
    o.admob.rewardedInterstitial.fill = false;
    // All three sources are without fill, so no ad can cut the wait short and the overlay has to
    // run its full time.
    o.lumen.placement.fill = false;
    AdRig g(o);
    g.startReady();
    g.ads->rewardedAdSequences = {{{ADNetWork::ADMOB, ADNetWork::LUMEN}}};
    int notAvailable = 0;
    Morvane::AdManager::OnRewardedAdNotAvailable.push_back([&] { ++notAvailable; });
    // The clock is read before the call, so the times below include the frame in which the
    // sequence starts.
    const double t0 = g.rt.time().realtimeSinceStartup();
    g.ads->ExecuteSequence_Rewarded(0, Morvane::VideoRewardType::COINS, 2);
    // The overlay is up as soon as the call returns, before a frame has run, while its close
    // button is still hidden.
    EXPECT_TRUE(g.overlay->activeSelf());
    EXPECT_FALSE(g.closeButton->activeSelf());
    double buttonAt = -1, goneAt = -1;
    // 600 frames are 10 s at 60 frames a second, two more than the expected wait. Each time is
    // taken at its first change only, and one that never comes stays -1 and fails its check.
    for (int i = 0; i < 60 * 10 && goneAt < 0; ++i) {
        g.run.frames(1);
        const double t = g.rt.time().realtimeSinceStartup() - t0;
        if (buttonAt < 0 && g.closeButton->activeSelf())
            buttonAt = t;
        if (goneAt < 0 && !g.overlay->activeSelf())
            goneAt = t;
    }
    // The sequence counts the frame it starts in, so "just over 7 s" of counted
    // time is within a frame of 7 s of real time.
    EXPECT_NEAR(buttonAt, 7.0, 1.5 / 60);
    EXPECT_LT(buttonAt, goneAt);
    // Two frames of tolerance are about 0.033 s, so the overlay has to go between roughly 7.967
    // and 8.033 s.
    EXPECT_NEAR(goneAt, 8.0, 2.0 / 60);
    g.run.frames(5);
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(g.shown(), nullptr);
    // The kind and the index of the request are kept even though no video was shown for it.
    EXPECT_EQ(g.ads->videoRewardType, Morvane::VideoRewardType::COINS);
    EXPECT_EQ(g.ads->freeOneTimeWeaponIndex(), 2);
}

TEST(RewardedSequence, AWatchedRewardedInterstitialRewardsOnceAndClosesTheGate) {
    auto o = easyOptions();
    o.admob.rewardedInterstitial.user = {berm::sdk::UserAction::Kind::Complete, {1, 0}};
    o.admob.rewardedInterstitial.rewardAfterSeconds = 0;
    AdRig g(o);
    g.startReady();
    g.ads->rewardedAdSequences = {{{ADNetWork::ADMOB, ADNetWork::LUMEN}}};
    int granted = 0;
    // The callback is counted apart from the manager's own total, so a reward announced twice
    // would be seen here.
    g.ads->onRewardGranted = [&](Morvane::VideoRewardType, int) { ++granted; };
    g.ads->ExecuteSequence_Rewarded(0);
    // The 12 s limit leaves room for the sequence's own waiting time, which can reach 8 s, before
    // the reward comes.
    ASSERT_TRUE(g.until([&] { return g.ads->rewardsGranted() > 0; }, 12));
    EXPECT_FALSE(g.ads->appopenAfterInit);
    // A little over the four seconds of the gate. The same stretch gives a second reward time to
    // arrive, which is why the count is checked after it.
    g.run.seconds(4.2);
    EXPECT_TRUE(g.ads->appopenAfterInit);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(g.log->contains("ADMOB RewardedInterstitial_HighECPM OnUserEarnedReward: "));
}

TEST(RewardedSequence, AFailedRewardedInterstitialFallsBackToThePlainRewardedAd) {
    auto o = easyOptions();
    o.admob.rewardedInterstitial.fill = false;
    AdRig g(o);
    g.startReady();
    // One request covers both formats: the rewarded interstitial is tried first, and its failure
    // leads to the plain rewarded ad without a further call from the test.
    g.admob->RequestNewRewardedAd();
    ASSERT_TRUE(g.until([&] { return g.admob->IsAnyRewardedAdReady(); }));
    EXPECT_TRUE(g.log->contains("ADMOB RewardedInterstitial_HighECPM not loaded"));
    EXPECT_TRUE(g.log->contains("ADMOB Rewarded_HighECPM Loaded"));
    EXPECT_TRUE(g.admob->ShowRewardedAd());
    g.run.frames(2);
    ASSERT_NE(g.shown(), nullptr);
    // Checking the format matters because either one makes a rewarded ad count as ready; only this
    // shows that the fallback was used.
    EXPECT_EQ(g.shown()->format, berm::sdk::AdFormat::Rewarded);
}

TEST(RewardedSequence, ASecondRequestDestroysTheHeldRewardedInterstitial) {
    AdRig g;
    g.startReady();
    g.admob->RequestNewRewardedAd();
    ASSERT_TRUE(g.until([&] { return g.rewardedInterstitial->heldAd() != nullptr; }));
    g.admob->RequestNewRewardedAd();
    // No frame runs after the second request, so the old ad is let go within the call. The slot is
    // then empty until the new load arrives.
    EXPECT_TRUE(g.log->contains("Destroying rewarded interstitial ad."));
    EXPECT_EQ(g.rewardedInterstitial->heldAd(), nullptr);
}

TEST(RequestInterstitialDelayed, WaitsTwoSecondsOfGameTimeAcrossAPause) {
    AdRig g;
    g.startReady();
    // Starting up may already have made requests, so the test counts from here.
    const int before = g.ads->interstitialRequests();
    g.ads->RequestInterstitialDelayed(2);
    g.run.seconds(0.5);
    // A time scale of 0 stops game time while frames and real time go on. The 10 s that follow
    // would be far more than enough if the delay were measured in real time.
    g.rt.time().setTimeScale(0);
    g.run.seconds(10);
    EXPECT_EQ(g.ads->interstitialRequests(), before) << "paused";
    g.rt.time().setTimeScale(1);
    // Game time now stands at 0.5 + 1.4 = 1.9 s, just short of the delay; the next 0.2 s bring it
    // to 2.1 s, past it.
    g.run.seconds(1.4);
    EXPECT_EQ(g.ads->interstitialRequests(), before);
    g.run.seconds(0.2);
    EXPECT_EQ(g.ads->interstitialRequests(), before + 1);
}

// An SDK that raises its ad events on its own threads: each format's
// immediate steps reach the main thread first, then the deferred ones, so a
// loaded ad is held before it is reported ready.
TEST(FullScreenOffTheMainThread, EveryFormatReportsItsLoadedAd) {
    struct Case {
        const char* format;
        bool rewardedInterstitialFills;
        const char* loadedLine;
    };
    // The plain rewarded ad is loaded only when the rewarded interstitial fails, so its case alone
    // turns that fill off.
    const Case cases[] = {
        {"interstitial", true, "ADMOB Interstitial_HighECPM: Loaded"},
        {"rewarded interstitial", true, "ADMOB RewardedInterstitial_HighECPM loaded"},
        {"rewarded", false, "ADMOB Rewarded_HighECPM Loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto o = easyOptions();
        o.admob.rewardedInterstitial.fill = c.rewardedInterstitialFills;
        AdRig g(o);
        g.startReady();
        // Switched after the start-up, which thus still raises its events on the main thread. The
        // setting is static and outlasts the rig, so it must be put back for the tests that
        // follow.
        berm::sdk::admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(false);
        const bool interstitial = std::string(c.format) == "interstitial";
        if (interstitial) {
            // Start-up may already have loaded an interstitial, and a loaded one is kept when
            // another is requested. Both the ad and the flag are cleared, so the wait below can
            // end only with a new load.
            g.interstitial->DestroyAd();
            g.admob->setInterstitialAdReady(false);
            g.admob->RequestNewInterstitial();
        } else {
            g.admob->RequestNewRewardedAd();
        }
        // The result is stored and not asserted here, because a fatal assertion would leave the
        // test before the static setting is restored.
        const bool ready = g.until([&] {
            return interstitial ? g.admob->IsAnyInterstitialAdReady()
                                : g.admob->IsAnyRewardedAdReady();
        });
        berm::sdk::admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
        EXPECT_TRUE(ready);
        EXPECT_TRUE(g.log->contains(c.loadedLine));
        // Readiness is shared by the two rewarded formats, so this case also shows the ad to prove
        // which one was held.
        if (std::string(c.format) == "rewarded interstitial") {
            EXPECT_NE(g.rewardedInterstitial->heldAd(), nullptr);
            EXPECT_TRUE(g.admob->ShowRewardedAd());
            g.run.frames(2);
            ASSERT_NE(g.shown(), nullptr);
            EXPECT_EQ(g.shown()->format, berm::sdk::AdFormat::RewardedInterstitial);
        }
    }
}

// Two rewarded requests made together: the one video shown is rewarded with
// the kind and the grant of the request it was shown for, on either network,
// and the request that got no video is granted nothing.
TEST(RewardedSequence, AWatchedVideoRewardsTheRequestItWasShownFor) {
    for (ADNetWork network : {ADNetWork::ADMOB, ADNetWork::LUMEN}) {
        const bool lumen = network == ADNetWork::LUMEN;
        SCOPED_TRACE(lumen ? "Lumen" : "AdMob");
        auto o = easyOptions();
        const berm::sdk::UserAction watched{berm::sdk::UserAction::Kind::Complete, {1, 0}};
        for (auto* f : {&o.admob.rewarded, &o.admob.rewardedInterstitial, &o.lumen.placement}) {
            f->user = watched;
            f->rewardAfterSeconds = 0;
        }
        // AdMob fills only in its own run. In the Lumen run both of its formats are empty, so the
        // video cannot come from there.
        o.admob.rewarded.fill = o.admob.rewardedInterstitial.fill = !lumen;
        AdRig g(o);
        g.startReady();
        g.ads->rewardedAdSequences = {{{network}}};
        std::vector<std::pair<Morvane::VideoRewardType, int>> heard;
        g.ads->onRewardGranted = [&](Morvane::VideoRewardType t, int i) {
            heard.emplace_back(t, i);
        };
        int first = 0, second = 0;
        // Both calls are made before a frame runs, so the second request is already there when the
        // first one's video is shown. Had its kind and index overwritten the first's, the reward
        // would read EXTRA_TIME and 5.
        g.ads->ExecuteSequence_Rewarded(0, Morvane::VideoRewardType::COINS, 2, [&] { ++first; });
        g.ads->ExecuteSequence_Rewarded(0, Morvane::VideoRewardType::EXTRA_TIME, 5,
                                        [&] { ++second; });
        ASSERT_TRUE(g.until([&] { return g.ads->rewardsGranted() > 0; }, 12));
        // Nine seconds outlast the eight-second wait of a request without a video, so a late grant
        // to the second request would show up in the counts.
        g.run.seconds(9);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
        // The size is asserted fatally because the next lines index the first element.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, Morvane::VideoRewardType::COINS);
        EXPECT_EQ(heard[0].second, 2);
    }
}
