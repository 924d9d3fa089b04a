// Splash, loading screens, fader, direction marker, single instances and the
// log switch, on small scenes registered in each test.
#include <gtest/gtest.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "screens/direction_helper.hpp"
#include "screens/disable_logs.hpp"
#include "screens/fader.hpp"
#include "screens/laoding_scene.hpp"
#include "screens/loading_manager.hpp"
#include "screens/splash_manager.hpp"

using namespace berm;
using Morvane::AdManager;

namespace {

// Runs small scenes frame by frame to check scene changes, fades, the direction marker, single
// instances, log silencing and banner rules. Game registers four scenes with build indexes 0 to 3,
// and the first two call firstScene and menuScene. A test must assign those functions before
// loading the scene, because they run during the load. Time then advances through run, and the
// outcome is read from the active scene name, component state or the captured log.
struct Game {
    Runtime runtime;
    HeadlessRunner run{runtime};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::function<void(Runtime&)> firstScene = [](Runtime&) {};
    std::function<void(Runtime&)> menuScene = [](Runtime&) {};

    Game() {
        runtime.log().addSink(log);
        // The lambda captures this and looks up firstScene at load time, so a test can replace the
        // function after construction. It also ties the registration to this object, which must
        // stay where it is.
        runtime.registerScene("First", 0, [this](Runtime& r) { firstScene(r); });
        runtime.registerScene("startMenu", 1, [this](Runtime& r) { menuScene(r); });
        runtime.registerScene("Race", 2, [](Runtime& r) { r.createObject("race ground"); });
        runtime.registerScene("Garage", 3, [](Runtime&) {});
    }
    AdManager& addAdManager() {
        auto& ads = runtime.createObject("AdManager").addComponent<AdManager>();
        ads.Year = 2020; // released: the rectangle banner may show
        return ads;
    }
};

// A loading object as the menus use it: inactive until a button activates it.
template <class Loader> Loader& addLoadingObject(Runtime& r, int sceneIndex) {
    // The object is returned inactive so that a caller can still set the wait and the bars before
    // activating it.
    auto& object = r.createObject("loading");
    auto& loader = object.addComponent<Loader>();
    loader.LoadingSceneIndex = sceneIndex;
    object.setActive(false);
    return loader;
}

// Reads state in the late step, after the frame's sequences and before a scene switch.
struct LateProbe : Behaviour {
    // Must be set before the next frame: calling an empty std::function throws.
    std::function<void()> late;
    void LateUpdate() override { late(); }
};

} // namespace

TEST(SplashManager, LoadsTheMainMenuAfterFourSeconds) {
    Game g;
    g.firstScene = [](Runtime& r) { r.createObject("splash").addComponent<SplashManager>(); };
    g.runtime.loadSceneNow("First");
    // The two checks at 3.9 s and 4.1 s bracket the four-second wait, leaving room for frame
    // rounding.
    g.run.seconds(3.9);
    EXPECT_EQ(g.runtime.activeSceneName(), "First");
    g.run.seconds(0.2);
    EXPECT_EQ(g.runtime.activeSceneName(), "startMenu");
}

TEST(LoadingManager, OutsideTheFirstSceneSwitchesAfterItsWaitWithFullBars) {
    Game g;
    Ref<Image> bar;
    LoadingManager* loader = nullptr;
    g.menuScene = [&](Runtime& r) {
        loader = &addLoadingObject<LoadingManager>(r, 2);
        loader->wait = 2;
        auto& image = r.createObject("bar", &loader->transform()).addComponent<Image>();
        // The bar starts empty, so a full bar at the end must come from the loader.
        image.setFillAmount(0);
        bar = image.ref<Image>();
        loader->LoadingBars = {bar, Ref<Image>()}; // an empty slot is skipped
    };
    g.runtime.loadSceneNow("startMenu");
    g.run.frames(1);
    loader->gameObject().setActive(true);
    float lastFill = 0;
    double switchedAt = -1;
    // The fill is read before each frame because the bar goes away with its scene; lastFill
    // therefore holds the value from just before the switch. The limit of 600 frames, about 10 s,
    // ends the loop if no switch comes.
    for (int frame = 0; frame < 600 && switchedAt < 0; ++frame) {
        if (bar)
            lastFill = bar->fillAmount();
        g.run.frames(1);
        if (g.runtime.activeSceneName() == "Race")
            switchedAt = g.runtime.time().unscaledTime();
    }
    // The wait of 2 s starts after the one frame that ran before the loader was activated, hence
    // the extra 1/60 s.
    EXPECT_NEAR(switchedAt, 2.0 + 1.0 / 60, 0.1);
    EXPECT_NEAR(lastFill, 1.0f, 1e-3f);
}

TEST(LoadingManager, InTheFirstSceneNeverSwitchesAndAsksForAnInterstitialEveryTenSeconds) {
    Game g;
    AdManager* ads = nullptr;
    g.firstScene = [&](Runtime& r) {
        ads = &g.addAdManager();
        // The loader has a valid target, index 2, so staying in the first scene is the loader's
        // own choice and not a failed load.
        addLoadingObject<LoadingManager>(r, 2).gameObject().setActive(true);
    };
    g.runtime.loadSceneNow("First");
    // Times are measured from the start, and the loop runs just the difference. The pairs bracket
    // requests at about 3, 13 and 23 s: none at 2.9, one at 3.2, still one at 12.9, two at 13.3.
    const std::pair<double, int> checks[] = {{2.9, 0}, {3.2, 1}, {12.9, 1}, {13.3, 2}, {23.4, 3}};
    double now = 0;
    for (auto [at, requests] : checks) {
        g.run.seconds(at - now);
        now = at;
        EXPECT_EQ(ads->interstitialRequests(), requests) << "at " << at << " s";
    }
    EXPECT_EQ(g.runtime.activeSceneName(), "First");
    EXPECT_TRUE(ads->isShowingBanner);
}

TEST(LoadingManager, AnUnknownSceneIndexIsLoggedAndNothingHappens) {
    Game g;
    g.menuScene = [](Runtime& r) {
        // Index 42 lies outside the registered 0 to 3. Three seconds of running leave ample time
        // after the 1 s wait for the attempt to be made.
        auto& loader = addLoadingObject<LoadingManager>(r, 42);
        loader.wait = 1;
        loader.gameObject().setActive(true);
    };
    g.runtime.loadSceneNow("startMenu");
    g.run.seconds(3);
    EXPECT_EQ(g.runtime.activeSceneName(), "startMenu");
    EXPECT_TRUE(g.log->contains("build index 42"));
}

TEST(laodingScene, SwitchesAsSoonAsTheLoadIsReadyWithItsBarFull) {
    Game g;
    Ref<Image> bar;
    g.menuScene = [&](Runtime& r) {
        auto& loader = addLoadingObject<laodingScene>(r, 2);
        auto& image = r.createObject("bar").addComponent<Image>();
        image.setFillAmount(0);
        bar = image.ref<Image>();
        loader._LoadingBar = bar;
        loader.gameObject().setActive(true);
    };
    g.runtime.loadSceneNow("startMenu");
    float lastFill = 0;
    auto& probe = g.runtime.createObject("probe").addComponent<LateProbe>();
    // Sampling in the late step catches the bar after the loader has moved it but before the scene
    // goes. Once the bar is gone, the last value is kept instead of reading through an empty
    // reference.
    probe.late = [&] { lastFill = bar ? bar->fillAmount() : lastFill; };
    int frames = 0;
    // The cap of 60 frames prevents an endless loop, while the later check for fewer than 10 shows
    // that no fixed wait is added.
    while (g.runtime.activeSceneName() == "startMenu" && frames < 60) {
        g.run.frames(1);
        ++frames;
    }
    EXPECT_EQ(g.runtime.activeSceneName(), "Race");
    EXPECT_LT(frames, 10);
    EXPECT_FLOAT_EQ(lastFill, 1.0f);
    EXPECT_TRUE(g.log->contains("Code over Loading"));
    EXPECT_TRUE(g.log->contains("No error over"));
}

TEST(Fader, FadesInScaledTimeAndZeroLengthsEndAtOnce) {
    Game g;
    g.runtime.loadSceneNow("startMenu");
    auto& cover = g.runtime.createObject("cover").addComponent<Image>();
    auto& fader = g.runtime.createObject("fader").addComponent<Fader>();
    fader.fadeImage = cover.ref<Image>();
    g.run.frames(1);
    EXPECT_EQ(Fader::_instance.get(), &fader);

    fader.FadeIn(0);
    g.run.frames(1);
    EXPECT_FALSE(cover.enabled());

    fader.FadeOut(0);
    g.run.frames(1);
    EXPECT_TRUE(cover.enabled());
    EXPECT_FLOAT_EQ(cover.color.a, 0.0f);

    // Alpha follows elapsed time: about 0.5 after half of a one-second fade. The total of 1.1 s
    // runs past the end, and alpha must stop at exactly 1.
    fader.FadeOut(1);
    g.run.seconds(0.5);
    EXPECT_NEAR(cover.color.a, 0.5f, 0.05f);
    g.run.seconds(0.6);
    EXPECT_FLOAT_EQ(cover.color.a, 1.0f);

    // The fade is asked for while time stands still, so two seconds leave alpha at 1. It is held
    // back, not dropped: once the scale is 1 again, 1.1 s complete it and switch the cover off.
    g.runtime.time().setTimeScale(0);
    fader.FadeIn(1);
    const float started = cover.color.a;
    g.run.seconds(2);
    EXPECT_FLOAT_EQ(cover.color.a, started); // paused: no fading
    g.runtime.time().setTimeScale(1);
    g.run.seconds(1.1);
    EXPECT_FLOAT_EQ(cover.color.a, 0.0f);
    EXPECT_FALSE(cover.enabled());
}

TEST(Helper, PointsAtTheParkPlaceUntilCloseThenHidesForGood) {
    Game g;
    g.runtime.loadSceneNow("Race");
    auto& park = g.runtime.createObject("park");
    park.setTag("ParkPlace");
    park.transform().setPosition({0, 0, 10});
    auto& marker = g.runtime.createObject("marker");
    auto& helper = marker.addComponent<Helper>();
    helper.DistanceToHide = 3;
    auto& mesh = g.runtime.createObject("arrow", &marker.transform()).addComponent<MeshRenderer>();
    // The marker starts about 14.1 from the park place, well beyond the hiding distance of 3. The
    // direction (-10, 0, 10) divided by 14.14 gives the expected -0.7071 and 0.7071.
    marker.transform().setPosition({10, 0, 0});
    g.run.frames(4);
    ASSERT_TRUE(helper.Started);
    EXPECT_EQ(helper.Target.get(), &park);
    // Facing the park place: forward points from (10,0,0) to (0,0,10).
    Vec3 forward = marker.transform().forward();
    EXPECT_NEAR(forward.x, -0.7071f, 1e-3);
    EXPECT_NEAR(forward.z, 0.7071f, 1e-3);
    EXPECT_TRUE(mesh.enabled());

    // Here the distance is 2, under the limit of 3, so the arrow hides. The move to (50, 0, 0)
    // then puts it about 51 away, and it must stay hidden.
    marker.transform().setPosition({0, 0, 8});
    g.run.frames(1);
    EXPECT_FALSE(mesh.enabled());
    marker.transform().setPosition({50, 0, 0});
    g.run.frames(1);
    EXPECT_FALSE(mesh.enabled());
}

TEST(Helper, RemovesItselfInTheGarage) {
    Game g;
    g.runtime.loadSceneNow("Garage");
    auto& marker = g.runtime.createObject("marker");
    marker.addComponent<Helper>();
    // A handle is taken because the plain reference to marker must not be used once the object has
    // removed itself.
    auto handle = marker.ref();
    g.run.frames(2);
    EXPECT_TRUE(handle.empty());
}

TEST(Singleton, TheFirstInstanceSurvivesSceneLoadsAndLaterCopiesAreRemoved) {
    Game g;
    g.firstScene = [&](Runtime&) { g.addAdManager(); };
    g.menuScene = [&](Runtime&) { g.addAdManager(); };
    g.runtime.loadSceneNow("First");
    AdManager* first = AdManager::Instance(g.runtime);
    ASSERT_NE(first, nullptr);
    // Unlike loadSceneNow, this call is followed by frames before the active scene is checked, so
    // that the switch can take place.
    g.runtime.LoadScene("startMenu");
    g.run.frames(2);
    EXPECT_EQ(g.runtime.activeSceneName(), "startMenu");
    EXPECT_EQ(AdManager::Instance(g.runtime), first);
    // The ad manager replaces the base's creation step, so its menu copy stays;
    // a plain single-instance component removes its copies.
    struct Music : Singleton<Music> {};
    g.runtime.createObject("music").addComponent<Music>();
    g.runtime.createObject("music copy").addComponent<Music>();
    g.run.frames(1);
    EXPECT_EQ(g.runtime.findObjectsOfType<Music>(true).size(), 1u);
    EXPECT_EQ(g.runtime.find("music copy"), nullptr);
}

TEST(DisableLogs, SilencesEveryLineFromItsFirstFrameOn) {
    Game g;
    g.runtime.loadSceneNow("Race");
    g.runtime.createObject("logs").addComponent<DisableLogs>();
    // The component acts from its first frame, so this frame must run before the line is logged.
    g.run.frames(1);
    g.runtime.log().info("after the switch");
    EXPECT_FALSE(g.log->contains("after the switch"));
}

TEST(AdManager, RemoveAdsAndTheReleaseDateGuardTheBanners) {
    struct Case {
        int removeAds;
        int year;
        bool banner, rect;
    };
    // A past year allows the rectangle and a far future one holds back the rectangle alone. With
    // REMOVE_ADS at 1 both stay hidden, whatever the year.
    const Case cases[] = {{0, 2020, true, true}, {0, 2999, true, false}, {1, 2020, false, false}};
    for (const auto& c : cases) {
        Game g;
        // Set before the ad manager exists, so it cannot have seen another value.
        g.runtime.prefs().SetInt("REMOVE_ADS", c.removeAds);
        g.runtime.loadSceneNow("First");
        auto& ads = g.addAdManager();
        ads.Year = c.year;
        ads.ShowBanner();
        ads.ShowAdmobBannerRectangle();
        EXPECT_EQ(ads.isShowingBanner, c.banner) << c.removeAds << " " << c.year;
        EXPECT_EQ(ads.isShowingBannerRect, c.rect) << c.removeAds << " " << c.year;
    }
}
