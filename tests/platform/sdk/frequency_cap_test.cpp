// The networks' frequency cap on full-screen ads: none in the first seconds of a
// session, at most one in every interval, rewarded ads never capped, and a
// refused ad kept for a later show.
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/sdk/lumen.hpp"
#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::admob;
using sdk::AdFormat;

// The tests set a cap from two numbers, the seconds between full-screen ads and the quiet seconds
// at the start, and then show ads at chosen session times. The fixture loads an ad, shows it and
// runs frames so that callbacks arrive before results are read. Whether an ad is on screen is read
// from the overlay, which has to be closed before the next show. Both networks are checked against
// the same cap, and the last test covers reading it from JSON and the default without one.
sdk::SdkOptions capped(double between, double atStart) {
    sdk::SdkOptions o;
    o.fullScreenCap = {between, atStart};
    return o;
}

// The cap here is 90 seconds between ads and 60 quiet seconds at the start, so a show in a test's
// first frames is refused.
class FrequencyCapTest : public SdkTest {
protected:
    FrequencyCapTest() : SdkTest(capped(90, 60)) {
        MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
    }

    // Loads an ad of `Ad`'s format and returns it once loaded.
    template <class Ad> std::shared_ptr<Ad> loaded() {
        // The load callback writes to this local by reference, so it has to arrive within the one
        // frame run below. If it has not, the caller gets null.
        std::shared_ptr<Ad> out;
        Ad::Load("unit-1", AdRequest::Builder().Build(),
                 [&out](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) { out = ad; });
        frames(1);
        return out;
    }
    // Shows an interstitial; the failure message when it was refused.
    std::optional<std::string> showInterstitial() {
        auto ad = loaded<InterstitialAd>();
        if (!ad)
            return "no ad loaded";
        std::optional<std::string> failure;
        // Subscribed before the show, so that a refusal cannot be missed.
        ad->OnAdFullScreenContentFailed += [&failure](AdError e) { failure = e.GetMessage(); };
        ad->Show();
        frames(1);
        return failure;
    }
    void closeShownAd() {
        env->overlay().close();
        frames(1);
    }
};

TEST_F(FrequencyCapTest, NoneInTheFirstSecondsThenOneInEveryInterval) {
    struct Step {
        double at; // seconds since the session began
        bool shown;
    };
    // The show at 61 s starts the interval, so the next is allowed from about 151 s: 150 is
    // refused and 152 passes. The refusals at 100 and 150 do not restart the interval, or 152
    // would fail too. The show at 152 then blocks 200. Times must rise from step to step.
    const Step steps[] = {
        {10, false},  // the start-up ad of a fresh session
        {59, false},  // still in the quiet start
        {61, true},   // the first one
        {100, false}, // 39 s after it
        {150, false}, // 89 s after it
        {152, true},  // 91 s after it
        {200, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Runs only the time still missing, because loading, showing and closing take frames of
        // their own that would otherwise add up.
        run.seconds(s.at - rt.time().realtimeSinceStartup());
        const std::optional<std::string> failure = showInterstitial();
        EXPECT_EQ(env->overlay().showing(), s.shown);
        if (s.shown) {
            EXPECT_FALSE(failure) << *failure;
            // Left open, this ad would still be on the overlay at the next step, which expects
            // none there.
            closeShownAd();
        } else {
            ASSERT_TRUE(failure);
            EXPECT_NE(failure->find("Frequency cap"), std::string::npos) << *failure;
        }
    }
}

TEST_F(FrequencyCapTest, ARefusedAdStaysUnusedAndShowsOnceTheCapAllows) {
    auto ad = loaded<InterstitialAd>();
    ASSERT_TRUE(ad);
    ad->Show();
    frames(1);
    EXPECT_FALSE(env->overlay().showing());
    EXPECT_TRUE(ad->CanShowAd()) << "a refused show does not use the ad up";
    // 61 seconds take the session past the quiet 60. The same ad object is then shown without a
    // new load.
    run.seconds(61);
    ad->Show();
    EXPECT_TRUE(env->overlay().showing());
}

TEST_F(FrequencyCapTest, TheCapCoversAppOpenAdsButNotTheRewardedAdsThePlayerAsksFor) {
    auto appOpen = loaded<AppOpenAd>();
    // Still within the quiet start, so the cap is what refuses this ad and what the rewarded ads
    // below get past.
    appOpen->Show();
    EXPECT_FALSE(env->overlay().showing()) << "an app-open ad is a full-screen ad";

    auto rewarded = loaded<RewardedAd>();
    rewarded->Show([](Reward) {});
    EXPECT_TRUE(env->overlay().showing()) << "rewarded ads are never capped";
    closeShownAd();
    auto again = loaded<RewardedInterstitialAd>();
    again->Show([](Reward) {});
    EXPECT_TRUE(env->overlay().showing());
}

TEST_F(FrequencyCapTest, TheSecondNetworksPlacementsAreCappedAlike) {
    using namespace sdk::lumen;
    struct Listener : ILumenAdsInitializationListener,
                      ILumenAdsLoadListener,
                      ILumenAdsShowListener {
        std::vector<std::string> failures;
        void OnInitializationComplete() override {}
        void OnInitializationFailed(LumenAdsInitializationError, const std::string&) override {}
        void OnLumenAdsAdLoaded(const std::string&) override {}
        void OnLumenAdsFailedToLoad(const std::string&, LumenAdsLoadError,
                                    const std::string&) override {}
        void OnLumenAdsShowFailure(const std::string&, LumenAdsShowError,
                                   const std::string& message) override {
            failures.push_back(message);
        }
        void OnLumenAdsShowStart(const std::string&) override {}
        void OnLumenAdsShowClick(const std::string&) override {}
        void OnLumenAdsShowComplete(const std::string&, LumenAdsShowCompletionState) override {}
    };
    // Held until the end of the test, since the network does not keep its listeners alive.
    auto listener = std::make_shared<Listener>();
    LumenAds::Initialize("game-1", false, listener);
    // Initialisation must finish before the load, which would otherwise fail.
    frames(1);
    LumenAds::Load("Interstitial", listener);
    frames(1);
    LumenAds::Show("Interstitial", listener);
    frames(1);
    EXPECT_FALSE(env->overlay().showing());
    ASSERT_EQ(listener->failures.size(), 1u);
    EXPECT_NE(listener->failures[0].find("Frequency cap"), std::string::npos);
    EXPECT_TRUE(env->lumen().placementLoaded("Interstitial")) << "kept for a later show";

    // Past the quiet start the placement shows without a second load.
    run.seconds(61);
    LumenAds::Show("Interstitial", listener);
    EXPECT_TRUE(env->overlay().showing());
}

TEST(FrequencyCapOptions, ZeroTurnsEachRuleOffAndTheProfileReadsBoth) {
    std::string error;
    const sdk::SdkOptions o =
        sdk::optionsFromJson(nlohmann::json::parse(R"({"fullScreenCap": {"minSecondsBetween": 30,
                                                      "quietSecondsAtStart": 5}})"),
                             &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_DOUBLE_EQ(o.fullScreenCap.minSecondsBetween, 30);
    EXPECT_DOUBLE_EQ(o.fullScreenCap.quietSecondsAtStart, 5);
    sdk::optionsFromJson(nlohmann::json::parse(R"({"fullScreenCap": {"minSecondsBetween": "x"}})"),
                         &error);
    // The error gives the dotted path of the value, so a profile's author can find it.
    EXPECT_EQ(error, "wrong type for fullScreenCap.minSecondsBetween");

    // The stand-in's own default caps nothing: two ads back to back at the start.
    Runtime rt;
    HeadlessRunner run(rt);
    sdk::SdkEnvironment env(rt);
    // The first round would break a quiet start and the second an interval, so together they show
    // that neither rule is on by default.
    for (int k = 0; k < 2; ++k) {
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::Load(
            "unit-1", AdRequest::Builder().Build(),
            [&ad](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError>) { ad = a; });
        run.frames(2);
        ASSERT_TRUE(ad);
        ad->Show();
        EXPECT_TRUE(env.overlay().showing());
        env.overlay().close();
        run.frames(1);
    }
}

} // namespace
} // namespace berm::testing
