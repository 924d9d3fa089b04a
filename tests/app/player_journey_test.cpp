// A new player's first session, on the simulated clock, pressing only the
// buttons a pointer can reach on the screen as the window lays it out (never
// one under a banner, behind a dialog or under a full-screen ad), and the
// escape key: from the first scene through the menus to a race, its results,
// home; then a mission, paused and left through the pause panel's home, and
// back through the menus to the main menu.
#include <gtest/gtest.h>

#include "content/scenes/scene_behaviours.hpp"
#include "opponents/check_point.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "screens/time_manager.hpp"
#include "tests/app/screen_rig.hpp"
#include "tests/content/game_rig.hpp"
#include "tests/content/mission_statics.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

using content_test::MissionStatics;

struct Player {
    content_test::GameRig& g;

    std::vector<std::string> reachable() {
        std::vector<std::string> names;
        for (berm::Button* b : screen_test::pointerButtons(g.rt, *g.sdk, kWidth, kHeight))
            names.push_back(b->gameObject().name());
        return names;
    }
    // Waits (a full-screen ad closes, a panel comes up) until the button can
    // be pressed with the pointer; null when it cannot within `seconds`.
    berm::Button* reach(const std::string& name, double seconds = 5) {
        berm::Button* target = nullptr;
        g.run.until(
            [&] {
                for (berm::Button* b : screen_test::pointerButtons(g.rt, *g.sdk, kWidth, kHeight))
                    if (b->gameObject().name() == name)
                        target = b;
                return target != nullptr;
            },
            seconds);
        return target;
    }
    bool press(const std::string& name, double seconds = 5) {
        berm::Button* target = reach(name, seconds);
        if (!target) {
            ADD_FAILURE() << "cannot press " << name << " in " << g.rt.activeSceneName()
                          << "; the pointer reaches: " << ::testing::PrintToString(reachable());
            return false;
        }
        const bool done = target->click();
        g.run.frames(1);
        return done;
    }
    void escape() {
        g.rt.input().keyDown(content::PauseKey::kKey);
        g.run.frames(1);
        g.rt.input().keyUp(content::PauseKey::kKey);
        g.run.frames(1);
    }
};

TEST(PlayerJourney, FirstSceneToARaceItsResultsAMissionPausedAndHomeAndTheMenu) {
    MissionStatics statics;
    content_test::GameRig g;
    ASSERT_TRUE(g.sdk);
    g.rt.app().screenWidth = kWidth;
    g.rt.app().screenHeight = kHeight;
    Player p{g};
    EXPECT_EQ(g.rt.activeSceneName(), "Boot");
    ASSERT_TRUE(g.waitScene("Splash", 15));
    ASSERT_TRUE(g.waitScene("startMenu", 6));

    // ---- the first run's name prompt ----
    ASSERT_TRUE(g.shown("EnterNamePanel"));
    EXPECT_EQ(p.reach("PlayButton", 1), nullptr) << "the prompt holds the menu";
    g.rt.find("NameInput")->getComponent<berm::InputField>()->type("Ada");
    ASSERT_TRUE(p.press("SubmitNameButton"));
    EXPECT_EQ(g.rt.prefs().GetString(PrefKeys::PlayerNameTyped), "Ada");

    // ---- a quick race on level 1 ----
    ASSERT_TRUE(p.press("PlayButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 10));
    ASSERT_TRUE(p.press("RacingButton"));
    ASSERT_TRUE(p.press("QuickRaceButton"));
    ASSERT_TRUE(g.waitScene("LevelSelection", 10));
    ASSERT_TRUE(p.press("Level1Button"));
    // The race types read as words, whatever their keys are spelled.
    EXPECT_EQ(g.text("CurcuitButton"), "CIRCUIT");
    EXPECT_EQ(g.text("LapEliminationButton"), "LAP ELIMINATION");
    ASSERT_TRUE(p.press("CurcuitButton"));
    ASSERT_TRUE(g.waitScene("Race", 10));
    ASSERT_TRUE(p.press("StartButton"));
    g.run.seconds(0.5);
    g.startAutopilot();
    ASSERT_TRUE(g.rideUntil([&] { return g.shown("LevelCompletePanel"); }, 300))
        << "the race did not end";

    // ---- its results, then home ----
    EXPECT_EQ(g.text("Place1Name"), "Ada");
    EXPECT_GT(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 0) << "the win paid";
    ASSERT_TRUE(p.press("ResultsHomeButton"));
    ASSERT_TRUE(g.waitScene("startMenu", 10));
    EXPECT_FALSE(g.shown("EnterNamePanel"));

    // ---- a mission: a solo run, paused with escape, left through home ----
    ASSERT_TRUE(p.press("PlayButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 10));
    ASSERT_TRUE(p.press("MissionsButton"));
    ASSERT_TRUE(g.waitScene("MissionSelection", 10));
    ASSERT_TRUE(p.press("MissionRunButton"));
    ASSERT_TRUE(p.press("EasyButton"));
    ASSERT_TRUE(p.press("MissionLevel1Button"));
    ASSERT_TRUE(p.press("RideButton"));
    ASSERT_TRUE(g.waitScene("MissionLevel", 10));
    ASSERT_TRUE(p.press("TutorialSkipButton"));
    ASSERT_TRUE(p.press("ObjectiveOkButton", 10)) << "once the objective is typed out";
    // The objective is timed: its clock is on the HUD, counting.
    const std::string clock = g.text("LevelClockText");
    EXPECT_EQ(clock.rfind("TIME LEFT ", 0), 0u) << clock;
    g.startAutopilot();
    g.rideUntil([] { return false; }, 5);
    EXPECT_NE(g.text("LevelClockText"), clock);
    p.escape();
    ASSERT_TRUE(g.shown("PausePanel"));
    EXPECT_EQ(g.rt.time().timeScale(), 0);
    ASSERT_TRUE(p.press("PauseHomeButton"));
    ASSERT_TRUE(g.waitScene("MissionSelection", 10));

    // ---- back through the menus ----
    ASSERT_TRUE(p.press("MissionBackButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 10));
    ASSERT_TRUE(p.press("ModeBackButton"));
    ASSERT_TRUE(g.waitScene("startMenu", 10));
    EXPECT_TRUE(g.shown("MainPanel"));
}

} // namespace
