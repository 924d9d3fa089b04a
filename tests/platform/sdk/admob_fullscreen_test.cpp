// The first network's full-screen formats: initialisation, load outcomes,
// shows on the overlay, rewards, and the thread their callbacks run on.
#include <atomic>
#include <optional>
#include <thread>

#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::admob;
using sdk::AdFormat;
using sdk::UserAction;

class AdmobTest : public SdkTest {
protected:
    // Handlers in this fixture write to plain members, so they must run on the main thread. The
    // test about workers turns the switch off again for itself.
    AdmobTest() { MobileAds::SetRaiseAdEventsOnUnityMainThread(true); }

    template <class Ad> struct Loaded {
        // Set by the callback itself, because an answer may carry neither an ad nor an error and
        // would otherwise look like no answer.
        bool called = false;
        std::shared_ptr<Ad> ad;
        std::optional<LoadAdError> error;
        long frame = -1;
    };
    // Returns before the load has answered. The callback shares ownership of the result, so the
    // caller reads it after running enough frames, and the result stays valid even if the caller
    // drops it.
    template <class Ad> std::shared_ptr<Loaded<Ad>> load(const std::string& unit = "unit-1") {
        auto out = std::make_shared<Loaded<Ad>>();
        Ad::Load(unit, AdRequest::Builder().Build(),
                 [this, out](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
                     out->called = true;
                     out->ad = std::move(ad);
                     out->error = std::move(error);
                     out->frame = frame();
                 });
        return out;
    }
    // Records the events of a full-screen ad in order.
    std::vector<std::string> journal;
    // Handlers only hear events raised after they are attached, so call this before Show.
    void watch(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened += [this] { journal.push_back("opened"); };
        ad.OnAdImpressionRecorded += [this] { journal.push_back("impression"); };
        ad.OnAdPaid += [this](AdValue) { journal.push_back("paid"); };
        ad.OnAdClicked += [this] { journal.push_back("clicked"); };
        ad.OnAdFullScreenContentClosed += [this] { journal.push_back("closed"); };
        ad.OnAdFullScreenContentFailed +=
            [this](AdError e) { journal.push_back("failed: " + e.GetMessage()); };
    }
};

TEST_F(AdmobTest, InitializationCompletesOnAWorkerThreadOncePerCall) {
    options().admob.initLatency = {5, 0};
    // Completions arrive on worker threads, hence the atomics. The frame list needs none, because
    // it is filled only by work handed over to the main thread.
    std::atomic<int> completions{0};
    std::atomic<bool> offMain{true};
    std::vector<long> handedOverIn;
    auto onComplete = [&](InitializationStatus status) {
        offMain = offMain && std::this_thread::get_id() != mainThread;
        EXPECT_NE(status.ToString().find("GADMobileAds: Ready"), std::string::npos);
        ++completions;
        MobileAdsEventExecutor::ExecuteInUpdate([&] { handedOverIn.push_back(frame()); });
    };
    MobileAds::Initialize(onComplete);
    frames(2);
    MobileAds::Initialize(onComplete); // a second call before the first completed
    // This is frame 2. The first call is due in frame 5 and the second, made now, in frame 7.
    EXPECT_FALSE(MobileAds::IsInitialized());
    // Now in frame 6, the first completion alone is enough to count as initialised, with the
    // second call still waiting.
    frames(4);
    EXPECT_TRUE(MobileAds::IsInitialized());
    frames(4);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(offMain);
    // Due in frames 5 and 7, run on workers then, handed to the main thread in the next frame.
    EXPECT_EQ(handedOverIn, (std::vector<long>{6, 8}));
}

TEST_F(AdmobTest, LoadOutcomesFollowTheConfiguration) {
    struct Case {
        const char* name;
        std::function<void(sdk::FormatConfig&, AppServices&)> setup;
        std::string unit;
        bool served;
        // Zero cannot stand for "no error" here, since the "load error" row expects a real error
        // whose code is 0.
        int code; // -1: neither ad nor error
        const char* message;
    };
    const Case cases[] = {
        {"fill", [](auto&, auto&) {}, "unit", true, 0, ""},
        {"no fill", [](auto& c, auto&) { c.fill = false; }, "unit", false, 3, "No fill."},
        {"load error",
         [](auto& c, auto&) {
             c.loadError = sdk::ErrorConfig{0, "Internal error."};
         },
         "unit", false, 0, "Internal error."},
        {"empty outcome", [](auto& c, auto&) { c.emptyOutcome = true; }, "unit", false, -1, ""},
        {"empty unit", [](auto&, auto&) {}, "", false, 1,
         "Invalid request: the ad unit ID is empty."},
        {"offline",
         [](auto&, auto& app) { app.internetReachability = NetworkReachability::NotReachable; },
         "unit", false, 2, "Network Error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runtime and environment for each row keep one row's settings, such as being
        // offline, from leaking into the next.
        Runtime local;
        sdk::SdkEnvironment localEnv(local);
        sdk::admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
        c.setup(localEnv.options().admob.interstitial, local.app());
        bool called = false;
        std::shared_ptr<InterstitialAd> ad;
        std::optional<LoadAdError> error;
        // The callback writes to locals by reference, which works because the frame that delivers
        // the answer runs further down in the same loop pass.
        InterstitialAd::Load(c.unit, AdRequest(), [&](auto a, auto e) {
            called = true;
            ad = a;
            error = e;
        });
        EXPECT_FALSE(called) << "a load never answers inside the call";
        local.frame(HeadlessRunner::kFrame);
        ASSERT_TRUE(called);
        EXPECT_EQ(ad != nullptr, c.served);
        if (c.served) {
            EXPECT_FALSE(error);
            EXPECT_TRUE(ad->CanShowAd());
            EXPECT_FALSE(ad->content().title.empty());
            EXPECT_EQ(ad->GetResponseInfo().GetHouseAdId(), ad->content().id);
        } else if (c.code < 0) {
            // The empty outcome calls back with no ad and no error, so a caller that tests only
            // for an error would go on to use a null ad.
            EXPECT_FALSE(error);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->GetCode(), c.code);
            EXPECT_EQ(error->GetMessage(), c.message);
        }
    }
}

TEST_F(AdmobTest, LatencyDelaysTheOutcomeAndTheInventoryRotates) {
    // Latency is a pair of frames and seconds. With 10 frames the load is silent through frame 9
    // and answers in frame 10.
    options().admob.rewarded.latency = {10, 0};
    auto first = load<RewardedAd>();
    frames(9);
    EXPECT_FALSE(first->called);
    frames(1);
    ASSERT_TRUE(first->ad);
    EXPECT_EQ(first->frame, 10);

    // Two seconds at 60 frames a second are 120 frames. The checks sit at 119 and 121, so rounding
    // in the summed frame times cannot upset them.
    options().admob.rewarded.latency = {0, 2.0};
    auto second = load<RewardedAd>();
    frames(119);
    EXPECT_FALSE(second->called);
    frames(2);
    ASSERT_TRUE(second->ad);
    // Two loads in a row serve different cards, because the inventory moves on after serving one.
    EXPECT_NE(first->ad->content().id, second->ad->content().id);

    options().admob.rewarded.latency = {1, 0};
    // With no cards left, a load ends as no fill even though the fill setting was never turned
    // off.
    env->inventory().setAds({});
    auto third = load<RewardedAd>();
    frames(1);
    ASSERT_TRUE(third->error);
    EXPECT_EQ(third->error->GetCode(), kErrorCodeNoFill);
}

TEST_F(AdmobTest, AShownInterstitialIsOnTheOverlayAndIsUsedUp) {
    auto l = load<InterstitialAd>();
    frames(1);
    ASSERT_TRUE(l->ad);
    auto ad = l->ad;
    watch(*ad);
    ad->Show();
    const sdk::ShownAd* shown = env->overlay().current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    EXPECT_EQ(shown->network, "AdMob");
    EXPECT_EQ(shown->content.id, ad->content().id);
    // The ad is spent as soon as it is shown, not when it closes, so it cannot be shown twice even
    // while it is on screen.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(journal.empty()) << "events come in the next update, not inside Show";
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened", "impression", "paid"}));

    env->overlay().click();
    EXPECT_EQ(rt.app().openedUrls, std::vector<std::string>{ad->content().url});
    // The click and the close happen in the same frame. Their events queue up and arrive together
    // in the next update, in the order in which they happened.
    env->overlay().close();
    EXPECT_FALSE(env->overlay().showing());
    frames(1);
    EXPECT_EQ(journal.back(), "closed");
    EXPECT_EQ(journal[journal.size() - 2], "clicked");

    journal.clear();
    // Showing a spent ad neither throws nor touches the overlay. The failure comes back as an
    // event one frame later.
    ad->Show();
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"failed: The ad has already been shown."});
    EXPECT_FALSE(env->overlay().showing());
}

TEST_F(AdmobTest, ShowFailuresAndABusyOverlayReportFailedContent) {
    // The failure is set for the app-open format alone, so the interstitials loaded beside it can
    // still be shown.
    options().admob.appOpen.showFailure = sdk::ErrorConfig{0, "The app is in the background."};
    auto appOpen = load<AppOpenAd>();
    auto first = load<InterstitialAd>();
    auto second = load<InterstitialAd>();
    frames(1);
    watch(*appOpen->ad);
    appOpen->ad->Show();
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"failed: The app is in the background."});
    // A failed show uses up the ad as well, so a caller has to load a new one before trying again.
    EXPECT_FALSE(appOpen->ad->CanShowAd());

    journal.clear();
    first->ad->Show();
    // Only the second ad is watched. The first one's opened and impression events would otherwise
    // mix with the failure expected below.
    watch(*second->ad);
    second->ad->Show();
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"failed: Another ad is already being shown."});
    EXPECT_EQ(env->overlay().current()->content.id, first->ad->content().id);
}

TEST_F(AdmobTest, RewardsFollowWhatTheUserDoes) {
    struct Case {
        const char* name;
        UserAction::Kind kind;
        // Runs once framesOnScreen frames have passed. When it is null, an ad that is still
        // showing by then is closed by the loop.
        std::function<void(sdk::FullScreenOverlay&)> manual; // for Manual
        int framesOnScreen;
        bool rewarded;
    };
    // Complete earns the reward and Skip does not, though both act after 3 frames. For Manual the
    // time on screen decides: closing after 1 frame earns nothing, while closing after 5 * 60 + 2
    // = 302 frames, just over five seconds, does.
    const Case cases[] = {
        {"watched to the end", UserAction::Kind::Complete, nullptr, 3, true},
        {"skipped", UserAction::Kind::Skip, nullptr, 3, false},
        {"closed at once", UserAction::Kind::Manual, [](auto& o) { o.close(); }, 1, false},
        {"completed by the player", UserAction::Kind::Manual, [](auto& o) { o.complete(); }, 1,
         true},
        {"closed after the reward time", UserAction::Kind::Manual, nullptr, 5 * 60 + 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rewarded formats must behave alike, so each row runs once for either of them.
        for (AdFormat format : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
            Runtime local;
            sdk::SdkEnvironment localEnv(local);
            MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
            auto& cfg = format == AdFormat::Rewarded
                            ? localEnv.options().admob.rewarded
                            : localEnv.options().admob.rewardedInterstitial;
            // The simulated user acts three frames after the show, which matches the 3 frames on
            // screen in the Complete and Skip rows.
            cfg.user = {c.kind, {3, 0}};
            std::vector<std::string> events;
            std::shared_ptr<FullScreenAd> held;
            auto onReward = [&](Reward r) {
                events.push_back("reward " + std::to_string(static_cast<int>(r.Amount)) + " " +
                                 r.Type);
            };
            if (format == AdFormat::Rewarded)
                RewardedAd::Load("u", {}, [&](auto ad, auto) {
                    // Keeps the ad after the load callback returns. The callback also shows it
                    // right away, so a single frame is enough to load it and put it on the
                    // overlay.
                    held = ad;
                    ad->OnAdFullScreenContentClosed += [&] { events.push_back("closed"); };
                    ad->Show(onReward);
                });
            else
                RewardedInterstitialAd::Load("u", {}, [&](auto ad, auto) {
                    held = ad;
                    ad->OnAdFullScreenContentClosed += [&] { events.push_back("closed"); };
                    ad->Show(onReward);
                });
            HeadlessRunner r(local);
            r.frames(1);
            ASSERT_TRUE(localEnv.overlay().showing());
            EXPECT_TRUE(localEnv.overlay().current()->rewarded);
            r.frames(c.framesOnScreen);
            // Complete and Skip have already closed the overlay by now, so the fallback serves the
            // row that closes by hand after the reward time.
            if (c.manual)
                c.manual(localEnv.overlay());
            else if (localEnv.overlay().showing())
                localEnv.overlay().close();
            r.frames(2);
            EXPECT_FALSE(localEnv.overlay().showing());
            if (c.rewarded)
                EXPECT_EQ(events, (std::vector<std::string>{"reward 10 coins", "closed"}));
            else
                EXPECT_EQ(events, std::vector<std::string>{"closed"});
        }
    }
}

TEST_F(AdmobTest, WithoutTheMainThreadSwitchCallbacksRunOnWorkers) {
    // Undoes what the fixture's constructor switched on. From here on ad events arrive on worker
    // threads.
    MobileAds::SetRaiseAdEventsOnUnityMainThread(false);
    std::atomic<bool> loadedOffMain{false};
    std::atomic<bool> openedOffMain{false};
    std::shared_ptr<InterstitialAd> held;
    std::atomic<bool> loaded{false};
    InterstitialAd::Load("u", {}, [&](auto ad, auto) {
        // Only atomics are written directly from the worker. The shared pointer is left to the
        // main thread.
        loadedOffMain = std::this_thread::get_id() != mainThread;
        // Hand the ad over to the main thread, as the game must.
        MobileAdsEventExecutor::ExecuteInUpdate([&, ad] {
            held = ad;
            // Attached before Show, so that the opened event cannot be missed.
            held->OnAdFullScreenContentOpened +=
                [&] { openedOffMain = std::this_thread::get_id() != mainThread; };
            held->Show();
        });
        loaded = true;
    });
    // These frames cover the whole chain: the answer on a worker, the hand-over to the main
    // thread, the show made there and its opened event.
    frames(4);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(loadedOffMain);
    EXPECT_TRUE(openedOffMain);
}

TEST_F(AdmobTest, TheSimulatedUserClosesAfterTheConfiguredTime) {
    // Zero frames and 2.0 seconds, counted from the show and not from the load. That is about 120
    // frames, so the overlay is still up after 119 and gone after 121.
    options().admob.interstitial.user = {UserAction::Kind::Complete, {0, 2.0}};
    auto l = load<InterstitialAd>();
    frames(1);
    watch(*l->ad);
    l->ad->Show();
    frames(119);
    EXPECT_TRUE(env->overlay().showing());
    frames(2);
    EXPECT_FALSE(env->overlay().showing());
    // The overlay empties first and the closed event follows an update later, hence one more
    // frame.
    frames(1);
    EXPECT_EQ(journal.back(), "closed");
}

} // namespace
} // namespace berm::testing
