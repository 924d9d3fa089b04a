// The app-open ad (expiry, the gate after full-screen ads, failed loads), the
// second network's rewarded completion and the native panels.
#include "ad_rig.hpp"

using namespace adtest;
using Morvane::ADNetWork;

namespace {
// The load counts as finished when the flag is set and an ad is held, since either could hold
// without the other. A fatal assertion in a helper returns from the helper alone, so the calling
// test still runs on after a timeout here.
void waitAppOpenLoaded(AdRig& g) {
    g.admob->RequestNewAppOpenAd();
    ASSERT_TRUE(g.until([&] { return g.appOpen->IsLoaded() && g.appOpen->heldAd(); }));
}
} // namespace

TEST(AppOpenAd, ExpiresFourHoursAfterItsLoad) {
    struct Case {
        std::chrono::minutes later;
        bool shown;
    };
    // The limit is 240 minutes, so the cases sit one minute on either side of it: 239 must still
    // show the ad and 241 must not.
    const Case cases[] = {{std::chrono::minutes(239), true}, {std::chrono::minutes(241), false}};
    for (const auto& c : cases) {
        AdRig g;
        g.startReady();
        // The load has to finish before the clock is moved, because the age of the ad is counted
        // from its load. The new start date is the wanted current time less the real time already
        // elapsed: with 10 s elapsed and 239 minutes to add, it becomes now + 239 min - 10 s.
        waitAppOpenLoaded(g);
        // The device's clock moves on while the game is in the background.
        g.rt.time().setStartDate(
            g.rt.time().now() + c.later -
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(g.rt.time().realtimeSinceStartup())));
        // Going to the background and back is what makes the game try to show its app-open ad; the
        // two frames after it let the ad reach the screen.
        g.rt.applicationPause(true);
        g.rt.applicationPause(false);
        g.run.frames(2);
        EXPECT_EQ(g.shown() != nullptr, c.shown) << c.later.count() << " min";
        // An expired ad has to be refused by way of this log line, so the check separates a
        // refusal from a return that simply did nothing.
        EXPECT_EQ(g.log->contains("App open ad is not ready yet."), !c.shown);
    }
}

TEST(AppOpenAd, TheGateStaysClosedForFourSecondsAfterAnInterstitial) {
    AdRig g;
    g.startReady();
    waitAppOpenLoaded(g);
    // AdMob is the sole network in the sequence, so the full-screen ad that closes the gate can
    // only be its interstitial.
    g.ads->interstitialAdSequences = {{{ADNetWork::ADMOB}}};
    ASSERT_TRUE(g.until([&] { return g.admob->IsAnyInterstitialAdReady(); }));
    g.ads->ExecuteSequence_Interstitial(0);
    g.run.frames(3);
    // The flag is the gate itself. Were it still open here, the missing ad after the first return
    // would say nothing about the four seconds, so the test stops.
    ASSERT_FALSE(g.ads->appopenAfterInit);
    g.sdk->overlay().close();
    g.run.seconds(1);
    g.rt.applicationPause(true);
    g.rt.applicationPause(false);
    g.run.frames(2);
    EXPECT_EQ(g.shown(), nullptr) << "within 4 s of the interstitial";
    // Together with the second and the two frames already run, this comes to about 4.23 s after
    // the close, just past the four-second limit.
    g.run.seconds(3.2);
    EXPECT_TRUE(g.ads->appopenAfterInit);
    g.rt.applicationPause(true);
    g.rt.applicationPause(false);
    g.run.frames(2);
    ASSERT_NE(g.shown(), nullptr);
    EXPECT_EQ(g.shown()->format, berm::sdk::AdFormat::AppOpen);
}

TEST(AppOpenAd, ReturningRestoresTheBannersTheGameWanted) {
    AdRig g;
    g.startReady();
    g.ads->ShowBanner();
    g.run.frames(3);
    g.ads->ShowBanner();
    // Without a visible banner at this point, the hidden state below could not be told from a
    // banner that never appeared.
    ASSERT_TRUE(g.simpleBanners->isBannerShowing);
    g.rt.applicationPause(true);
    // No frame runs between the pause and this check, so the banner must be hidden inside the
    // pause call itself; the return is given two frames.
    EXPECT_FALSE(g.simpleBanners->isBannerShowing);
    g.rt.applicationPause(false);
    g.run.frames(2);
    EXPECT_TRUE(g.simpleBanners->isBannerShowing);
}

TEST(AppOpenAd, AFailedLoadClearsIsLoaded) {
    AdRig g;
    g.startReady();
    waitAppOpenLoaded(g);
    // The error is set after a good load, so the second request starts with the flag true and an
    // ad held. That makes the later false a real change and not the initial state.
    g.options().admob.appOpen.loadError = berm::sdk::ErrorConfig{2, "Network error."};
    g.admob->RequestNewAppOpenAd();
    g.run.frames(3);
    // Fault mended: the flag used to stay true with no ad held.
    EXPECT_FALSE(g.appOpen->IsLoaded());
    EXPECT_FALSE(g.admob->IsAnyAppOpenAdReady());
    EXPECT_TRUE(g.log->contains("App open ad failed to load an ad with error : "));
}

TEST(AppOpenAd, AClosedAdIsReplacedAtOnce) {
    AdRig g;
    g.startReady();
    waitAppOpenLoaded(g);
    // The log already holds at least one such line from the load above, so the test compares
    // against this count and expects exactly one more.
    const int loadedBefore = g.log->count("ADMOB AppOpen_HighECPM loaded");
    g.admob->ShowAppOpenAd();
    g.run.frames(2);
    ASSERT_NE(g.shown(), nullptr);
    // Nothing in the test asks for another ad after this, so the extra load line can only come
    // from the handling of the close.
    g.sdk->overlay().close();
    ASSERT_TRUE(
        g.until([&] { return g.log->count("ADMOB AppOpen_HighECPM loaded") == loadedBefore + 1; }));
    EXPECT_TRUE(g.log->contains("Destroying app open ad."));
    ASSERT_NE(g.appOpen->heldAd(), nullptr);
    EXPECT_TRUE(g.appOpen->heldAd()->CanShowAd());
    EXPECT_TRUE(g.log->contains("App open ad full screen content closed."));
    EXPECT_TRUE(g.appOpen->IsLoaded());
}

TEST(LumenRewarded, OnlyACompletedViewRewards) {
    using Kind = berm::sdk::UserAction::Kind;
    struct Case {
        Kind user;
        int rewards;
    };
    // Fault mended: a skipped view used to reward as well.
    const Case cases[] = {{Kind::Complete, 1}, {Kind::Skip, 0}};
    for (const auto& c : cases) {
        auto o = easyOptions();
        // With neither AdMob rewarded format able to fill, the sequence has to move on to Lumen,
        // the network under test.
        o.admob.rewarded.fill = false;
        o.admob.rewardedInterstitial.fill = false;
        o.lumen.placement.user = {c.user, {1, 0}};
        // A zero threshold keeps viewing time out of the result, leaving the way the view ends to
        // decide the reward.
        o.lumen.placement.rewardAfterSeconds = 0;
        AdRig g(o);
        g.startReady();
        g.ads->rewardedAdSequences = {{{ADNetWork::ADMOB, ADNetWork::LUMEN}}};
        g.ads->ExecuteSequence_Rewarded(0);
        g.run.seconds(10);
        // Checked for both endings: without proof that the ad opened, the zero rewards of the
        // skipped view could also come from an ad that was never shown.
        EXPECT_TRUE(g.log->contains("LUMENADS " + g.lumen->rewardedPlacement() + " OnAdOpening"))
            << static_cast<int>(c.user);
        EXPECT_EQ(g.ads->rewardsGranted(), c.rewards) << static_cast<int>(c.user);
    }
}

TEST(LumenBanner, PositionCodesMapOntoTheNetworksPositions) {
    using P = berm::sdk::lumen::BannerPosition;
    using B = Morvane::BannersPosition;
    const std::pair<B, P> cases[] = {
        {B::Bottom, P::BOTTOM_CENTER},   {B::Top, P::TOP_CENTER},
        {B::BottomLeft, P::BOTTOM_LEFT}, {B::BottomRight, P::BOTTOM_RIGHT},
        {B::TopLeft, P::TOP_LEFT},       {B::TopRight, P::TOP_RIGHT}};
    for (auto [position, want] : cases) {
        AdRig g;
        g.startReady();
        // The position must be set before the request. It is read back right after the request
        // with no frame run, so it is handed to the network in that call and not when the load
        // completes.
        g.ads->settings->bannerSimplePosition = position;
        g.ads->RequestLumenBanner();
        EXPECT_EQ(g.lumen->bannerPosition(), want);
        ASSERT_TRUE(g.until([&] { return g.lumen->isBannerLoaded; }));
    }
}

TEST(NativeAds, APanelShowsOnlyAfterALoadAndAReplacedAdIsDestroyed) {
    AdRig g;
    g.startReady();
    auto& panel = g.rt.createObject("NativeMed");
    auto& native = panel.addComponent<Morvane::AdmobNative>();
    native._Type = Morvane::AdmobNative::NativeAdTYpe::Native_Med;
    auto& headline = g.rt.createObject("headline", &panel.transform()).addComponent<berm::Text>();
    native.adHeadline = headline.ref<berm::Text>();
    auto& body = g.rt.createObject("body", &panel.transform()).addComponent<berm::RawImage>();
    native.BodyImage = body.ref<berm::RawImage>();
    // Starting inactive means that a panel found active later was switched on by the show call.
    panel.setActive(false);
    g.ads->NativeAdvance_Med = panel.ref();

    g.ads->ShowNativeAdvance_Med();
    // Changed between the two calls, so the first load keeps the short latency and the second
    // finishes after it. The order of arrival is then fixed, and so is which ad gets replaced.
    g.options().admob.native.latency = {20, 0}; // the second load arrives later
    g.ads->ShowNativeAdvance_Med();             // two loads under way, the panel not yet shown
    EXPECT_FALSE(panel.activeSelf());
    ASSERT_TRUE(g.until([&] { return g.ads->nativeAdLoaded(1); }));
    // Holding on to the first ad lets the test ask it later whether it was destroyed, once the
    // manager has moved to the second.
    auto replaced = g.ads->nativeAdOf(1);
    // 25 frames outlast the latency of 20 given to the second load.
    g.run.frames(25);
    auto first = g.ads->nativeAdOf(1);
    // If both names meant the same ad, the two checks that follow would contradict each other, so
    // the replacement is confirmed first.
    ASSERT_NE(first, replaced);
    // Fault mended: the one it replaced used to be left alive.
    EXPECT_TRUE(replaced->destroyed());
    EXPECT_FALSE(first->destroyed());
    EXPECT_EQ(g.log->count("Native ad loaded."), 2);
    // With an ad now loaded, the same call that earlier left the panel hidden switches it on and
    // fills it without waiting for a frame.
    g.ads->ShowNativeAdvance_Med();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(headline.text, first->GetHeadlineText());
    EXPECT_FALSE(first->registrations().empty());

    g.ads->HideNativeAdvance_Med();
    EXPECT_FALSE(panel.activeSelf());
}
