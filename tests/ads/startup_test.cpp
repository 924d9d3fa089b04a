// The start-up sequence and consent: app-open request after 1 s, show after
// 9 s more, the menu 0.5 s later, in real time, exactly once, and AdMob
// initialised only when consent allows.
#include "ad_rig.hpp"

using namespace adtest;
using berm::sdk::ConsentConfig;
using berm::sdk::ump::ConsentStatus;

namespace {

int appOpenLoads(AdRig& g) {
    int n = 0;
    for (const auto& l : g.sdk->admob().loads())
        if (l.format == "app open")
            ++n;
    return n;
}

} // namespace

TEST(AdStartup, RequestsAndShowsTheAppOpenAdThenLoadsTheMenuInRealTime) {
    for (float timeScale : {1.0f, 0.0f}) {
        AdRig g;
        g.start();
        g.rt.time().setTimeScale(timeScale);
        ASSERT_TRUE(g.until([&] { return g.ads->startupSequenceStarted(); }));
        const double t0 = g.rt.time().realtimeSinceStartup();
        double requestedAt = -1, shownAt = -1, menuAt = -1;
        int loadsBefore = appOpenLoads(g);
        for (int i = 0; i < 60 * 12 && menuAt < 0; ++i) {
            g.run.frames(1);
            const double t = g.rt.time().realtimeSinceStartup() - t0;
            // The initialisation asks for one at once; the sequence's own comes later.
            if (requestedAt < 0 && t > 0.5 && appOpenLoads(g) > loadsBefore)
                requestedAt = t;
            if (t <= 0.5)
                loadsBefore = appOpenLoads(g);
            if (shownAt < 0 && g.shown() && g.shown()->format == berm::sdk::AdFormat::AppOpen)
                shownAt = t;
            if (menuAt < 0 && g.menuLoads > 0)
                menuAt = t;
        }
        const double frame = 1.0 / 60;
        EXPECT_NEAR(requestedAt, 1.0, 2 * frame) << "time scale " << timeScale;
        EXPECT_NEAR(shownAt, 10.0, 3 * frame) << "time scale " << timeScale;
        EXPECT_NEAR(menuAt, 10.5, 2 * frame) << "time scale " << timeScale;
        EXPECT_TRUE(g.log->contains("Showing app open ad."));
    }
}

// Each case: how the consent step goes, whether AdMob starts, and the menu is
// reached exactly once in every case.
TEST(AdStartup, ConsentOutcomes) {
    struct Case {
        const char* what;
        bool required;
        ConsentConfig::FormAction action;
        bool updateError;
        ConsentStatus stored; // from an earlier run
        bool admobStarts;
        const char* logLine;
    };
    using A = ConsentConfig::FormAction;
    const Case cases[] = {
        {"not required", false, A::Manual, false, ConsentStatus::Unknown, true,
         "Google Mobile Ads consent updated."},
        {"form accepted", true, A::Accept, false, ConsentStatus::Unknown, true,
         "Google Mobile Ads consent updated."},
        {"form declined (a choice)", true, A::Decline, false, ConsentStatus::Unknown, true,
         "Google Mobile Ads consent updated."},
        // Fault mended: the new player used to stay in the first scene for ever.
        {"form dismissed without a choice", true, A::Dismiss, false, ConsentStatus::Unknown, false,
         "ADMOB initialization waits for consent."},
        {"update fails", true, A::Manual, true, ConsentStatus::Unknown, false,
         "Failed to gather consent with error: "},
        // Fault mended: a returning player used to get two runs and two menu loads.
        {"returning player", true, A::Manual, false, ConsentStatus::Obtained, true,
         "Google Mobile Ads gathering consent."},
    };
    for (const auto& c : cases) {
        berm::sdk::SdkOptions o;
        o.consent.consentRequired = c.required;
        o.consent.formAction = c.action;
        if (c.updateError)
            o.consent.updateError = berm::sdk::ErrorConfig{1, "offline"};
        AdRig g(o);
        if (c.stored != ConsentStatus::Unknown)
            g.rt.prefs().SetInt(berm::sdk::ump::ConsentService::kStatusKey,
                                static_cast<int>(c.stored));
        g.start();
        g.run.seconds(15);
        EXPECT_EQ(g.menuLoads, 1) << c.what;
        EXPECT_EQ(g.rt.activeSceneName(), "startMenu") << c.what;
        EXPECT_EQ(g.admob->isInitialized(), c.admobStarts) << c.what;
        EXPECT_EQ(g.sdk->admob().initializeCalls() > 0, c.admobStarts) << c.what;
        EXPECT_TRUE(g.log->contains(c.logLine)) << c.what;
    }
}

// The second network starts only once consent allows ads, like the first:
// not while the choice is pending, not after a form closed without a choice
// or a failed consent step, and not through a request the game makes meanwhile.
TEST(AdStartup, TheSecondNetworkWaitsForConsentLikeTheFirst) {
    struct Case {
        const char* what;
        bool required;
        ConsentConfig::FormAction action;
        bool updateError;
        bool adsStart;
    };
    using A = ConsentConfig::FormAction;
    const Case cases[] = {
        {"not required", false, A::Manual, false, true},
        {"form accepted", true, A::Accept, false, true},
        {"form still open", true, A::Manual, false, false},
        {"form dismissed without a choice", true, A::Dismiss, false, false},
        {"update fails", true, A::Manual, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        berm::sdk::SdkOptions o;
        o.consent.consentRequired = c.required;
        o.consent.formAction = c.action;
        o.consent.formLatency = {30, 0};
        if (c.updateError)
            o.consent.updateError = berm::sdk::ErrorConfig{1, "offline"};
        AdRig g(o);
        g.start();
        g.run.frames(1);
        EXPECT_EQ(g.sdk->lumen().initializeCalls(), 0) << "not on creation";
        g.ads->RequestInterstitial(); // a screen preloading its interstitial
        g.run.seconds(3);
        g.ads->RequestInterstitial();
        g.ads->ExecuteSequence_Interstitial(0);
        g.run.seconds(2);
        EXPECT_EQ(g.admob->isInitialized(), c.adsStart);
        EXPECT_EQ(g.sdk->lumen().initializeCalls() > 0, c.adsStart);
        EXPECT_EQ(g.sdk->lumen().initialized(), c.adsStart);
        EXPECT_EQ(g.lumen->interstitialLoaded(), c.adsStart);
    }
}

TEST(AdStartup, ReturningPlayerInitialisesAtTheFirstFrameWithoutAForm) {
    berm::sdk::SdkOptions o;
    AdRig g(o);
    g.rt.prefs().SetInt(berm::sdk::ump::ConsentService::kStatusKey,
                        static_cast<int>(ConsentStatus::Obtained));
    g.start();
    g.run.frames(1);
    EXPECT_TRUE(g.ads->startupSequenceStarted());
    EXPECT_EQ(g.sdk->admob().initializeCalls(), 1);
    g.run.seconds(1);
    EXPECT_EQ(g.sdk->consent().formsShown(), 0);
    EXPECT_TRUE(g.log->contains("Google Mobile Ads consent updated."));
}

TEST(AdStartup, AMissingHandlerIsReportedAndTheMenuStillLoads) {
    AdRig g;
    g.customFirst = [&](berm::Runtime& r) {
        auto& ads = r.createObject("AdManager").addComponent<Morvane::AdManager>();
        ads.MenuSceneName = "startMenu";
        g.ads = &ads;
    };
    g.start();
    g.run.seconds(11);
    EXPECT_TRUE(g.log->contains("Admob, Lumen or Chartboost Ad Handler/Manager is missing!"));
    EXPECT_EQ(g.menuLoads, 1);
}
