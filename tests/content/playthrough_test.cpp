// The game played from its first scene through the menus into a race and back,
// then a championship to the final's result, then a stunt level, driven only
// by the buttons' bound operations on the simulated clock.
#include "tests/content/game_rig.hpp"

#include "race/pref_keys.hpp"

namespace {

using content_test::GameRig;

// Main menu → mode screen → the racing, championship or stunt panel → level screen.
void toLevelScreen(GameRig& g, const char* modePanelButton, const char* modeButton) {
    // Needs the main menu with no dialog open, since a dialog would hold this button. A failed
    // step returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(g.click("PlayButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 5));
    ASSERT_TRUE(g.click(modePanelButton));
    ASSERT_TRUE(g.click(modeButton)) << modeButton;
    ASSERT_TRUE(g.waitScene("LevelSelection", 5));
}

// From the starting grid to the end of a race on autopilot.
void raceToEnd(GameRig& g, const std::vector<std::string>& endPanels) {
    // Only for races that open on a starting grid. The stunt level starts without one, so the test
    // drives it separately.
    ASSERT_TRUE(g.shown("StartingGridPanel"));
    ASSERT_TRUE(g.click("StartButton"));
    EXPECT_FALSE(g.shown("StartingGridPanel"));
    g.run.seconds(0.5);
    g.startAutopilot();
    // Polls while the autopilot rides and stops at the first panel that marks an end, or gives up
    // at the limit of 300.
    const bool ended = g.rideUntil(
        [&] {
            for (const auto& p : endPanels)
                if (g.shown(p))
                    return true;
            // Running out of time also ends the wait, so a true result means only that the race is
            // over. Callers must still assert the panel they need.
            return g.shown("TimesUpPanel");
        },
        300);
    ASSERT_TRUE(ended) << "the race did not end";
}

// One save runs through all three parts: the 250 coins won in the race decide how the championship
// entry goes, and the win itself comes before the championship button is used. The parts cannot be
// run alone or in another order.
TEST(Playthrough, FirstSceneToRaceThenChampionshipThenStunt) {
    GameRig g;
    ASSERT_TRUE(g.sdk);
    EXPECT_EQ(g.rt.activeSceneName(), "Boot");
    EXPECT_TRUE(g.shown("LoadingScreen"));
    ASSERT_TRUE(g.waitScene("Splash", 15));
    ASSERT_TRUE(g.waitScene("startMenu", 6));
    EXPECT_TRUE(g.shown("MainPanel"));
    EXPECT_TRUE(g.shown("EnterNamePanel")); // first run
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::RepeatOnce), 1);
    g.rt.find("NameInput")->getComponent<berm::InputField>()->setText("Ada");
    EXPECT_TRUE(g.click("SubmitNameButton"));
    EXPECT_EQ(g.rt.prefs().GetString(PrefKeys::PlayerNameTyped), "Ada");
    EXPECT_EQ(g.text("FinalName"), "Ada");
    EXPECT_FALSE(g.shown("EnterNamePanel"));

    EXPECT_TRUE(g.click("SettingsButton"));
    EXPECT_TRUE(g.shown("SettingPanel"));
    EXPECT_TRUE(g.click("SoundOffButton"));
    // The stored value is inverted: 1 means the sound is off and 0 means it is on.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Sound), 1);
    EXPECT_TRUE(g.click("SoundOnButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Sound), 0);
    EXPECT_TRUE(g.click("SettingBackButton"));
    EXPECT_FALSE(g.shown("SettingPanel"));

    ASSERT_TRUE(g.click("PlayButton"));
    EXPECT_TRUE(g.shown("ModeLoading"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 5));
    EXPECT_TRUE(g.shown("ModeChoicePanel"));
    EXPECT_TRUE(g.click("RacingButton"));
    EXPECT_TRUE(g.shown("RacePanel"));
    // The refusal belongs to the state before the first win. After level 1 has been won, the same
    // button has to take the click.
    EXPECT_FALSE(g.click("ChampionshipButton")) << "locked on a fresh save";
    EXPECT_TRUE(g.click("QuickRaceButton"));
    ASSERT_TRUE(g.waitScene("LevelSelection", 5));
    EXPECT_TRUE(g.shown("LevelSelectionPanel"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Stage), 0);
    EXPECT_FALSE(g.click("Level2Button")) << "level 2 is locked";
    EXPECT_TRUE(g.click("Level1Button"));
    // The index counts from 0, so the button for level 1 selects 0.
    EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 0);
    EXPECT_TRUE(g.shown("RaceTypePanel"));
    EXPECT_TRUE(g.click("CurcuitButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::GameMode), 0);
    ASSERT_TRUE(g.waitScene("Race", 5));

    EXPECT_EQ(g.text("StartingGridTitle"), "Oval Sprint");
    raceToEnd(g, {"LevelCompletePanel"});
    // Rules out the other way the wait can end, with the time up, before the results are read.
    ASSERT_TRUE(g.shown("LevelCompletePanel"));
    // The deterministic race is won by the player: paid, level 2 open.
    EXPECT_EQ(g.text("Place1Name"), "Ada");
    EXPECT_EQ(g.text("Place1Bike"), "Street Rat");
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Level), 1);
    EXPECT_EQ(g.rt.prefs().GetInt("levelTwo"), 1);
    // The prize is expected in two places, the whole-number cash and the floating-point total, and
    // both start from nothing on this save.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::PlayerCash), 250);
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 250);
    // The board says who won, in what time, and what the race paid.
    EXPECT_EQ(g.text("Place1Place"), "1ST");
    EXPECT_EQ(g.text("ResultsWinnerText"), "WINNER: Ada");
    // The exact time is not fixed here, only that it is written with a colon. The best-time check
    // below ties it to the stored record.
    EXPECT_NE(g.text("Place1Time").find(':'), std::string::npos) << g.text("Place1Time");
    EXPECT_EQ(g.text("ResultsCoinsText"), "COINS EARNED: +250");
    const float best = g.rt.prefs().GetFloat("BestTime_Level1");
    EXPECT_GT(best, 10);
    // With no earlier finish to beat, the record must be the time of the race just ridden.
    EXPECT_EQ(g.text("BestTimeText"), "BEST TIME: " + g.text("Place1Time"));
    EXPECT_TRUE(g.shown("NewBestText")) << "the first finish of the level";
    EXPECT_TRUE(g.shown("NextLevelButton"));
    EXPECT_TRUE(g.click("ResultsHomeButton"));
    ASSERT_TRUE(g.waitScene("startMenu", 5));
    EXPECT_TRUE(g.shown("MainPanel"));
    EXPECT_FALSE(g.shown("EnterNamePanel")) << "the name prompt shows once";
    EXPECT_EQ(g.text("CoinsText"), "250");

    // ---- the championship: cup 1, playoff, semi-final, final ----
    toLevelScreen(g, "RacingButton", "ChampionshipButton");
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Champ), 1);
    EXPECT_TRUE(g.shown("ChampionshipPanel"));
    EXPECT_FALSE(g.shown("LevelSelectionPanel"));
    // 250 coins do not cover the fee of 500: the card says what the entry takes.
    EXPECT_EQ(g.text("Cup1Fee"), "FREE ENTRY");
    ASSERT_TRUE(g.click("Cup1Button"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Championship), 0);
    // 250 coins do not cover the fee: the cup is entered, nothing is charged.
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 250);
    // Listed in the order of the stored Stage values: 0 is the playoff, 1 the semi-final and 2 the
    // final.
    const char* stageNames[] = {"playoff", "semi-final", "final"};
    std::vector<int> met;
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stageNames[stage]);
        ASSERT_TRUE(g.waitScene("ChampionshipBracket", 5));
        EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Stage), stage);
        // Leaves the bracket time to settle before the opponent is read. It has to be read here,
        // as the bracket moves on to the race by itself.
        g.run.seconds(4);
        const int opponent = g.rt.prefs().GetInt(PrefKeys::Opponent);
        ASSERT_GE(opponent, 1);
        ASSERT_LE(opponent, 3);
        met.push_back(opponent);
        if (stage == 0) {
            EXPECT_TRUE(g.shown("MatchPanel0"));
        }
        ASSERT_TRUE(g.waitScene("Race", 6));
        // Either panel ends the ride, but the next check accepts only the championship one, so a
        // stage that closed with the ordinary results would fail.
        raceToEnd(g, {"ChampionshipResultPanel", "LevelCompletePanel"});
        ASSERT_TRUE(g.shown("ChampionshipResultPanel"));
        const std::string winner = g.text("WinnerName");
        const std::string loser = g.text("LoserName");
        EXPECT_NE(winner, loser);
        EXPECT_FALSE(winner.empty());
        EXPECT_NE(g.text("WinnerTime").find(':'), std::string::npos) << g.text("WinnerTime");
        // The stage's prize is paid to its winner, and the stage says so.
        const std::string coins = g.text("ChampionshipCoinsText");
        // Unlike the first race, the winner of a stage is not assumed. If Ada wins, the prize line
        // must not read 0; if she loses, it must read 0 and name her as runner-up.
        if (g.text("WinnerCaption") == "WINNER: Ada") {
            EXPECT_NE(coins, "COINS EARNED: 0");
        } else {
            EXPECT_EQ(coins, "COINS EARNED: 0");
            EXPECT_EQ(g.text("LoserCaption"), "RUNNER-UP: Ada");
        }
        // Only the first two stages lead on to another one. After the final nothing is clicked
        // here, so Stage still reads 2 below.
        if (stage < 2) {
            ASSERT_TRUE(g.click("NextStageButton"));
        }
    }
    // The order of meeting is left open, so the list is sorted first: 3, 1, 2 passes, while 1, 1,
    // 3 fails because one opponent came twice and another not at all.
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, (std::vector<int>{1, 2, 3})) << "each opponent is met once";
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Stage), 2);
    ASSERT_TRUE(g.click("ChampionshipHomeButton"));
    ASSERT_TRUE(g.waitScene("startMenu", 5));

    // ---- a stunt level ----
    toLevelScreen(g, "StuntsButton", "StuntModeButton");
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::StuntMode), 1);
    EXPECT_TRUE(g.shown("StuntLevelPanel"));
    ASSERT_TRUE(g.click("StuntLevel1Button"));
    ASSERT_TRUE(g.waitScene("StuntRace", 5));
    EXPECT_FALSE(g.shown("StartingGridPanel")) << "stunt levels start at once";
    EXPECT_EQ(g.text("ResetCountText"), "3");
    EXPECT_EQ(g.text("LevelNumberText"), "1");
    g.startAutopilot();
    // Completing and failing the level both count as an end. Only a ride that reaches neither
    // within the limit fails here.
    ASSERT_TRUE(g.rideUntil(
        [&] { return g.shown("LevelCompletePanel") || g.shown("LevelFailedPanel"); }, 300))
        << "the stunt level did not end";
    // The outcome of the ride is not fixed, so each ending has its own checks. The reward checks
    // run only when the level was completed.
    if (g.shown("LevelCompletePanel")) {
        g.run.seconds(1.5);
        EXPECT_TRUE(g.shown("CashPanel"));
        EXPECT_EQ(g.text("LevelCashText"), "200");
        // The level's own cash is 200, but the total comes to 400, and the results line has to
        // report that same 400.
        EXPECT_EQ(g.text("TotalCashText"), "400");
        EXPECT_EQ(g.text("ResultsCoinsText"), "COINS EARNED: +400") << "paid what it counts";
        EXPECT_NE(g.text("YourTimeText").find(':'), std::string::npos);
        EXPECT_EQ(g.rt.prefs().GetInt("S_levelTwo"), 1);
        ASSERT_TRUE(g.click("ClaimButton"));
        // The buttons are not expected right after the claim, only once this short wait has
        // passed.
        g.run.seconds(1.2);
        EXPECT_TRUE(g.shown("LevelUpButtons"));
    } else {
        EXPECT_TRUE(g.shown("FailedHomeButton"));
    }
}

} // namespace
