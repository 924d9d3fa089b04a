// The pause key (escape; a game controller's Start comes as escape) in races
// and missions: it pauses once the race is under way, resumes from the pause
// panel, and does nothing on the starting grid or after the end. A solo run's
// timed objective shows its clock.
#include "tests/content/game_rig.hpp"
#include "tests/content/mission_statics.hpp"

#include "content/scenes/scene_behaviours.hpp"
#include "opponents/check_point.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "screens/game_manager.hpp"
#include "screens/time_manager.hpp"

namespace {

using content_test::GameRig;

// A scene opened straight away, as `berm screenshot --scene` does.
struct SceneRig : GameRig {
    // The base is built with false so that the game is prepared here and the chosen scene loaded
    // directly. The load is checked with EXPECT because ASSERT returns from its function and
    // cannot be used in a constructor.
    explicit SceneRig(const char* scene) : GameRig(false) {
        sdk = content::prepareGame(rt, content_test::playerOptions());
        EXPECT_TRUE(rt.loadSceneNow(scene));
        run.frames(2);
    }
    // Press and release fall in separate frames, so the game sees the key go down and come up
    // again, and the next call counts as a new press.
    void pressPauseKey() {
        rt.input().keyDown(content::PauseKey::kKey);
        run.frames(1);
        rt.input().keyUp(content::PauseKey::kKey);
        run.frames(1);
    }
    float timeScale() { return rt.time().timeScale(); }
};

using content_test::MissionStatics;

TEST(PauseKey, PausesAndResumesARaceOnlyWhileItIsUnderWay) {
    SceneRig g("Race");
    ASSERT_TRUE(g.shown("StartingGridPanel"));
    g.pressPauseKey();
    EXPECT_FALSE(g.shown("PausePanel")) << "the starting grid is not a race to pause";

    ASSERT_TRUE(g.click("StartButton"));
    // The pause button coming up marks the race as under way. Before that the key has to be
    // ignored, as just checked on the grid.
    ASSERT_TRUE(g.run.until([&] { return g.shown("PauseButton"); }, 10));
    // Races keep their time in VKT_TimeManager, while the missions use TimeManager. Pausing must
    // stop this clock as well as set the time scale to 0.
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    g.pressPauseKey();
    EXPECT_TRUE(g.shown("PausePanel"));
    EXPECT_TRUE(g.shown("PauseHomeButton"));
    EXPECT_EQ(g.timeScale(), 0);
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    g.pressPauseKey();
    EXPECT_FALSE(g.shown("PausePanel"));
    EXPECT_EQ(g.timeScale(), 1);
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(g.shown("PauseButton"));

    ASSERT_NE(VKT_GameManager::instance.get(), nullptr);
    // Ends the race by a direct call instead of riding it out. The two frames after it let the
    // results panel come up before the key is tried.
    VKT_GameManager::instance->levelFailed();
    g.run.frames(2);
    ASSERT_TRUE(g.shown("LevelCompletePanel"));
    g.pressPauseKey();
    EXPECT_FALSE(g.shown("PausePanel")) << "the race is over";
}

TEST(PauseKey, PausesAMissionFromItsFirstMomentAndTheHomeButtonLeaves) {
    MissionStatics statics;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SceneRig g("MissionSelection");
        // Mode and level are written between the two loads, so that they are in place when the
        // level scene starts.
        g.rt.prefs().SetInt(PrefKeys::GameMode, mode);
        g.rt.prefs().SetInt(PrefKeys::LevelNumber, 1);
        ASSERT_TRUE(g.rt.loadSceneNow("MissionLevel"));
        g.run.frames(2);
        ASSERT_TRUE(g.shown("TutorialPanel")) << "the first run's help pages";
        g.pressPauseKey();
        EXPECT_TRUE(g.shown("PausePanel"));
        EXPECT_EQ(g.timeScale(), 0);
        g.pressPauseKey();
        EXPECT_FALSE(g.shown("PausePanel"));
        EXPECT_EQ(g.timeScale(), 1);

        // The earlier presses left the mission running, so this one pauses it again: the home
        // button is clicked from the paused state.
        g.pressPauseKey();
        ASSERT_TRUE(g.click("PauseHomeButton"));
        EXPECT_TRUE(g.waitScene("MissionSelection", 10)) << "home leaves the mission";
    }
}

TEST(PauseKey, DoesNothingOnceAMissionHasEnded) {
    MissionStatics statics;
    SceneRig g("MissionSelection");
    g.rt.prefs().SetInt(PrefKeys::GameMode, 0);
    g.rt.prefs().SetInt(PrefKeys::LevelNumber, 1);
    ASSERT_TRUE(g.rt.loadSceneNow("MissionLevel"));
    g.run.frames(2);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    GameManager::instance->levelFailed();
    g.run.frames(2);
    ASSERT_TRUE(g.shown("LevelFailedPanel"));
    g.pressPauseKey();
    EXPECT_FALSE(g.shown("PausePanel"));
}

TEST(MissionClock, ASoloRunShowsTheTimeLeftAndOtherMissionsDoNot) {
    MissionStatics statics;
    SceneRig g("MissionSelection");
    g.rt.prefs().SetInt(PrefKeys::GameMode, 1);
    g.rt.prefs().SetInt(PrefKeys::LevelNumber, 1);
    ASSERT_TRUE(g.rt.loadSceneNow("MissionLevel"));
    g.run.frames(2);
    // The level starts with 150 seconds, shown as 2 minutes and 30 seconds. The help is still
    // open, so nothing has been taken off yet.
    EXPECT_EQ(g.text("LevelClockText"), "TIME LEFT 2:30");
    // Skipping the help starts the clock, and ten seconds later 150 has become 140, shown as 2:20.
    ASSERT_TRUE(g.click("TutorialSkipButton"));
    g.run.seconds(10);
    EXPECT_EQ(g.text("LevelClockText"), "TIME LEFT 2:20");
    // Set by hand instead of riding out the remaining 140 seconds.
    TimeManager::maxTime = -4; // the clock runs on below zero; the label stops at nothing left
    g.run.frames(1);
    EXPECT_EQ(g.text("LevelClockText"), "TIME LEFT 0:00");

    g.rt.prefs().SetInt(PrefKeys::GameMode, 0);
    ASSERT_TRUE(g.rt.loadSceneNow("MissionLevel"));
    g.run.frames(2);
    // The label must be absent altogether, not just hidden, which is why the object is looked up
    // instead of asking shown().
    EXPECT_EQ(g.object("LevelClockText"), nullptr) << "a race's objective has no clock";
}

} // namespace
