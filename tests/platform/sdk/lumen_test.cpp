// The second network: initialisation, placements with their listeners, the
// completion state of a shown placement, and the banner.
#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::lumen;
using sdk::UserAction;

// The listener turns every callback of the network into one line of text, and the tests compare
// whole lists of lines, so a missing, extra or misplaced callback fails. Calls follow the order
// the network needs: initialise, load, show, with frames run in between to deliver the callbacks.
// How a show ends is decided either by a configured user action or by the test acting on the
// overlay. The banner reports through callbacks of its own, which are recorded in the same way.
class Listener : public ILumenAdsInitializationListener,
                 public ILumenAdsLoadListener,
                 public ILumenAdsShowListener {
public:
    std::vector<std::string> lines;
    void OnInitializationComplete() override { lines.push_back("init complete"); }
    void OnInitializationFailed(LumenAdsInitializationError e, const std::string& m) override {
        lines.push_back(std::string("init failed ") + errorName(e) + " " + m);
    }
    void OnLumenAdsAdLoaded(const std::string& id) override { lines.push_back("loaded " + id); }
    void OnLumenAdsFailedToLoad(const std::string& id, LumenAdsLoadError e,
                                const std::string&) override {
        lines.push_back("load failed " + id + " " + errorName(e));
    }
    void OnLumenAdsShowFailure(const std::string& id, LumenAdsShowError e,
                               const std::string&) override {
        lines.push_back("show failed " + id + " " + errorName(e));
    }
    void OnLumenAdsShowStart(const std::string& id) override { lines.push_back("start " + id); }
    void OnLumenAdsShowClick(const std::string& id) override { lines.push_back("click " + id); }
    void OnLumenAdsShowComplete(const std::string& id, LumenAdsShowCompletionState s) override {
        lines.push_back("complete " + id + " " + stateName(s));
    }
};

class LumenTest : public SdkTest {
protected:
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Brings the network up and clears the lines, so that expected lists start with the test's own
    // calls. Tests call it themselves because one of them first needs the network uninitialised.
    void init() {
        LumenAds::Initialize("game-1", false, listener);
        frames(1);
        listener->lines.clear();
    }
};

TEST_F(LumenTest, InitialisationOutcomes) {
    struct Case {
        const char* name;
        std::function<void(sdk::LumenConfig&)> setup;
        std::string gameId;
        const char* line;
    };
    const Case cases[] = {
        {"ok", [](auto&) {}, "game-1", "init complete"},
        {"empty game id", [](auto&) {}, "", "init failed INVALID_ARGUMENT The game ID is empty."},
        {"configured error",
         [](auto& c) {
             // Code 3 comes back to the listener under the name AD_BLOCKER_DETECTED, together with
             // the configured message.
             c.initError = sdk::ErrorConfig{3, "blocked"};
         },
         "game-1", "init failed AD_BLOCKER_DETECTED blocked"},
        {"unsupported", [](auto& c) { c.supported = false; }, "game-1",
         "init failed INTERNAL_ERROR Lumen Ads is not supported on this platform."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        // Each case gets a fresh environment, as a network initialised in one case would change
        // the next. The setup must run before Initialize.
        sdk::SdkEnvironment localEnv(local);
        c.setup(localEnv.options().lumen);
        auto l = std::make_shared<Listener>();
        LumenAds::Initialize(c.gameId, false, l);
        LumenAds::Initialize(c.gameId, false, l); // ignored while under way
        HeadlessRunner(local).frames(2);
        EXPECT_EQ(l->lines, std::vector<std::string>{c.line});
        EXPECT_EQ(LumenAds::isInitialized(), std::string(c.line) == "init complete");
    }
}

TEST_F(LumenTest, APlacementLoadsShowsOnceAndReportsHowItEnded) {
    // Not initialised yet: the load fails through the listener and does not wait for a later
    // Initialize.
    LumenAds::Load("video", listener);
    frames(1);
    EXPECT_EQ(listener->lines, std::vector<std::string>{"load failed video INITIALIZE_FAILED"});

    init();
    // Web pages: a followed card stays on screen (one leading into the game closes).
    env->inventory().setAds({{"web", "News", "", "", "https://berm.example/news", "Read", "Berm"}});
    // Only "video" gets a user who skips after two frames. "inter" keeps the general placement
    // settings, so the test itself clicks and completes it below.
    options().lumen.placements["video"].user = {UserAction::Kind::Skip, {2, 0}};
    LumenAds::Load("video", listener);
    LumenAds::Load("inter", listener);
    frames(1);
    EXPECT_TRUE(env->lumen().placementLoaded("video"));
    LumenAds::Show("video", listener);
    const sdk::ShownAd* shown = env->overlay().current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->network, "Lumen Ads");
    EXPECT_EQ(shown->unitId, "video");
    EXPECT_FALSE(env->lumen().placementLoaded("video")) << "a shown placement is used up";
    // Four frames leave room for the skip, due after two, and for its callback to arrive.
    frames(4);
    // Skipping does not give the placement back: without a new load it is not ready.
    LumenAds::Show("video", listener);
    frames(1);
    EXPECT_EQ(listener->lines,
              (std::vector<std::string>{"loaded video", "loaded inter", "start video",
                                        "complete video SKIPPED", "show failed video NOT_READY"}));

    listener->lines.clear();
    LumenAds::Show("inter", listener);
    // The click leaves the card open, so there is still an ad to complete and both lines appear.
    env->overlay().click();
    env->overlay().complete();
    frames(1);
    EXPECT_EQ(listener->lines,
              (std::vector<std::string>{"start inter", "click inter", "complete inter COMPLETED"}));
}

TEST_F(LumenTest, LoadFailuresBusyOverlayAndGoneListeners) {
    init();
    // This is the setting shared by placements without an entry of their own, so it applies to
    // whichever id is loaded.
    options().lumen.placement.fill = false;
    LumenAds::Load("inter", listener);
    frames(1);
    EXPECT_EQ(listener->lines, std::vector<std::string>{"load failed inter NO_FILL"});

    options().lumen.placement.fill = true;
    LumenAds::Load("a", listener);
    LumenAds::Load("b", listener);
    frames(1);
    LumenAds::Show("a", listener);
    // "a" still holds the overlay, so "b" is refused. The refusal does not use it up, as the check
    // below shows.
    LumenAds::Show("b", listener);
    frames(1);
    EXPECT_EQ(listener->lines.back(), "show failed b ALREADY_SHOWING");
    EXPECT_TRUE(env->lumen().placementLoaded("b"));

    // A listener that is gone hears nothing, and nothing breaks.
    std::weak_ptr<Listener> weak = listener;
    // Drops the last owner while "a" is still on screen, so both the end of that show and the load
    // of "c" have no one to report to.
    listener.reset();
    env->overlay().close();
    LumenAds::Load("c", weak);
    frames(2);
    // Would fail if the network held on to a listener through a strong reference.
    EXPECT_TRUE(weak.expired());
}

TEST_F(LumenTest, TheBannerLoadsShowsAndHides) {
    init();
    std::vector<std::string> lines;
    LumenAds::Banner::SetPosition(BannerPosition::TOP_LEFT);
    LumenAds::Banner::Load("banner",
                           {[&] { lines.push_back("loaded"); },
                            [&](const std::string& m) { lines.push_back("error " + m); }});
    frames(1);
    EXPECT_TRUE(LumenAds::Banner::isLoaded());
    // The callbacks are passed in the order clicked, hidden, shown, but they fire as shown,
    // clicked, hidden.
    LumenAds::Banner::Show("banner",
                           {[&] { lines.push_back("clicked"); }, [&] { lines.push_back("hidden"); },
                            [&] { lines.push_back("shown"); }});
    EXPECT_TRUE(env->lumen().bannerOnScreen());
    EXPECT_EQ(env->lumen().banner().position, BannerPosition::TOP_LEFT);
    env->lumen().clickBanner();
    LumenAds::Banner::Hide();
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"loaded", "shown", "clicked", "hidden"}));
    EXPECT_TRUE(LumenAds::Banner::isLoaded()) << "hiding keeps the banner";
    // The one click on the banner opened one page; showing and hiding opened none.
    EXPECT_EQ(rt.app().openedUrls.size(), 1u);

    // The banner is still loaded from before. A new load that finds no fill must clear that state,
    // not leave the old banner usable.
    options().lumen.banner.fill = false;
    LumenAds::Banner::Load("banner",
                           {nullptr, [&](const std::string& m) { lines.push_back("error " + m); }});
    frames(1);
    EXPECT_EQ(lines.back(), "error No fill for placement banner.");
    EXPECT_FALSE(LumenAds::Banner::isLoaded());
}

} // namespace
} // namespace berm::testing
