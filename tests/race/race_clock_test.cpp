// The race clock, the start lights and the time gates, on a small scene with
// the race controller, the clock, the notification board and a checkpoint counter.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/gamenote.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_count_down.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_adder.hpp"
#include "race/vkt_time_manager.hpp"

using namespace berm;
using Morvane::AdManager;

namespace {

// The defaults describe an ordinary time attack on level 1, so a test names just the members that
// differ, as in `{.level = 3}`.
struct ClockModes {
    int gameMode = 2;
    bool champ = false;
    bool league = false;
    bool stunt = false;
    int level = 1;
};

struct ClockScene {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    AdManager* ads = nullptr;
    VKT_GameManager* gm = nullptr;
    VKT_TimeManager* clock = nullptr;
    Data_Store* wallet = nullptr;
    VKT_NotificatinManager* board = nullptr;
    VKT_findPosition* counter = nullptr;
    GameObject* timesUp = nullptr;
    GameObject* notice = nullptr;
    Text* timeText = nullptr;
    // The current level indexes this list directly from 0: level 0 has 30 seconds, level 1 has 60,
    // level 2 has 90, and level 3 has no time at all.
    GAMENOTEHandle notes = makeGAMENOTE({30, 60, 90}, {"a", "b", "c"});

    // Preferences and static members are set before the components are created. The statics
    // outlive a scene and are shared by every test in the process, so each scene must put them
    // into a known state itself.
    explicit ClockScene(ClockModes m = {}) {
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::GameMode, m.gameMode);
        rt.prefs().SetInt(PrefKeys::Champ, m.champ ? 1 : 0);
        rt.prefs().SetInt(PrefKeys::International, m.league ? 1 : 0);
        rt.prefs().SetInt(PrefKeys::StuntMode, m.stunt ? 1 : 0);
        VKT_PlayerPositionManager::currentLevel = m.level;
        VKT_TimeManager::isTimerPaused = true;
        VKT_TimeManager::maxTime = -7; // left over from an earlier race
        Runtime::BuildScope build(rt);
        ads = &rt.createObject("AdManager").addComponent<AdManager>();
        wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
        gm = &rt.createObject("GameManager").addComponent<VKT_GameManager>();
        timesUp = &rt.createObject("timesUp");
        // Hidden at the start, so that its becoming active can serve as the sign that time has run
        // out.
        timesUp->setActive(false);
        gm->timesUp = timesUp->ref();
        gm->TITTLE = rt.createObject("Title").addComponent<Image>().ref<Image>();
        gm->failtexes = rt.createObject("FailText").addComponent<Text>().ref<Text>();
        gm->StartingGridpanal = rt.createObject("Grid").ref();
        gm->nextBtn = rt.createObject("Next").ref();

        auto& clockObject = rt.createObject("TimeManager");
        clock = &clockObject.addComponent<VKT_TimeManager>();
        clock->mgameOrchard = notes;
        clock->mGameManager = gm->ref<VKT_GameManager>();
        timeText = &rt.createObject("Clock").addComponent<Text>();
        // A marker the clock would not produce itself: if it is still there later, the clock has
        // not written to its text.
        timeText->text = "--";
        clock->timeText = timeText->ref<Text>();
        clock->cashText = rt.createObject("Cash").addComponent<Text>().ref<Text>();

        auto& boardObject = rt.createObject("Notifications");
        board = &boardObject.addComponent<VKT_NotificatinManager>();
        notice = &rt.createObject("NotificationPanel");
        notice->setActive(false);
        board->notification = notice->ref();
        board->TimeAddes = rt.createObject("TimeAddes").addComponent<Text>().ref<Text>();

        auto& counterObject = rt.createObject("Checkpoints");
        counter = &counterObject.addComponent<VKT_findPosition>();
        counter->allPlayers = {rt.createObject("player slot").transform().ref()};
        // Eight checkpoints give the total shown after the slash in the gate's counter text.
        for (int i = 0; i < 8; ++i)
            counter->allCheckPoint.push_back(
                rt.createObject(fmt::format("cp{}", i)).transform().ref());
    }

    // The first frame, then the clock runs as the countdown would leave it.
    void startRunning() {
        // The first frame loads the level's time while the clock is still paused, so tests begin
        // with the full amount, 60 for level 1. A value written to `maxTime` before this frame
        // would be replaced.
        run.frames(1);
        VKT_TimeManager::isTimerPaused = false;
    }

    // `counterText` is optional and receives the text that the gate writes its checkpoint count
    // to. The gate can be added before or after the first frame.
    VKT_TimeAdder& addGate(Text** counterText = nullptr) {
        auto& gate = rt.createObject("TimeGate");
        auto& adder = gate.addComponent<VKT_TimeAdder>();
        auto& text = rt.createObject("CP").addComponent<Text>();
        adder.timepoints = text.ref<Text>();
        if (counterText)
            *counterText = &text;
        return adder;
    }

    // Returns a collider to hand straight to `OnTriggerEnter`, so no physics movement is needed.
    // The tag on its object is what tells the player from an opponent.
    BoxCollider& rider(const char* tag) {
        auto& o = rt.createObject(tag);
        o.setTag(tag);
        return o.addComponent<BoxCollider>();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The clock text.

TEST(ClockText, MinutesSecondsAndMillisecondsEachWithAtLeastTwoDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The last part is whole milliseconds padded to two digits, not three: 9.05 leaves 50 and
    // shows "50". Hours are dropped, so 3661.25, which is 61 minutes and 1.25 seconds, shows
    // minute 01. Milliseconds are rounded, taking 0.0006 up to 1 and 0.0004 down to 0. For -1.5
    // the seconds and the milliseconds each carry their own minus sign.
    const Case cases[] = {{75.5f, "01:15:500"},     {9.05f, "00:09:50"},     {0, "00:00:00"},
                          {59.98333f, "00:59:983"}, {3661.25f, "01:01:250"}, {0.0004f, "00:00:00"},
                          {0.0006f, "00:00:01"},    {-1.5f, "00:-01:-500"}};
    ClockScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(scene.clock->timeFormater(c.seconds), c.text);
        // The formatter also keeps its latest result in `str`, so each call replaces the previous
        // text there.
        EXPECT_EQ(scene.clock->str, c.text);
    }
}

// ---------------------------------------------------------------------------
// Time attack.

TEST(TimeAttack, CountsDownFromTheLevelsTimeAndReportsTimeUpExactlyOnce) {
    ClockScene scene; // level 1: 60 seconds
    scene.startRunning();
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, 60.0f);
    EXPECT_TRUE(scene.log->contains("GameMode 2 is active = 2"));
    scene.run.frames(1);
    // One frame is 1/60 s, so 60 - 0.01667 = 59.98333, which formats as 59 seconds and 983
    // milliseconds.
    EXPECT_EQ(scene.timeText->text, "TIME:00:59:983");

    // The counts are taken after start-up and compared as differences, so advertisements asked for
    // while the scene was starting do not affect the result.
    const int requests = scene.ads->interstitialRequests();
    const int shows = scene.ads->interstitialShows();
    ASSERT_TRUE(scene.run.until([&] { return scene.timesUp->activeSelf(); }, 61));
    EXPECT_LE(VKT_TimeManager::maxTime, 0);
    // The run stops at the first frame that reaches zero, so the overshoot is less than one frame.
    // Allowing one and a half leaves room for rounding built up over some 3600 subtractions.
    EXPECT_GT(VKT_TimeManager::maxTime, -1.5f / 60);
    EXPECT_EQ(scene.timeText->text, "Time's UP");
    EXPECT_TRUE(scene.clock->playOnce);
    EXPECT_EQ(scene.gm->failtexes->text, "YOU ARE OUT OF TIME");

    // Five more seconds give a time-up that repeats on each frame plenty of chances to show in the
    // advertisement counts.
    scene.run.seconds(5);
    EXPECT_EQ(scene.timeText->text, "Time's UP") << "the text is no longer rewritten";
    EXPECT_NEAR(VKT_TimeManager::maxTime, -5, 0.05) << "the time keeps falling below zero";
    EXPECT_EQ(scene.ads->interstitialRequests() - requests, 1);
    EXPECT_EQ(scene.ads->interstitialShows() - shows, 1) << "TimeUP ran once";
}

TEST(TimeAttack, PausingFreezesTheClockAndResumingLetsItRun) {
    ClockScene scene;
    scene.startRunning();
    scene.run.seconds(1);
    scene.gm->pauseGame();
    // Time and text are both remembered, since a clock that stopped counting but went on writing,
    // or the reverse, would pass a check of one alone.
    const float frozen = VKT_TimeManager::maxTime;
    const std::string text = scene.timeText->text;
    scene.run.seconds(3);
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, frozen);
    EXPECT_EQ(scene.timeText->text, text);
    scene.gm->resumeGame();
    scene.run.seconds(1);
    // The tolerance of 0.02 is slightly more than one frame of 1/60 s, so a difference of a single
    // frame at the resume is accepted.
    EXPECT_NEAR(VKT_TimeManager::maxTime, frozen - 1, 0.02);
}

TEST(TimeAttack, OtherRacesAndCareerRacesDoNotCount) {
    struct Case {
        const char* what;
        ClockModes modes;
    };
    const Case cases[] = {
        {"circuit", {.gameMode = 0}},
        {"elimination", {.gameMode = 1}},
        {"lap elimination", {.gameMode = 3}},
        {"championship time attack", {.gameMode = 2, .champ = true}},
        {"league time attack", {.gameMode = 2, .league = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockScene scene(c.modes);
        // The clock is released here as in a real race, so it is the mode that keeps it from
        // counting and not the pause.
        scene.startRunning();
        scene.run.seconds(2);
        // The scene was built with -7 left in `maxTime`; exactly 0 shows that the old value is
        // cleared even in races that have no time limit.
        EXPECT_EQ(VKT_TimeManager::maxTime, 0);
        EXPECT_EQ(scene.timeText->text, "--");
        EXPECT_FALSE(scene.timesUp->activeSelf());
        EXPECT_FALSE(scene.log->contains("GameMode 2 is active"));
    }
}

TEST(TimeAttack, ALevelWithoutATimeIsLoggedAndTheClockDoesNotRun) {
    // Level 3 is one past the end of the three times. Its time stays 0, which must not be taken
    // for a limit that has just run out.
    ClockScene scene({.level = 3});
    scene.startRunning();
    scene.run.seconds(2);
    EXPECT_TRUE(scene.log->contains("levelTimes"));
    EXPECT_EQ(VKT_TimeManager::maxTime, 0);
    EXPECT_FALSE(scene.timesUp->activeSelf()) << "no time-up for a level with no time";
    EXPECT_EQ(scene.timeText->text, "--");
}

TEST(StuntClock, CountsDownOnlyTimeGivenByTheGatesAndOnlyWhileTimeRuns) {
    ClockScene scene({.gameMode = 0, .stunt = true});
    scene.startRunning();
    scene.run.seconds(1);
    // With no time given yet the stunt clock rests at 0, whereas the time attack clock goes on
    // below zero.
    EXPECT_EQ(VKT_TimeManager::maxTime, 0);
    scene.addGate().OnTriggerEnter(scene.rider("Player"));
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, 15);
    scene.run.seconds(2);
    EXPECT_NEAR(VKT_TimeManager::maxTime, 13, 0.02);
    // A time scale of 0 stops the count even though `isTimerPaused` is still false, so the
    // remaining 13 seconds last through the next two.
    scene.rt.time().setTimeScale(0);
    scene.run.seconds(2);
    EXPECT_NEAR(VKT_TimeManager::maxTime, 13, 0.02);
    EXPECT_EQ(scene.timeText->text, "--") << "nothing is shown in stunt levels";
}

// ---------------------------------------------------------------------------
// Time gates.

TEST(TimeGate, PlayerPassingCountsACheckpointAddsFifteenSecondsAndShowsTheNotice) {
    ClockScene scene;
    Text* cp = nullptr;
    VKT_TimeAdder& gate = scene.addGate(&cp);
    scene.startRunning();
    // Starting from 2 shows that the gate adds one to the existing count: 2 becomes 3, and the
    // text reads 3 of 8.
    scene.counter->checkPointIndex = 2;
    const float before = VKT_TimeManager::maxTime;
    gate.OnTriggerEnter(scene.rider("Player"));
    EXPECT_EQ(scene.counter->checkPointIndex, 3);
    EXPECT_EQ(cp->text, "CP :3/8");
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, before + 15);
    EXPECT_TRUE(scene.notice->activeSelf());
    EXPECT_EQ(scene.board->TimeAddes->text, "00:15 Secondes Added ");
    // The checks at 2.9 s and 3.1 s enclose the three seconds after which the notice and the gate
    // are hidden together.
    scene.run.seconds(2.9);
    EXPECT_TRUE(gate.gameObject().activeSelf());
    scene.run.seconds(0.2);
    EXPECT_FALSE(scene.notice->activeSelf());
    EXPECT_FALSE(gate.gameObject().activeSelf());
}

TEST(TimeGate, WhatAGateGivesInEachSituation) {
    struct Case {
        const char* what;
        const char* tag;
        int entries;
        float timeLeft;
        float timeAfter;
        int checkpoints;
    };
    // Each passing by the player adds 15 seconds and one checkpoint, with no lock against a second
    // entry: 40 + 15 + 15 = 70. The gate goes away only after its three seconds, so until then it
    // still counts.
    const Case cases[] = {
        {"two seconds left", "Player", 1, 2, 17, 1},
        {"twice within its three seconds", "Player", 2, 40, 70, 2},
        {"an opponent passes", "Opponent_1", 1, 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockScene scene;
        VKT_TimeAdder& gate = scene.addGate();
        scene.run.frames(1); // clock paused: the remaining time stays as set
        // This must follow the first frame, which would otherwise overwrite it with the level's 60
        // seconds.
        VKT_TimeManager::maxTime = c.timeLeft;
        BoxCollider& rider = scene.rider(c.tag);
        for (int i = 0; i < c.entries; ++i)
            gate.OnTriggerEnter(rider);
        EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, c.timeAfter);
        EXPECT_EQ(scene.counter->checkPointIndex, c.checkpoints);
    }
}

TEST(TimeGate, AGateAfterTimeUpAddsTimeButTheClockStaysOut) {
    ClockScene scene({.level = 0}); // 30 seconds
    VKT_TimeAdder& gate = scene.addGate();
    scene.startRunning();
    // One second more than the level's 30 is allowed, and the wait ends as soon as the time-up
    // object appears.
    ASSERT_TRUE(scene.run.until([&] { return scene.timesUp->activeSelf(); }, 31));
    const int shows = scene.ads->interstitialShows();
    const float left = VKT_TimeManager::maxTime;
    gate.OnTriggerEnter(scene.rider("Player"));
    // `left` is at or just below zero, so the gate brings the time back to nearly 15. The clock
    // has already reported time-up, and the text must not return to a countdown.
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, left + 15);
    scene.run.seconds(1);
    EXPECT_EQ(scene.timeText->text, "Time's UP");
    EXPECT_EQ(scene.ads->interstitialShows(), shows) << "time-up is not reported again";
}

// ---------------------------------------------------------------------------
// Star rating.

TEST(Stars, GradeComparesTheTimeLeftWithHalfTheLevelsLimit) {
    struct Case {
        float left;
        int stars;
    };
    // Level 1 has 60 seconds: more than 30 left is three stars, more than 20 two.
    const Case cases[] = {{59, 3}, {30.5f, 3}, {30, 2}, {25, 2}, {20.5f, 2},
                          {20, 1}, {10, 1},    {0, 1},  {-4, 1}};
    ClockScene scene;
    // The grade is worked out by a static method that depends on the current clock for the level's
    // limit, so the clock needs its first frame before any grade is asked for.
    scene.run.frames(1);
    for (Case c : cases) {
        SCOPED_TRACE(c.left);
        VKT_TimeManager::maxTime = c.left;
        EXPECT_EQ(VKT_TimeManager::givingStars(), c.stars);
    }
}

TEST(Stars, WithoutAClockAnyTimeLeftIsThreeStars) {
    // Clearing the shared instance keeps this test independent of scenes built by earlier ones.
    // The result is the same as with a limit of 0: 5 is above it and gives three stars, 0 is not
    // and gives one.
    VKT_TimeManager::_instance.reset();
    VKT_TimeManager::maxTime = 5;
    EXPECT_EQ(VKT_TimeManager::givingStars(), 3);
    VKT_TimeManager::maxTime = 0;
    EXPECT_EQ(VKT_TimeManager::givingStars(), 1);
}

TEST(Stars, CheckStarsPlaysTheEffectThroughTheEffectsCamera) {
    ClockScene scene;
    auto& starObject = scene.rt.createObject("Stars");
    auto& stars = starObject.addComponent<StarEffects>();
    // The effect and its camera are both hidden first, as `checkStars` has to bring the camera up
    // before the effect can be seen through it.
    starObject.setActive(false);
    auto& cameraObject = scene.rt.createObject("Vfx");
    auto& camera = cameraObject.addComponent<Camera>();
    cameraObject.setActive(false);
    auto& canvas = scene.rt.createObject("Canvas").addComponent<Canvas>();
    scene.gm->starEffects = stars.ref<StarEffects>();
    scene.gm->vfxCamera = camera.ref<Camera>();
    scene.gm->mainCanvas = canvas.ref<Canvas>();
    scene.run.frames(1);
    VKT_TimeManager::maxTime = 25;
    // The argument 7 is not the grade: 25 seconds left of 60 lies between 20 and 30, so the effect
    // is set to 2.
    scene.gm->call("checkStars", 7);
    EXPECT_TRUE(cameraObject.activeSelf());
    EXPECT_EQ(canvas.renderMode, RenderMode::ScreenSpaceCamera);
    // Camera mode alone is not enough; the canvas must also be given the effects camera, or the
    // two would not be drawn through the same view.
    EXPECT_EQ(canvas.worldCamera.get(), &camera);
    EXPECT_EQ(stars.currentLevel, 2);
    EXPECT_TRUE(stars.isPlaying());
}

// ---------------------------------------------------------------------------
// The coin display of the clock.

TEST(ClockCash, UpdatePlayerCashAddsToTheWalletInMemoryAndShowsIt) {
    ClockScene scene;
    scene.rt.prefs().SetFloat(PrefKeys::TotalScore, 100);
    scene.run.frames(1); // the wallet reads the balance
    scene.clock->call("updatePlayerCash", 25);
    EXPECT_FLOAT_EQ(scene.wallet->totalScore, 125);
    EXPECT_EQ(scene.clock->cashText->text, "125");
    // The new sum is saved under the cash key straight away, while the total score in the
    // preferences keeps its 100; only the wallet's copy has moved to 125.
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::PlayerCash), 125);
    EXPECT_FLOAT_EQ(scene.rt.prefs().GetFloat(PrefKeys::TotalScore), 100) << "memory only";
}

// ---------------------------------------------------------------------------
// Start lights.

namespace {

struct Lights {
    GameObject *rig, *red, *yellow, *green, *controls, *raceCamera;
    Image *numbers, *go;
    AudioSource *beeps, *goSound;
    std::vector<GameObject*> cameras;
    // The order is the order of display, so index 0 is the "3" shown first and index 2 is the "1".
    std::vector<SpriteHandle> counts{makeSprite("3", {64, 64}), makeSprite("2", {64, 64}),
                                     makeSprite("1", {64, 64})};
    AudioClipHandle beep = makeAudioClip("beep", 0.2f), gooo = makeAudioClip("gooo", 0.5f);

    explicit Lights(Runtime& rt) {
        Runtime::BuildScope build(rt);
        auto hidden = [&](const char* name) -> GameObject& {
            auto& o = rt.createObject(name);
            o.setActive(false);
            return o;
        };
        red = &hidden("red");
        yellow = &hidden("yellow");
        green = &hidden("green");
        // The controls start active, unlike the lamps and cameras, so the test can see the
        // countdown take them away and later give them back.
        controls = &rt.createObject("controls");
        raceCamera = &hidden("race camera");
        auto& numbersObject = hidden("numbers");
        numbers = &numbersObject.addComponent<Image>();
        auto& goObject = hidden("go");
        go = &goObject.addComponent<Image>();
        goSound = &goObject.addComponent<AudioSource>();
        // Neither source may play by itself, so sounds heard in the test come from the countdown.
        goSound->playOnAwake = false;
        beeps = &rt.createObject("beeps").addComponent<AudioSource>();
        beeps->playOnAwake = false;
        for (int i = 0; i < 3; ++i)
            cameras.push_back(&hidden("start camera"));
        rig = &rt.createObject("rig");
        // The countdown is added last, and its references are filled in before the build scope
        // closes at the end of the constructor.
        auto& c = rig->addComponent<VKT_CountDown>();
        c.redlight = red->ref();
        c.yellowlight = yellow->ref();
        c.greenlight = green->ref();
        c.countdown = counts;
        c.Usercontroles = controls->ref();
        c.Nbrs = numbers->ref<Image>();
        c.go = go->ref<Image>();
        c.beep = beep;
        c.gooo = gooo;
        c.audioSource = beeps->ref<AudioSource>();
        for (GameObject* cam : cameras)
            c.StartingCamera.push_back(cam->ref());
        c.playercamera = raceCamera->ref();
    }
};

} // namespace

TEST(StartLights, EachStepShowsItsLampCountCameraAndSound) {
    Runtime rt;
    HeadlessRunner run(rt);
    // Set to true first so that the false after building the rig can only come from the creation
    // of the countdown. The first frame then pauses the clock again.
    VKT_TimeManager::isTimerPaused = true;
    Lights lights(rt);
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused) << "creation lets the clock go";
    run.frames(1); // first frame
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    EXPECT_FALSE(lights.controls->activeSelf());

    struct Step {
        double at; // seconds after the first frame
        bool red, yellow, green;
        int count;  // sprite index shown, -1: numbers hidden
        int camera; // the one start camera shown, -1: none
        int beeps;
        bool go;
    };
    // The samples lie within the steps, away from the moments of change. Sound counts are running
    // totals: three beeps by 3.5 s, still three at 5.0 s when the go sound has played. At that
    // point the number is hidden, but the green lamp and the third camera remain.
    const Step steps[] = {
        {0.3, false, false, false, -1, -1, 0, false}, {0.5, true, false, false, 0, 0, 1, false},
        {2.0, false, true, false, 1, 1, 2, false},    {3.5, false, false, true, 2, 2, 3, false},
        {5.0, false, false, true, -1, 2, 3, true},
    };
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(fmt::format("at {} s", s.at));
        // Times are measured from the first frame, so each pass runs just the difference: from 0.3
        // to 0.5 it runs 0.2 s.
        run.seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(lights.red->activeSelf(), s.red);
        EXPECT_EQ(lights.yellow->activeSelf(), s.yellow);
        EXPECT_EQ(lights.green->activeSelf(), s.green);
        EXPECT_EQ(lights.numbers->gameObject().activeSelf(), s.count >= 0);
        // A hidden number has index -1, which would turn into a huge `size_t` when used on
        // `counts`.
        if (s.count >= 0) {
            EXPECT_EQ(lights.numbers->sprite, lights.counts[static_cast<size_t>(s.count)]);
        }
        // With `s.camera` at -1 no index matches, so the same loop also checks that none of the
        // three is showing.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lights.cameras[static_cast<size_t>(i)]->activeSelf(), i == s.camera) << i;
        EXPECT_EQ(lights.beeps->oneShotCount(), s.beeps);
        EXPECT_EQ(lights.go->gameObject().activeSelf(), s.go);
        EXPECT_EQ(lights.goSound->oneShotCount(), s.go ? 1 : 0);
        EXPECT_FALSE(lights.controls->activeSelf());
        EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    }
    // From 5.0 s this goes on to 5.8 s, where the race is still held, and the next 0.15 s crosses
    // the end of the countdown. Clock, controls and race camera are then released together, and
    // the rig hides itself.
    run.seconds(5.8 - now);
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    run.seconds(0.15);
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(lights.controls->activeSelf());
    EXPECT_TRUE(lights.raceCamera->activeSelf());
    EXPECT_FALSE(lights.cameras[2]->activeSelf());
    EXPECT_FALSE(lights.rig->activeSelf());
}

TEST(StartLights, MissingLampsAreLoggedAndTheControlsStillComeAtTheEnd) {
    Runtime rt;
    HeadlessRunner run(rt);
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    auto& controls = rt.createObject("controls");
    auto& rig = rt.createObject("rig");
    auto& countdown = rig.addComponent<VKT_CountDown>();
    // Only the controls are set. The countdown has to name each absent reference in the log and
    // carry on, because stopping early would leave the player without controls.
    countdown.Usercontroles = controls.ref();
    // Six seconds is just beyond the end of the full sequence, which the test above finds between
    // 5.8 s and 5.95 s after the first frame.
    run.seconds(6);
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(log->contains("redlight"));
    EXPECT_TRUE(log->contains("StartingCamera"));
}
