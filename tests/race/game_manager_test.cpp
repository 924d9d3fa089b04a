// The race controller on a small race scene built here: the starting grid and
// the start lights, pause and the ways out, the end of a race with its rewards
// and unlocks, the time-up and knock-out panels, and the mended faults.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/saturating.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_championshipposirionmanager.hpp"
#include "race/vkt_count_down.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/loading_manager.hpp"
#include "screens/setting_controller.hpp"

using namespace berm;
using Morvane::AdManager;

namespace {

// Scene index under which the race is registered; the menu takes 1. The sound controller's
// GamePlaye_index and the restart loader's LoadingSceneIndex use the same constant, so the race
// music and a restart both depend on it matching the registration.
constexpr int kRaceScene = 2;

// Choices a test makes before the scene is built. The tests use designated initialisers, which
// must follow declaration order, so a reordered field stops them compiling. The defaults give game
// mode 0 on the first level with no special mode.
struct Modes {
    int gameMode = 0;
    bool stunt = false;
    bool champ = false;
    bool league = false;
    // Counted from 0, so level 4 is shown to the player as "5". Unlike the other four it goes into
    // a static of VKT_PlayerPositionManager, not into the preferences.
    int level = 0;
};

// A race scene: the controller with every panel it shows, a wallet, the bike
// switch with the chosen bike, standings (switched off: tests fill the
// order), a start rig with the light countdown for each of three levels, and
// the ad and audio managers that outlive scenes.
struct Race {
    // Must stay the first member: run is initialised from it, and members are destroyed in reverse
    // order, so the runtime outlives everything declared after it.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    // Rewards indexed by level, copied into the controller on each build: level 4 pays 300 and
    // level 9 pays 1000. A test that assigns gm->levelCash changes the current controller only,
    // and a reload brings this table back.
    std::vector<int> levelCash{100, 150, 200, 250, 300, 350, 400, 450, 500, 1000};
    int howManyLevels = 10;
    // Read inside build, so setting it has no effect until the race scene is loaded again.
    bool realRestartLoader = false;

    // The ad and sound managers are set once in the constructor. The pointers that follow are
    // refilled by each build, so one copied before a reload refers to an object of the old scene.
    AdManager* ads = nullptr;
    SettingController* sound = nullptr;
    Data_Store* wallet = nullptr;
    VKT_TruckSwitchManager* bikes = nullptr;
    SCPSManager* standings = nullptr;
    VKT_GameManager* gm = nullptr;
    GameObject* bike = nullptr;
    std::vector<GameObject*> opponents;
    std::vector<GameObject*> rigs;
    std::vector<Text*> names, bikeNames;
    GameObject *pause = nullptr, *failedMenu = nullptr, *completeMenu = nullptr, *timesUp = nullptr,
               *champMenu = nullptr, *grid = nullptr, *nextBtn = nullptr, *controls = nullptr,
               *toMenu = nullptr, *restart = nullptr, *nextLevel = nullptr, *champLoading = nullptr,
               *cashPanel = nullptr, *claim = nullptr, *levelUpBtns = nullptr;
    Text *resetsLeft = nullptr, *levelNumber = nullptr, *levelCashText = nullptr,
         *totalCashText = nullptr, *failText = nullptr;
    Image* title = nullptr;
    StarEffects* stars = nullptr;
    Canvas* canvas = nullptr;
    // Made once with the fixture and not per scene, so tests can compare the title's sprite with
    // these handles to see which picture was chosen.
    SpriteHandle timeoutSprite = makeSprite("TIMEOUT", {256, 64});
    SpriteHandle knockoutSprite = makeSprite("KNOCKOUT", {256, 64});

    // Writes preferences and statics first, then builds the lasting managers, then loads the race.
    // The order matters because the controller already uses the level while it is created: the
    // stunt test reads the level number before any frame has run.
    explicit Race(Modes m = {}) {
        rt.log().addSink(log);
        auto& prefs = rt.prefs();
        prefs.SetInt(PrefKeys::GameMode, m.gameMode);
        prefs.SetInt(PrefKeys::StuntMode, m.stunt ? 1 : 0);
        prefs.SetInt(PrefKeys::Champ, m.champ ? 1 : 0);
        prefs.SetInt(PrefKeys::International, m.league ? 1 : 0);
        // These are statics shared by the whole process, so a value left by an earlier Race would
        // carry over into this one unless it is set again here.
        VKT_PlayerPositionManager::currentLevel = m.level;
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        VKT_TimeManager::isTimerPaused = true;
        VKT_TimeManager::maxTime = 0;

        {
            // The block closes the build scope once both managers have their fields, and before
            // loadSceneNow creates the race that uses them.
            Runtime::BuildScope build(rt);
            ads = &rt.createObject("AdManager").addComponent<AdManager>();
            ads->Year = 2020; // released: the rectangle banner may show
            auto& audio = rt.createObject("Audio");
            auto& music = audio.addComponent<AudioSource>();
            music.playOnAwake = false;
            auto& effects =
                rt.createObject("Effects", &audio.transform()).addComponent<AudioSource>();
            // Added after both audio sources exist, so its references can be filled at once. The
            // clips are named "menu" and "race" so that a test can tell by name which one is set.
            sound = &audio.addComponent<SettingController>();
            sound->BGMusic = music.ref<AudioSource>();
            sound->OnButtonPressSource = effects.ref<AudioSource>();
            sound->MainManueClip = makeAudioClip("menu", 60);
            sound->GamePlayClip = makeAudioClip("race", 60);
            sound->GamePlaye_index = kRaceScene;
        }
        rt.registerScene("Menu", 1, [](Runtime& r) { r.createObject("menu ground"); });
        // Runs on each load of the race, including a reload in the middle of a test. It captures
        // this, so the fixture must stay at the same address while the runtime may load scenes;
        // the modes are captured by value.
        rt.registerScene("Race", kRaceScene, [this, m](Runtime& r) { build(r, m); });
        rt.loadSceneNow("Race");
    }

    // Panels start switched off unless asked otherwise, so a test that later finds one active
    // knows something switched it on.
    GameObject& panel(Runtime& r, const char* name, bool active = false) {
        auto& o = r.createObject(name);
        o.setActive(active);
        return o;
    }
    Text& text(Runtime& r, const char* name) { return r.createObject(name).addComponent<Text>(); }

    // Creates the whole race scene and points the fixture at the new objects. It writes no
    // preferences, so a test can change them after construction, load "Race" again and have the
    // new scene start from the changed values.
    void build(Runtime& r, const Modes& m) {
        // The lists are appended to below. Without clearing, a second load would leave pointers to
        // the old scene's objects at the front, and indexes such as rigs[1] would reach the wrong
        // scene.
        names.clear();
        bikeNames.clear();
        opponents.clear();
        rigs.clear();
        wallet = &r.createObject("Wallet").addComponent<Data_Store>();
        // Starts inactive, so the tests can see when the controller brings the bike out: after the
        // start button in racing modes, by the first frame in stunt levels.
        bike = &panel(r, "BMX_Red");
        bike->setTag("Player");
        auto& reset = bike->addComponent<BMX_Reset>();
        auto& holder = r.createObject("PlayerHolder");
        r.createObject("bike 0 root", &holder.transform());
        reset.PlayerHolder = holder.ref();
        bikes = &r.createObject("TruckSwitch").addComponent<VKT_TruckSwitchManager>();
        bikes->currentCycle = bike->ref();
        auto& safePoint = r.createObject("safe point");
        safePoint.transform().setPosition({5, 0, 5});
        reset.ClosestPoint = safePoint.transform().ref();

        auto& standingsObject = r.createObject(SCPSManager::kObjectName);
        standings = &standingsObject.addComponent<SCPSManager>();
        standings->setEnabled(false);

        gm = &r.createObject("GameManager").addComponent<VKT_GameManager>();
        // The inner assignment keeps a raw pointer for the test, and ref() gives the controller
        // its reference to the same object. The lines below repeat this pattern.
        gm->pauseMenu = (pause = &panel(r, "pauseMenu"))->ref();
        gm->levelFailedMenu = (failedMenu = &panel(r, "levelFailedMenu"))->ref();
        gm->levelCompleteMenu = (completeMenu = &panel(r, "levelCompleteMenu"))->ref();
        gm->timesUp = (timesUp = &panel(r, "timesUp"))->ref();
        champMenu = &panel(r, "Championmenu");
        gm->Championmenu = champMenu->ref();
        gm->StartingGridpanal = (grid = &panel(r, "StartingGrid"))->ref();
        gm->nextBtn = (nextBtn = &panel(r, "nextBtn"))->ref();
        gm->howManyLevels = howManyLevels;
        gm->BackToMainLoadig = (toMenu = &panel(r, "BackToMainLoading"))->ref();
        restart = &panel(r, "LoadingRestart");
        // Otherwise the restart panel is a plain object that merely becomes active, which leaves
        // the scene in place for a test to inspect. With the loader it reloads the race, after a
        // wait set to half a second.
        if (realRestartLoader) {
            restart->addComponent<LoadingManager>().LoadingSceneIndex = kRaceScene;
            restart->getComponent<LoadingManager>()->wait = 0.5f;
        }
        gm->LoadingPanelRESTART = restart->ref();
        gm->LoadinNextlevel = (nextLevel = &panel(r, "LoadingNextLevel"))->ref();
        gm->championshiploading = (champLoading = &panel(r, "ChampionshipLoading"))->ref();
        gm->_TruckSwitchmanager = bikes->ref<VKT_TruckSwitchManager>();
        // The one panel that starts active, so that hiding the controls can be observed.
        gm->playercontrols = (controls = &panel(r, "PlayerControls", true))->ref();
        gm->TIMEOUT = timeoutSprite;
        gm->KNOCKOUT = knockoutSprite;
        // Left without a sprite, which is why a way out that does not touch the title is expected
        // to show nullptr.
        title = &r.createObject("Title").addComponent<Image>();
        gm->TITTLE = title->ref<Image>();
        failText = &text(r, "FailText");
        gm->failtexes = failText->ref<Text>();
        gm->_positionmanager = standings->ref<SCPSManager>();
        gm->levelCash = levelCash;
        gm->Level_Cash = (levelCashText = &text(r, "LevelCash"))->ref<Text>();
        gm->Total_Cash = (totalCashText = &text(r, "TotalCash"))->ref<Text>();
        gm->CashPanel = (cashPanel = &panel(r, "CashPanel"))->ref();
        gm->ClaimBtn = (claim = &panel(r, "ClaimBtn"))->ref();
        gm->LevelUpBtns = (levelUpBtns = &panel(r, "LevelUpBtns"))->ref();
        gm->LevelNumber = (levelNumber = &text(r, "LevelNumber"))->ref<Text>();
        gm->ResetCount_Txt = (resetsLeft = &text(r, "ResetCount"))->ref<Text>();
        auto& starObject = r.createObject("Stars");
        stars = &starObject.addComponent<StarEffects>();
        starObject.setActive(false);
        gm->starEffects = stars->ref<StarEffects>();
        // Three different numbers, so that values copied to the wrong field of the star effects
        // would be noticed.
        gm->currentStarImage = 2;
        gm->currentStarFx = 1;
        gm->currentBgFx = 3;
        canvas = &r.createObject("Canvas").addComponent<Canvas>();
        // Differs from the overlay mode that a stunt level is expected to switch to, so the change
        // can be seen.
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        gm->mainCanvas = canvas->ref<Canvas>();
        auto& vfx = r.createObject("VfxCamera");
        gm->vfxCamera = vfx.addComponent<Camera>().ref<Camera>();
        vfx.setActive(false);

        // One start rig per level, each with its light countdown.
        for (int level = 0; level < 3; ++level) {
            // The rig is inactive while its Lights child is active in itself, so the countdown
            // waits until the controller activates the rig. Only levels 0 to 2 have one; the tests
            // with higher or negative levels rely on that gap.
            auto& rig = panel(r, fmt::format("StartRig{}", level).c_str());
            auto& lights = r.createObject("Lights", &rig.transform());
            auto& countdown = lights.addComponent<VKT_CountDown>();
            countdown.Usercontroles = controls->ref();
            rigs.push_back(&rig);
            gm->allStartingCameras.push_back(rig.ref());
        }

        // Left empty here and expected to hold the bike after the first frame. The riders follow
        // in slots 1 to 3, so slot i belongs to the object named Rider i.
        gm->allplayers.push_back(Ref<GameObject>()); // slot 0: the player's bike
        for (int i = 1; i <= 3; ++i) {
            auto& o = r.createObject(fmt::format("Rider{}", i));
            o.setTag(fmt::format("Opponent_{}", i));
            opponents.push_back(&o);
            gm->allplayers.push_back(o.ref());
        }
        for (int i = 0; i < 4; ++i) {
            names.push_back(&text(r, "PlayerName"));
            // The dash marks a row nobody has written to, which lets a test tell a skipped row
            // from a filled one.
            names.back()->text = "-";
            gm->playernames.push_back(names.back()->ref<Text>());
            bikeNames.push_back(&text(r, "BikeName"));
            bikeNames.back()->text = "-";
            gm->vichelename.push_back(bikeNames.back()->ref<Text>());
        }
        (void)m;
    }

    PreferenceStore& prefs() { return rt.prefs(); }
    void frames(int n = 1) { run.frames(n); }

    // The finishing order: the player, then the three riders.
    void standingsOrder(int playerPlace, std::vector<int> riderPlaces) {
        // Places count from 1, and 0 stands for a car that is not tracked. riderPlaces is indexed
        // once per opponent without a bounds check, so callers must pass at least three values.
        CarList cars;
        Car player;
        player.Player = true;
        player.Name = "You";
        player.CarTransform = bike->transform().ref();
        player.newposition = playerPlace;
        cars.push_back(player);
        for (size_t i = 0; i < opponents.size(); ++i) {
            Car c;
            // The car's name differs from its object's name, Rider1 and so on, so a test can tell
            // which of the two a panel displays. The transform is what ties the entry to the
            // object.
            c.Name = fmt::format("Rival {}", i + 1);
            c.CarTransform = opponents[i]->transform().ref();
            c.newposition = riderPlaces[i];
            cars.push_back(c);
        }
        // Both lists get the same cars, so the order seen does not depend on which list is read.
        standings->Cars = cars;
        standings->SavedList = cars;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Scene start and the start button.

TEST(RaceStart, CreationShowsTheGridAndTheFirstFrameHoldsTheClockAndAsksForAds) {
    Race race({.gameMode = 3, .level = 1});
    // Checked before any frame has run, so the grid must already be shown during creation.
    EXPECT_TRUE(race.grid->activeSelf());
    // The fixture leaves the clock paused. Releasing it first means that the paused state found
    // after the frame was set by the controller.
    VKT_TimeManager::isTimerPaused = false;
    race.frames(1);
    EXPECT_EQ(VKT_GameManager::instance.get(), race.gm);
    EXPECT_TRUE(race.grid->activeSelf()) << "the grid stays until the start button";
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(race.ads->isShowingBanner);
    EXPECT_FALSE(race.ads->isShowingBannerRect);
    // Later tests take their ad counts as differences, because this request is already on the
    // counter after the first frame.
    EXPECT_EQ(race.ads->interstitialRequests(), 1);
    EXPECT_TRUE(race.log->contains("LEVEL Mode is = 3"));
    EXPECT_EQ(race.gm->allplayers[0].get(), race.bike);
    EXPECT_FALSE(race.bike->activeSelf()) << "the bike waits for the start button";
    // The sound controller was built before the scene, so this shows that it switched to the race
    // clip when the scene with its gameplay index was loaded.
    EXPECT_EQ(race.sound->BGMusic->clip->name, "race");
}

// The last level is howManyLevels - 1, as levels count from 0: with 10 levels, level 8 still shows
// the button and level 9 hides it. The case of level 2 out of 3 shows that the limit comes from
// the field and is not fixed at ten.
TEST(RaceStart, NextButtonIsHiddenOnlyOnTheLastLevelOfTheMode) {
    struct Case {
        int level, howMany;
        bool shown;
    };
    for (Case c : {Case{0, 10, true}, Case{8, 10, true}, Case{9, 10, false}, Case{2, 3, false}}) {
        SCOPED_TRACE(fmt::format("level {} of {}", c.level, c.howMany));
        Race race({.level = c.level});
        // Set after the scene was created but before its first frame, so the button's state has to
        // be settled in that frame, not during creation.
        race.gm->howManyLevels = c.howMany;
        race.frames(1);
        EXPECT_EQ(race.nextBtn->activeSelf(), c.shown);
    }
}

// Level 1 is used so that a rig exists on either side of the right one, which would expose an
// index that is off by one.
TEST(RaceStart, StartButtonRunsTheLightsForFivePointNineSecondsThenHandsOverTheControls) {
    Race race({.gameMode = 0, .level = 1});
    race.frames(2);
    race.gm->call("hideObjective");
    EXPECT_FALSE(race.grid->activeSelf());
    EXPECT_EQ(race.rt.time().timeScale(), 1);
    EXPECT_TRUE(race.rigs[1]->activeSelf()) << "the running level's start rig";
    EXPECT_FALSE(race.rigs[0]->activeSelf());
    EXPECT_FALSE(race.rigs[2]->activeSelf());
    EXPECT_TRUE(race.bike->activeSelf());

    race.frames(1); // the countdown's first frame
    EXPECT_FALSE(race.controls->activeSelf());
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    // Measured from after the countdown's first frame, when the controls are hidden and the clock
    // is held. The allowed error of 1.5 / 60 is 0.025 seconds, a frame and a half at 60 frames a
    // second.
    const double started = race.rt.time().time();
    ASSERT_TRUE(race.run.until([] { return !VKT_TimeManager::isTimerPaused; }, 10));
    EXPECT_NEAR(race.rt.time().time() - started, 5.9, 1.5 / 60);
    EXPECT_TRUE(race.controls->activeSelf());
    // Child 0 of the rig is the Lights object that carries the countdown; the check is on that
    // child, not on the rig itself.
    EXPECT_FALSE(race.rigs[1]->transform().child(0).gameObject().activeSelf())
        << "the lights switch themselves off";
}

// The values down to the star fields are read before any frame, so creation alone must set them.
// Hiding the grid, bringing out the bike and showing the resets are checked after the first frame.
TEST(RaceStart, StuntLevelsSkipTheGridAndTheLights) {
    Race race({.stunt = true, .level = 4});
    // The display counts from 1, so level index 4 reads "5".
    EXPECT_EQ(race.levelNumber->text, "5");
    EXPECT_EQ(race.canvas->renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(race.stars->currentStarImage, 2);
    EXPECT_EQ(race.stars->currentStarFx, 1);
    EXPECT_EQ(race.stars->currentBgFx, 3);
    race.frames(1);
    EXPECT_FALSE(race.grid->activeSelf());
    EXPECT_TRUE(race.bike->activeSelf());
    for (GameObject* rig : race.rigs)
        EXPECT_FALSE(rig->activeSelf());
    EXPECT_EQ(race.resetsLeft->text, "3");
}

// The stunt scene starts with three resets, and one press leaves 2 both in the wallet and on
// screen. The controller must also have found the BMX_Reset on the chosen bike, since the fixture
// does not assign _resetpoint.
TEST(RaceStart, ResetButtonSpendsOneResetAndShowsTheCountLeft) {
    Race race({.stunt = true, .level = 0});
    race.frames(1);
    race.gm->call("ResetBtn");
    EXPECT_EQ(race.gm->_resetpoint.get(), race.bike->getComponent<BMX_Reset>());
    EXPECT_EQ(race.wallet->TotalLives, 2);
    EXPECT_EQ(race.resetsLeft->text, "2");
}

// ---------------------------------------------------------------------------
// Pause, resume and the ways out.

TEST(RacePause, PauseStopsTimeAndTheClockAndAsksForAdsResumeUndoesIt) {
    struct Case {
        int noads, soundSetting;
        int shows, requests;
        float volumeAfterResume;
    };
    // The Sound setting is inverted: 0 means on and gives volume 1 after resuming, 1 means muted
    // and keeps 0. With noads at 1 the pause shows neither an interstitial nor the rectangle
    // banner, and no new request is made.
    for (Case c : {Case{0, 0, 1, 1, 1}, Case{0, 1, 1, 1, 0}, Case{1, 0, 0, 0, 1}}) {
        SCOPED_TRACE(fmt::format("noads {} Sound {}", c.noads, c.soundSetting));
        Race race({.gameMode = 2, .level = 0});
        // Written before the first frame, so the controller has not run a frame with the default
        // settings when the values change.
        race.prefs().SetInt(PrefKeys::NoAds, c.noads);
        race.prefs().SetInt(PrefKeys::Sound, c.soundSetting);
        race.frames(1);
        // Starts the clock by hand instead of running the lights, so that the pause has a running
        // clock to stop.
        VKT_TimeManager::isTimerPaused = false;
        const int shows = race.ads->interstitialShows();
        const int requests = race.ads->interstitialRequests();

        race.gm->call("pauseGame");
        EXPECT_TRUE(race.pause->activeSelf());
        EXPECT_FALSE(race.controls->activeSelf());
        EXPECT_EQ(race.rt.time().timeScale(), 0);
        EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
        EXPECT_EQ(race.rt.audioListener().volume, 0);
        EXPECT_EQ(race.ads->interstitialShows() - shows, c.shows);
        EXPECT_EQ(race.ads->isShowingBannerRect, c.shows == 1);
        EXPECT_TRUE(race.log->contains("Code In Level Puased"));

        race.gm->call("resumeGame");
        EXPECT_FALSE(race.pause->activeSelf());
        EXPECT_TRUE(race.controls->activeSelf());
        EXPECT_EQ(race.rt.time().timeScale(), 1);
        EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
        EXPECT_EQ(race.rt.audioListener().volume, c.volumeAfterResume);
        // The baseline was taken before the pause, so this counts the requests of pausing and
        // resuming together.
        EXPECT_EQ(race.ads->interstitialRequests() - requests, c.requests);
        EXPECT_FALSE(race.ads->isShowingBannerRect);
    }
}

// Each case names its loading panel by a pointer to member, because the panel exists only once the
// Race inside the loop has been built. These panels carry no loader, so the scene stays and its
// state can be read after the call.
TEST(RaceLeave, EveryWayOutActivatesItsLoadingObjectAndRestoresTime) {
    struct Case {
        const char* op;
        GameObject* Race::*loader;
        int shows, requests;
    };
    for (Case c :
         {Case{"restartGame", &Race::restart, 0, 0}, Case{"backToMain", &Race::toMenu, 1, 1},
          Case{"nextLevel", &Race::nextLevel, 0, 1}}) {
        SCOPED_TRACE(c.op);
        Race race;
        race.frames(1);
        // Pausing first sets the time scale and the volume to 0, so finding both at 1 afterwards
        // proves that the way out restored them.
        race.gm->call("pauseGame");
        race.completeMenu->setActive(true);
        // Taken after the pause, which shows an advert of its own that must not be counted for the
        // way out.
        const int shows = race.ads->interstitialShows();
        const int requests = race.ads->interstitialRequests();
        race.gm->call(c.op);
        EXPECT_TRUE((race.*c.loader)->activeSelf());
        EXPECT_EQ(race.rt.time().timeScale(), 1);
        EXPECT_EQ(race.rt.audioListener().volume, 1) << "Sound is on";
        race.run.seconds(2.1); // the delayed request of backToMain
        EXPECT_EQ(race.ads->interstitialShows() - shows, c.shows);
        EXPECT_EQ(race.ads->interstitialRequests() - requests, c.requests);
        if (c.loader == &Race::nextLevel) {
            EXPECT_FALSE(race.completeMenu->activeSelf());
        }
    }
}

// Follows a restart through a real scene load, to show that the once-only completion state belongs
// to one controller and does not leak into the next race.
TEST(RaceLeave, RestartThroughARealLoadingObjectBuildsAFreshController) {
    Race race;
    race.realRestartLoader = true;
    // The constructor has already built a scene without the loader, so the race is loaded again
    // for the flag to take effect.
    race.rt.loadSceneNow("Race");
    race.frames(1);
    race.gm->call("levelComplete");
    VKT_GameManager* first = race.gm;
    EXPECT_TRUE(first->LevelUpOnce);
    race.gm->call("restartGame");
    // build assigns gm anew on each load, so a changed pointer tells that the reload has happened.
    // Three seconds leave ample room for the loader's half-second wait.
    ASSERT_TRUE(race.run.until([&] { return race.gm != first; }, 3));
    race.frames(1);
    EXPECT_EQ(VKT_GameManager::instance.get(), race.gm);
    EXPECT_FALSE(race.gm->LevelUpOnce);
    EXPECT_TRUE(race.grid->activeSelf());
    EXPECT_EQ(race.rt.activeSceneName(), "Race");
}

// Stage 0 moves to 1 through the championship loader and stage 1 to 2 through the next-level
// loader. Stage 2 is the last and stays at 2: its loader is activated, but the menu remains and
// time stays frozen.
TEST(RaceLeave, NextStageMovesThroughTheChampionshipStages) {
    struct Case {
        int stage;
        bool finished;
        int stageAfter;
        GameObject* Race::*loader;
        bool menuStays;
    };
    for (Case c :
         {Case{0, true, 1, &Race::champLoading, false}, Case{1, false, 2, &Race::nextLevel, false},
          Case{2, true, 2, &Race::nextLevel, true}}) {
        SCOPED_TRACE(fmt::format("stage {}", c.stage));
        Race race({.champ = true});
        race.prefs().SetInt(PrefKeys::Stage, c.stage);
        race.frames(1);
        race.champMenu->setActive(true);
        race.gm->isstagefinich = c.finished;
        // Time is frozen first so that both outcomes can be seen: restored to 1 on the first two
        // stages, still 0 on the last.
        race.rt.time().setTimeScale(0);
        const int requests = race.ads->interstitialRequests();
        race.gm->call("nextStage");
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::Stage), c.stageAfter);
        EXPECT_TRUE((race.*c.loader)->activeSelf());
        EXPECT_EQ(race.champMenu->activeSelf(), c.menuStays);
        EXPECT_EQ(race.rt.time().timeScale(), c.menuStays ? 0 : 1);
        EXPECT_EQ(race.ads->interstitialRequests() - requests, 1);
    }
}

// ---------------------------------------------------------------------------
// The end of a race: rewards, unlocks and the results board.

TEST(RaceComplete, RacingModesCreditTheLevelsCoinsAndUnlockTheNextLevel) {
    struct Case {
        const char* what;
        Modes modes;
        int levelBefore;
        // Two counters receive the same reward: an integer in PlayerCash and a float in
        // TotalScore, which the wallet also keeps in memory. Starting them at different values,
        // such as 50 and 20, shows that each one is added to and not copied from the other.
        int cashBefore;
        float balanceBefore;
        int cashAfter;
        float balanceAfter;
        int levelAfter;
        const char* unlockKey; // null: no level opens
    };
    // Level 4 pays levelCash[4], 300, so 50 becomes 350 and 20 becomes 320; progress goes from 4
    // to 5 and "levelSix" opens, since index n opens the level shown as n + 2. In the replay,
    // level 2 pays 200 and writes "levelFour" while progress stays at 6. Level 9 pays but has no
    // level after it to open.
    const Case cases[] = {
        {"circuit, first level", {.gameMode = 0, .level = 0}, 0, 0, 0, 100, 100, 1, "levelTwo"},
        {"elimination adds to both counters",
         {.gameMode = 1, .level = 4},
         4,
         50,
         20,
         350,
         320,
         5,
         "levelSix"},
        {"time attack, ninth level", {.gameMode = 2, .level = 8}, 8, 0, 0, 500, 500, 9, "levelTen"},
        {"lap elimination, last level credits but unlocks nothing",
         {.gameMode = 3, .level = 9},
         9,
         0,
         0,
         1000,
         1000,
         9,
         nullptr},
        // Replaying an earlier level pays again but keeps the progress made since.
        {"replaying an earlier level keeps level",
         {.gameMode = 0, .level = 2},
         6,
         0,
         5,
         200,
         205,
         6,
         "levelFour"},
        {"international league",
         {.gameMode = 0, .league = true, .level = 1},
         1,
         0,
         0,
         150,
         150,
         2,
         "levelThree"},
        // Both counters stop at the top of the int range instead of wrapping
        // round to a large debt.
        {"counters at their largest stay there",
         {.gameMode = 0, .level = 0},
         0,
         berm::kCounterMax,
         berm::kBalanceMax,
         berm::kCounterMax,
         berm::kBalanceMax,
         1,
         "levelTwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Race race(c.modes);
        race.prefs().SetInt(PrefKeys::Level, c.levelBefore);
        race.prefs().SetInt(PrefKeys::PlayerCash, c.cashBefore);
        race.prefs().SetFloat(PrefKeys::TotalScore, c.balanceBefore);
        race.rt.loadSceneNow("Race"); // the wallet reads the balance on creation
        race.frames(1);
        const int shows = race.ads->interstitialShows();
        // The player comes second and is still paid, so in these modes the reward does not hang on
        // winning. The same place puts "You" in row 1 of the board, checked at the end.
        race.standingsOrder(2, {1, 3, 4});
        VKT_TimeManager::isTimerPaused = false;

        race.gm->call("levelComplete");
        EXPECT_TRUE(race.completeMenu->activeSelf());
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), c.cashAfter);
        EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        // The balance in memory must match the stored one; otherwise a later save from the wallet
        // could write back the old value.
        EXPECT_FLOAT_EQ(race.wallet->totalScore, c.balanceAfter);
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::Level), c.levelAfter);
        if (c.unlockKey) {
            EXPECT_EQ(race.prefs().GetInt(c.unlockKey), 1);
        }
        // Racing wins must leave the stunt progress alone, as the two are kept under separate
        // keys.
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::StuntLevel), 0);
        // Stores the level counted from 1, and does so even where nothing opens: level 9 stores
        // 10.
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::CurrentUnlock), c.modes.level + 1);
        EXPECT_TRUE(race.log->contains(fmt::format("Current Level was{}", c.modes.level)));
        EXPECT_FALSE(race.controls->activeSelf());
        EXPECT_FALSE(race.opponents[0]->activeSelf());
        EXPECT_FALSE(race.opponents[2]->activeSelf());
        EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
        EXPECT_EQ(race.rt.audioListener().volume, 0);
        EXPECT_TRUE(race.ads->isShowingBannerRect);
        EXPECT_EQ(race.ads->interstitialShows() - shows, 1);
        EXPECT_EQ(race.names[1]->text, "You") << "the results board";
    }
}

// Guards against paying twice when the finish is reported more than once. A failure reported after
// the completion is handled once as well and leaves the money as it was.
TEST(RaceComplete, TheCompletionRunsOnceAndAFailureAfterItStillShowsItsPanels) {
    Race race({.gameMode = 0, .level = 0});
    race.frames(1);
    race.gm->call("levelComplete");
    race.gm->call("levelComplete");
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), 100);
    EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), 100);
    // The text has no space before the number, and it is logged only by the call that takes
    // effect, so one entry shows that the second call was dropped.
    EXPECT_EQ(race.log->count("Current Level was0"), 1);
    race.gm->call("levelFailed");
    race.gm->call("levelFailed");
    EXPECT_EQ(race.log->count("Code In Level Fail"), 1);
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), 100) << "failing pays nothing";
}

// A car in place p fills row p - 1. Here rider 1 takes row 0, rider 3 row 1 and the player row 2.
// Rider 2 has place 0, which matches no row and must not be turned into index -1.
TEST(RaceComplete, ResultsBoardListsTheFirstFourPlacesAndSkipsTheRest) {
    Race race;
    race.frames(1);
    race.standingsOrder(3, {1, 0, 2}); // rider 2 is untracked (place 0)
    race.gm->call("playersposioning");
    EXPECT_EQ(race.names[0]->text, "Rival 1");
    // The rider's name comes from the standings entry, the bike's name from the object in the
    // scene.
    EXPECT_EQ(race.bikeNames[0]->text, "Rider1");
    EXPECT_EQ(race.names[1]->text, "Rival 3");
    EXPECT_EQ(race.names[2]->text, "You");
    EXPECT_EQ(race.bikeNames[2]->text, "BMX_Red");
    EXPECT_EQ(race.names[3]->text, "-") << "no rider holds place 4: the board keeps its text";
}

// A racing loss reuses the completion menu as its results board, while a stunt loss has a menu of
// its own. Neither pays nor moves any progress.
TEST(RaceFailed, ALostRaceShowsTheResultsBoardWithoutRewardAndStuntShowsItsOwnPanel) {
    struct Case {
        Modes modes;
        GameObject* Race::*panel;
    };
    for (Case c : {Case{{.gameMode = 0, .level = 2}, &Race::completeMenu},
                   Case{{.stunt = true, .level = 2}, &Race::failedMenu}}) {
        SCOPED_TRACE(c.modes.stunt ? "stunt" : "racing");
        Race race(c.modes);
        race.frames(1);
        race.standingsOrder(4, {1, 2, 3});
        const int shows = race.ads->interstitialShows();
        race.gm->call("levelFailed");
        EXPECT_TRUE((race.*c.panel)->activeSelf());
        EXPECT_FALSE(race.controls->activeSelf());
        EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
        EXPECT_FALSE(race.bike->activeSelf());
        EXPECT_EQ(race.rt.audioListener().volume, 0);
        EXPECT_TRUE(race.ads->isShowingBannerRect);
        EXPECT_EQ(race.ads->interstitialShows() - shows, 1);
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), 0);
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::Level), 0);
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::StuntLevel), 0);
        // Stunt levels are left out because the board row belongs to the racing panel. Fourth
        // place lands in the last row, index 3.
        if (!c.modes.stunt) {
            EXPECT_EQ(race.names[3]->text, "You");
        }
    }
}

// Follows a stunt win from the payment, through the counters running up, to the claim button and
// the level-up buttons, checking each stage on both sides of its delay.
TEST(RaceComplete, StuntLevelsUnlockTheirOwnKeysAndPayTheTotalTheyCountUp) {
    Race race({.stunt = true, .level = 3});
    // A value other than the default, so that any write to the racing progress by a stunt win
    // would show.
    race.prefs().SetInt(PrefKeys::Level, 2);
    race.frames(1);
    race.gm->call("levelComplete");
    // Index 3 opens stunt level 5, which is 3 + 2, and raises the stunt progress to 3 + 1.
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::stuntLevelUnlock(5)), 1);
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::StuntLevel), 4);
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::Level), 2) << "racing progress untouched";
    // A won stunt level pays what its total counter counts up to (it paid 0 before).
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), 500);
    // 500 is twice levelCash[3], which is 250. The money is already stored when levelComplete
    // returns; the counting that follows is display only.
    EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), 500);
    EXPECT_TRUE(race.cashPanel->activeSelf());
    EXPECT_TRUE(race.log->contains("Code In Coins Amount"));

    race.run.seconds(0.5);
    // Half a second in, the number must lie strictly between its ends, which shows that it counts
    // up and does not jump. The text has to be a plain number, or stoi throws.
    const int half = std::stoi(race.levelCashText->text);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 250);
    EXPECT_FALSE(race.gm->coinEnd);
    EXPECT_FALSE(race.claim->activeSelf());
    // Brings the total to 1.05 seconds, just past the end of the count. The level's reward and the
    // doubled total then stand at their exact final values.
    race.run.seconds(0.55);
    EXPECT_EQ(race.levelCashText->text, "250");
    EXPECT_EQ(race.totalCashText->text, "500");
    EXPECT_TRUE(race.gm->coinEnd);
    EXPECT_TRUE(race.claim->activeSelf());
    EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), 500) << "paid once";

    race.gm->call("CalimBtn");
    EXPECT_FALSE(race.cashPanel->activeSelf());
    EXPECT_FALSE(race.claim->activeSelf());
    // The two waits bracket the delay: the buttons are still hidden 0.9 seconds after the claim
    // and shown by 1.1 seconds.
    race.run.seconds(0.9);
    EXPECT_FALSE(race.levelUpBtns->activeSelf());
    race.run.seconds(0.2);
    EXPECT_TRUE(race.levelUpBtns->activeSelf());
}

// Calls unlockLevels directly, without running a race. Indexes 0 to 8 write an unlock key and a
// progress value of number + 1; -1, 9 and 12 lie outside that range and must write nothing at all.
TEST(RaceComplete, UnlockTableCoversLevelsZeroToEightInBothModes) {
    struct Case {
        bool stunt;
        int number;
        std::string key; // empty: nothing written
        int progress;
    };
    const Case cases[] = {{false, 0, "levelTwo", 1},  {false, 8, "levelTen", 9},
                          {false, 9, "", 0},          {false, -1, "", 0},
                          {true, 0, "S_levelTwo", 1}, {true, 8, "S_levelTen", 9},
                          {true, 12, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.stunt ? "stunt" : "racing", c.number));
        Race race({.stunt = c.stunt});
        race.gm->unlockLevels(c.number);
        const auto& entries = race.prefs().entries();
        const std::string_view progressKey = c.stunt ? PrefKeys::StuntLevel : PrefKeys::Level;
        EXPECT_EQ(race.prefs().GetInt(progressKey), c.progress);
        // A missing key also reads as 0, so HasKey is needed to tell "nothing written" from a
        // stored zero.
        EXPECT_EQ(race.prefs().HasKey(progressKey), !c.key.empty());
        if (!c.key.empty()) {
            EXPECT_EQ(race.prefs().GetInt(c.key), 1);
        } else {
            // Looks through the whole store instead of one key, so an unlock written under an
            // unexpected name, racing or stunt, is caught too.
            for (const auto& [key, value] : entries)
                EXPECT_EQ(key.find("level"), std::string::npos) << key;
        }
    }
}

// Progress is only raised: winning an earlier level again keeps "level" (or
// "S_level") at the newest level opened, which the mode screen's unlocks read.
TEST(RaceComplete, ReplayingAnEarlierLevelNeverLowersTheProgress) {
    struct Case {
        bool stunt;
        int before, number, after;
    };
    // The result is the larger of the old progress and number + 1. From 5, winning level 4 gives 5
    // and changes nothing, winning level 6 gives 7, and winning level 0 would give 1 and is
    // ignored.
    const Case cases[] = {
        {false, 5, 0, 5}, {false, 5, 4, 5}, {false, 5, 6, 7}, {true, 8, 1, 8}, {true, 2, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            fmt::format("{} {} after {}", c.stunt ? "stunt" : "racing", c.number, c.before));
        Race race({.stunt = c.stunt});
        const std::string_view progress = c.stunt ? PrefKeys::StuntLevel : PrefKeys::Level;
        race.prefs().SetInt(progress, c.before);
        race.gm->unlockLevels(c.number);
        EXPECT_EQ(race.prefs().GetInt(progress), c.after);
        const std::string opened = c.stunt ? PrefKeys::stuntLevelUnlock(c.number + 2)
                                           : PrefKeys::levelUnlock(c.number + 2);
        // The unlock key is written even when the progress stays where it was, so the two writes
        // are independent of each other.
        EXPECT_EQ(race.prefs().GetInt(opened), 1);
    }
}

// Adds the board to the championship menu after the scene is built, since the fixture's own menu
// has none, and then checks which name and picture land in each slot.
TEST(RaceComplete, ChampionshipShowsTheWinnerAndTheLoserWithTheirPictures) {
    Race race({.champ = true, .level = 1});
    auto& board = race.champMenu->addComponent<VKT_championshipposirionmanager>();
    auto& winnerSlot = race.rt.createObject("Winner");
    auto& loserSlot = race.rt.createObject("Loser");
    Image& winnerImage = winnerSlot.addComponent<Image>();
    Image& loserImage = loserSlot.addComponent<Image>();
    // Slot 0 shows the winner and slot 1 the loser.
    board.Playerimage = {winnerSlot.ref(), loserSlot.ref()};
    board.PlayerSprites = makeSprite("me", {64, 64});
    board.OpponentSprites = {makeSprite("one", {64, 64}), makeSprite("two", {64, 64}),
                             makeSprite("three", {64, 64})};
    board.Winnername = race.rt.createObject("WinnerName").addComponent<Text>().ref<Text>();
    board.LoserName = race.rt.createObject("LoserName").addComponent<Text>().ref<Text>();
    // The stored opponent counts from 1, so 2 selects OpponentSprites[1].
    race.prefs().SetInt(PrefKeys::Opponent, 2);
    race.frames(1);

    race.standingsOrder(1, {2, 3, 4});
    race.gm->call("levelComplete");
    EXPECT_TRUE(race.champMenu->activeSelf());
    EXPECT_FALSE(race.completeMenu->activeSelf());
    // The names are those of the objects in the scene, not the "You" and "Rival 1" of the
    // standings entries.
    EXPECT_EQ(board.Winnername->text, "BMX_Red");
    EXPECT_EQ(winnerImage.sprite, board.PlayerSprites);
    EXPECT_EQ(board.LoserName->text, "Rider1");
    // The picture follows the stored opponent, not the rider who came second: Rider1 is named, yet
    // the second sprite is shown.
    EXPECT_EQ(loserImage.sprite, board.OpponentSprites[1]) << "the opponent met: Opponent 2";
    // A championship win leaves the racing progress alone, although the current level is still
    // recorded as 1 + 1.
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::Level), 0);
    EXPECT_EQ(race.prefs().GetInt(PrefKeys::CurrentUnlock), 2);
}

// The prize is chosen by the stored stage, not by the level. The level is 1 throughout, so an
// index taken from the level would pay 200 instead of the 100 and 300 expected for stages 0 and 2.
TEST(RaceComplete, AWonChampionshipStagePaysThatStagesPrizeAndALostOneNothing) {
    struct Case {
        int stage, playerPlace;
        int paid;
    };
    // levelCash of a championship scene: the prizes of playoff, semi-final and final.
    for (const Case c : {Case{0, 1, 100}, Case{2, 1, 300}, Case{1, 2, 0}}) {
        SCOPED_TRACE(fmt::format("stage {}, place {}", c.stage, c.playerPlace));
        Race race({.champ = true, .level = 1});
        race.gm->levelCash = {100, 200, 300};
        race.prefs().SetInt(PrefKeys::Stage, c.stage);
        race.frames(1);
        // Rider 1 takes whichever of the first two places the player does not, so the order has
        // exactly one winner.
        race.standingsOrder(c.playerPlace, {c.playerPlace == 1 ? 2 : 1, 3, 4});
        race.gm->call("levelComplete");
        EXPECT_TRUE(race.champMenu->activeSelf());
        EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), static_cast<float>(c.paid));
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), c.paid);
    }
}

// ---------------------------------------------------------------------------
// Time up and knock-out.

TEST(RaceOut, TimeUpKnockoutAndTimesUpNowShowTheirPanel) {
    struct Case {
        const char* op;
        SpriteHandle Race::*title; // null: unchanged
        const char* message;       // null: unchanged
        bool rectangle;
        float timeScale;
        bool stopsRace;
    };
    // TimeUP and knockout leave time, clock and controls running and differ in picture, message
    // and banner. timesUpNow is the one that freezes the race, and it leaves the title and the
    // message as they were.
    const Case cases[] = {
        {"TimeUP", &Race::timeoutSprite, "YOU ARE OUT OF TIME", true, 1, false},
        {"knockout", &Race::knockoutSprite, "YOU WERE KNOCKOUT FROM RACE", false, 1, false},
        {"timesUpNow", nullptr, nullptr, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Race race({.gameMode = 1});
        race.frames(1);
        VKT_TimeManager::isTimerPaused = false;
        // A known text, so that a case which should not touch the message can be told from one
        // that clears it.
        race.failText->text = "old";
        const int shows = race.ads->interstitialShows();
        race.gm->call(c.op);
        EXPECT_TRUE(race.timesUp->activeSelf());
        // A null member pointer means the title keeps its starting state, which is no sprite at
        // all.
        EXPECT_EQ(race.title->sprite, c.title ? race.*c.title : nullptr);
        EXPECT_EQ(race.failText->text, c.message ? c.message : "old");
        EXPECT_EQ(race.rt.audioListener().volume, 0);
        EXPECT_EQ(race.ads->interstitialShows() - shows, 1);
        EXPECT_EQ(race.ads->isShowingBannerRect, c.rectangle);
        EXPECT_EQ(race.rt.time().timeScale(), c.timeScale);
        EXPECT_EQ(VKT_TimeManager::isTimerPaused, c.stopsRace);
        EXPECT_EQ(race.controls->activeSelf(), !c.stopsRace);
    }
}

// ---------------------------------------------------------------------------
// Mended faults.

TEST(RaceFaults, AFinishAfterKnockoutOrTimeUpCreditsAndUnlocksNothing) {
    // Time keeps running after two of these ways out, so the bike can still cross the line. The
    // finish must then be refused: no menu, no money and no progress.
    for (const char* out : {"TimeUP", "knockout", "timesUpNow"}) {
        SCOPED_TRACE(out);
        Race race({.gameMode = 1, .level = 0});
        race.frames(1);
        race.gm->call(out);
        race.gm->call("levelComplete");
        EXPECT_TRUE(race.gm->raceLost());
        EXPECT_FALSE(race.completeMenu->activeSelf());
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), 0);
        EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), 0);
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::Level), 0);
        // Asks whether the key exists, not what it holds, since the refused finish must not record
        // a level at all.
        EXPECT_FALSE(race.prefs().HasKey(PrefKeys::CurrentUnlock));
        EXPECT_TRUE(race.timesUp->activeSelf());
        // The lost race still ends as lost.
        race.gm->call("levelFailed");
        // In racing modes a loss is shown on the completion menu, so its appearance here comes
        // from levelFailed and not from the refused finish.
        EXPECT_TRUE(race.completeMenu->activeSelf());
    }
}

// The rigs and the rewards are indexed separately, so one may fail while the other works. Level 5
// has no rig but is paid levelCash[5], 350; level 2 has its rig but finds only two rewards and is
// paid 0; level -1 misses both.
TEST(RaceFaults, LevelIndexesOutsideTheEditorArraysAreLoggedAndChangeNothing) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> cash;
        const char* error;
        int rigShown; // -1: none
        int reward;
    };
    const Case cases[] = {
        {"no start rig for the level",
         5,
         {100, 150, 200, 250, 300, 350},
         "allStartingCameras",
         -1,
         350},
        {"negative level", -1, {100}, "allStartingCameras", -1, 0},
        {"no reward for the level", 2, {100, 150}, "levelCash", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Race race({.gameMode = 0, .level = c.level});
        // Replaces the fixture's ten rewards on the controller already built; a reload here would
        // undo it.
        race.gm->levelCash = c.cash;
        race.frames(1);
        race.gm->call("hideObjective");
        EXPECT_TRUE(race.bike->activeSelf()) << "the bike still comes out";
        race.gm->call("levelComplete");
        // Checked after both calls, because the rig is looked up by the start button and the
        // reward by the completion.
        EXPECT_TRUE(race.log->contains(c.error));
        // With rigShown at -1 no index matches, so all three rigs must be off.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(race.rigs[static_cast<size_t>(i)]->activeSelf(), i == c.rigShown) << i;
        EXPECT_EQ(race.prefs().GetInt(PrefKeys::PlayerCash), c.reward);
        EXPECT_FLOAT_EQ(race.prefs().GetFloat(PrefKeys::TotalScore), static_cast<float>(c.reward));
    }
}

// Level 7 is looked up in a table of one entry. The failed lookup must be logged and the counter
// text left as it was, while the panel still goes on to its claim button.
TEST(RaceFaults, StuntRewardCounterWithNoRewardForTheLevelShowsNothing) {
    Race race({.stunt = true, .level = 7});
    race.gm->levelCash = {100};
    race.frames(1);
    race.levelCashText->text = "-";
    race.gm->call("levelComplete");
    // Longer than the roughly one-second count, so a counter that did start would have changed the
    // text by now.
    race.run.seconds(1.2);
    EXPECT_TRUE(race.log->contains("levelCash"));
    EXPECT_EQ(race.levelCashText->text, "-");
    EXPECT_TRUE(race.claim->activeSelf()) << "the claim button still comes";
}

// Valid stored opponents are 1 to 3. After subtracting one, 0 becomes -1 and 4 becomes 3, just
// outside either end of the three sprites.
TEST(RaceFaults, AStoredOpponentOutsideThePicturesLeavesThePictureAndNamesTheWinner) {
    for (int opponent : {0, 4}) {
        SCOPED_TRACE(opponent);
        Race race({.champ = true});
        auto& board = race.champMenu->addComponent<VKT_championshipposirionmanager>();
        auto& slot = race.rt.createObject("Winner");
        Image& image = slot.addComponent<Image>();
        auto old = makeSprite("old", {1, 1});
        // A sprite already in place, so the test can tell a picture left alone from one replaced
        // or cleared.
        image.sprite = old;
        auto& loserSlot = race.rt.createObject("Loser");
        loserSlot.addComponent<Image>();
        board.Playerimage = {slot.ref(), loserSlot.ref()};
        board.PlayerSprites = makeSprite("me", {64, 64});
        board.OpponentSprites = {makeSprite("one", {64, 64}), makeSprite("two", {64, 64}),
                                 makeSprite("three", {64, 64})};
        board.Winnername = race.rt.createObject("WinnerName").addComponent<Text>().ref<Text>();
        race.prefs().SetInt(PrefKeys::Opponent, opponent);
        race.frames(1);
        // The player must lose here: the opponent then takes the winner's slot, and that is where
        // the missing picture would have gone. The name does not depend on the stored opponent and
        // is still filled in.
        race.standingsOrder(2, {1, 3, 4});
        race.gm->call("levelComplete");
        EXPECT_EQ(board.Winnername->text, "Rider1");
        EXPECT_EQ(image.sprite, old);
        EXPECT_TRUE(race.log->contains("OpponentSprites"));
    }
}
