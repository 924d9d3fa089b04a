// The mission family played through its own menu and level scene, driven only
// by the buttons' bound operations on the simulated clock: a race against
// three rivals from the mode screen to the results and back, a solo run to
// the finish zone with its reward and stars, and a challenge against one rival.
#include "tests/content/game_rig.hpp"
#include "tests/content/mission_statics.hpp"

#include "content/riders/bikes.hpp"
#include "content/riders/riders.hpp"
#include "opponents/check_point.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "platform/physics/rigidbody.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "screens/time_manager.hpp"

namespace {

using content_test::GameRig;

using content_test::MissionStatics;

// Yields false when the object or its Button is absent as well as when the button is disabled, so
// a false result alone does not prove a lock. The level 2 check therefore asks shown() first.
bool interactable(GameRig& g, const std::string& name) {
    berm::GameObject* o = g.object(name);
    berm::Button* b = o ? o->getComponent<berm::Button>() : nullptr;
    return b && b->interactable;
}

// Puts the player's bike on `target` standing still, as if it had ridden there.
void rideOnto(GameRig& g, const berm::GameObject& target) {
    berm::GameObject* bike = g.player();
    // A fatal assertion returns from this helper only. The calling test carries on with the
    // failure recorded, so later failures may just be a consequence of this one.
    ASSERT_NE(bike, nullptr);
    // The bike is set 0.6 above the target's own position: a target at y = 2 puts it at y = 2.6.
    const berm::Vec3 at = target.transform().position() + berm::Vec3(0, 0.6f, 0);
    // The body and the transform are both written so that physics and scene agree on where the
    // bike is. A bike without a Rigidbody is moved by its transform alone.
    if (auto* body = bike->getComponent<berm::Rigidbody>()) {
        body->setPosition(at);
        body->setRotation(target.transform().rotation());
        // Speed left over from before the move would carry the bike off the target during the
        // frames run below.
        body->setVelocity(berm::Vec3(0));
    }
    bike->transform().setPosition(at);
    bike->transform().setRotation(target.transform().rotation());
    // Moving the bike only changes its state. The frames let the game react to the new position,
    // which the callers check as soon as this returns.
    g.run.frames(3);
}

// Rides the chain checkpoint by checkpoint, then onto the finish.
void rideTheChain(GameRig& g) {
    // The number of checkpoints is not fixed here: names are tried from 1 upwards until one is not
    // found. With four on the course, k = 5 ends the loop. A gap in the numbering would end it
    // early, and the finish check below would then be the one to fail.
    for (int k = 1;; ++k) {
        berm::GameObject* point = g.object("MissionCheckPoint " + std::to_string(k));
        if (!point)
            break;
        SCOPED_TRACE(point->name());
        // Being found is not enough, since a checkpoint may exist and still be closed. Riding onto
        // number k is what should make number k + 1 active.
        ASSERT_TRUE(point->activeInHierarchy()) << "the chain did not open it";
        // The pointer must not be used after this ride, because passing the checkpoint is expected
        // to remove the object. The check that follows looks it up by name again.
        rideOnto(g, *point);
        EXPECT_EQ(g.object("MissionCheckPoint " + std::to_string(k)), nullptr)
            << "a passed checkpoint goes";
    }
    berm::GameObject* finish = g.object("MissionFinish");
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(finish->activeInHierarchy()) << "the last checkpoint opens the finish";
    // The run-in: the tracker ranks by the distance to the line.
    berm::GameObject& runIn = g.rt.createObject("RunIn");
    // Eight units behind the line, against the finish's forward direction: a finish at z = 100
    // facing +z gives a run-in at z = 92.
    runIn.transform().setPosition(finish->transform().position() -
                                  finish->transform().forward() * 8.0f);
    runIn.transform().setRotation(finish->transform().rotation());
    // The stop at the run-in has to come first. Its frames let the tracker see the player close to
    // the line before the second placement crosses it.
    rideOnto(g, runIn);
    rideOnto(g, *finish);
}

// From the level's start to the open course: the help pages (first run),
// then the typed objective and its OK button.
void throughTheObjective(GameRig& g, const std::string& objective) {
    // The OK button serves as the sign that typing is done. Comparing the text any earlier could
    // catch it half written.
    ASSERT_TRUE(g.run.until([&] { return g.shown("ObjectiveOkButton"); }, 10))
        << "the objective was not typed out";
    EXPECT_EQ(g.text("LevelObjectiveText"), objective);
    EXPECT_FALSE(g.shown("LevelContainer"));
    // This click swaps the two views: the level container is hidden before it and shown after it,
    // and the objective panel goes the other way.
    ASSERT_TRUE(g.click("ObjectiveOkButton"));
    EXPECT_FALSE(g.shown("LevelObjectivePanel"));
    EXPECT_TRUE(g.shown("LevelContainer"));
}

// One continuous session on one save, so the steps cannot be reordered: each screen is reached
// through the one before and relies on the preferences written there. ASSERT guards the steps that
// later ones need, while EXPECT records a mismatch and rides on.
TEST(MissionPlaythrough, ModeScreenToARaceWonAndBackToTheMenu) {
    // Declared before the rig, so it is built first and destroyed last: the statics are reset
    // before the game starts and again once the rig is gone.
    MissionStatics statics;
    GameRig g;
    ASSERT_TRUE(g.sdk);
    // The long limit leaves room for the boot and splash scenes that run before the main menu.
    ASSERT_TRUE(g.waitScene("startMenu", 25));
    // The first-run prompt holds the menu beneath it, so PlayButton takes no click until a name
    // has been submitted.
    g.rt.find("NameInput")->getComponent<berm::InputField>()->setText("Ada");
    ASSERT_TRUE(g.click("SubmitNameButton"));
    ASSERT_TRUE(g.click("PlayButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 5));

    // ---- the mission menu ----
    ASSERT_TRUE(g.click("MissionsButton"));
    EXPECT_TRUE(g.shown("MissionLoading"));
    ASSERT_TRUE(g.waitScene("MissionSelection", 5));
    EXPECT_TRUE(g.shown("MissionModePanel"));
    EXPECT_EQ(g.text("MissionRaceButtonLabel"), "RACE 3 RIVALS");
    const int challenger = g.rt.prefs().GetInt(PrefKeys::Challangernbr);
    // 0 is a valid draw, so the range checks alone would not show that a rival was drawn. The
    // key's presence does.
    EXPECT_TRUE(g.rt.prefs().HasKey(PrefKeys::Challangernbr));
    EXPECT_GE(challenger, 0);
    EXPECT_LE(challenger, 2);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DontRepeate), 1) << "first-run unlocks written";

    ASSERT_TRUE(g.click("MissionRaceButton"));
    // The three mission buttons store different modes: 0 for this race, 1 for the solo run and 2
    // for the challenge.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::GameMode), 0);
    EXPECT_FALSE(g.shown("MissionModePanel"));
    EXPECT_TRUE(g.shown("GameDifficultyPanel"));
    ASSERT_TRUE(g.click("EasyButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Difficulty), 0);
    EXPECT_TRUE(g.shown("LevelSelecPanel"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::EasyLevelUnlock), 1);
    EXPECT_TRUE(g.shown("MissionLevel1Button"));
    EXPECT_FALSE(g.shown("MissionLevel1Lock"));
    EXPECT_FALSE(g.shown("MissionLevel2Button")) << "one level a page";
    // A locked level still has its page. Its button is visible but not interactable, its lock is
    // shown, and a click on it is refused.
    ASSERT_TRUE(g.click("NextPageButton"));
    EXPECT_TRUE(g.shown("MissionLevel2Button"));
    EXPECT_FALSE(interactable(g, "MissionLevel2Button")) << "level 2 is locked";
    EXPECT_TRUE(g.shown("MissionLevel2Lock"));
    EXPECT_FALSE(g.click("MissionLevel2Button"));
    ASSERT_TRUE(g.click("PreviousPageButton"));
    ASSERT_TRUE(g.click("MissionLevel1Button"));
    // LevelNumber counts from 1, while PlayerPositionManager::currentLevel counts from 0, so level
    // 1 here becomes index 0 in the level scene.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::LevelNumber), 1);
    EXPECT_TRUE(g.shown("WeaponSelectionPanel"));
    EXPECT_FALSE(g.shown("LevelSelecPanel"));
    ASSERT_TRUE(g.click("RideButton"));
    ASSERT_TRUE(g.waitScene("MissionLevel", 5));

    // ---- first run: the help pages ----
    EXPECT_EQ(PlayerPositionManager::currentLevel, 0);
    EXPECT_TRUE(g.shown("TutorialPanel"));
    EXPECT_TRUE(g.shown("TutorialPage1"));
    EXPECT_FALSE(g.shown("TutorialPage2"));
    // The value before the win; the results further down expect it to have become 1.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 0);
    EXPECT_TRUE(TimeManager::isTimerPaused) << "the clock waits for the help to close";
    // Page 1 is already open, so two clicks bring up pages 2 and 3, and a third one closes the
    // panel.
    for (int page = 2; page <= 3; ++page) {
        ASSERT_TRUE(g.click("TutorialNextButton"));
        EXPECT_TRUE(g.shown("TutorialPage" + std::to_string(page)));
        EXPECT_TRUE(g.shown("TutorialHighlight" + std::to_string(page)));
    }
    ASSERT_TRUE(g.click("TutorialNextButton")); // past the last page
    EXPECT_FALSE(g.shown("TutorialPanel"));
    // This flag makes later runs close the help by themselves. MissionMenu sets it by hand to
    // start from that state.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::FirstTime), 1);
    EXPECT_FALSE(TimeManager::isTimerPaused);
    // The two bounds bracket a running clock: strictly under 150 shows that it has started, and
    // over 140 that less than ten seconds have gone.
    EXPECT_LT(TimeManager::maxTime, 150) << "level 1's time, counting down";
    EXPECT_GT(TimeManager::maxTime, 140);

    // ---- the objective, the starting grid, the start ----
    throughTheObjective(g, "THREE RIVALS, ONE LAP. TAKE EVERY CHECKPOINT AND CROSS THE LINE "
                           "FIRST.");
    ASSERT_TRUE(g.shown("StartRacePanel"));
    const auto& rivals = content::opponents();
    // Rows count from 1 and the opponents from 0, so row 1 shows rivals[0]. Row 4 is left for the
    // player.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(g.shown("ObjectiveRow" + std::to_string(row)));
        EXPECT_EQ(g.text("ObjectiveRow" + std::to_string(row) + "Name"),
                  rivals[static_cast<std::size_t>(row - 1)].name);
    }
    EXPECT_EQ(g.text("ObjectiveRow4Name"), "YOU");
    EXPECT_EQ(g.text("EnemyCounterText"), "3 / 3");
    ASSERT_TRUE(g.click("StartButton"));
    EXPECT_FALSE(g.shown("StartRacePanel"));
    EXPECT_TRUE(g.shown("StartCameraRig"));
    // Gives the start sequence time to play out, as the checks below need rivals already moving
    // and the tracker switched on.
    g.run.seconds(5);
    EXPECT_TRUE(mover::isrunning) << "the rivals ride";
    ASSERT_TRUE(TruckSwitchManager::instance);
    EXPECT_TRUE(TruckSwitchManager::instance->activates) << "the tracker ranks";

    // ---- the lap: every checkpoint, then the line ----
    rideTheChain(g);
    EXPECT_TRUE(checkPoint::ok);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::First), 0) << "the player crossed first";
    EXPECT_FALSE(TruckSwitchManager::instance->activates) << "the places are kept";
    EXPECT_TRUE(g.shown("FinishFlag"));
    EXPECT_FALSE(g.shown("LevelCompletePanel"));
    // The results are not shown at the crossing: the panel is still hidden just before this wait
    // and must be up after it.
    g.run.seconds(5.2);

    // ---- the results ----
    ASSERT_TRUE(g.shown("LevelCompletePanel"));
    EXPECT_TRUE(g.shown("MultiplayerResultsPanel"));
    EXPECT_FALSE(g.shown("QuickRaceResultsPanel"));
    EXPECT_TRUE(g.shown("FirstPlaceBanner"));
    EXPECT_EQ(g.text("Banner1Text"), "YOU FINISHED FIRST");
    // The player is listed under the name of the first bike, not under the name typed at the
    // prompt.
    EXPECT_EQ(g.text("ResultPlace1"), content::bikeList()[0].name);
    // The order of the rivals behind the player is left open. Places 2 to 4 only have to hold
    // something other than the dash.
    for (int place = 2; place <= 4; ++place)
        EXPECT_NE(g.text("ResultPlace" + std::to_string(place)), "-") << place;
    EXPECT_FALSE(g.shown("LevelContainer"));
    EXPECT_TRUE(g.shown("NextLevelButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 1);
    // The unlock key differs by mode: plain for this race, with the prefix R_ for the solo run and
    // Q_ for the challenge.
    EXPECT_EQ(g.rt.prefs().GetInt("levelTwo"), 1);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::Level), 1);
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 200);

    // ---- next level: back to the level list with level 2 open ----
    ASSERT_TRUE(g.click("NextLevelButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::LevelNumber), 2);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::EasyLevelUnlock), 2);
    // A one-shot flag: NextLevelButton sets it to 1, the menu then opens on the level list instead
    // of the mode panel, and it must read 0 again afterwards so that the next visit starts
    // normally.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::ShowLevels), 1);
    EXPECT_TRUE(g.shown("MissionMenuLoading"));
    ASSERT_TRUE(g.waitScene("MissionSelection", 5));
    EXPECT_TRUE(g.shown("LevelSelecPanel"));
    EXPECT_FALSE(g.shown("MissionModePanel"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::ShowLevels), 0);
    EXPECT_TRUE(g.shown("MissionLevel2Button")) << "the list opens on the newest level";
    EXPECT_TRUE(interactable(g, "MissionLevel2Button"));
    EXPECT_FALSE(g.shown("MissionLevel2Lock"));
    ASSERT_TRUE(g.click("NextPageButton"));
    EXPECT_FALSE(interactable(g, "MissionLevel3Button"));
    // The list opened on level 2 and was paged on to level 3, so it takes two steps back to reach
    // level 1.
    ASSERT_TRUE(g.click("PreviousPageButton"));
    ASSERT_TRUE(g.click("PreviousPageButton"));
    EXPECT_TRUE(g.shown("MissionLevel1Button"));

    // ---- and back out to the mode screen ----
    ASSERT_TRUE(g.click("LevelListBackButton"));
    EXPECT_TRUE(g.shown("GameDifficultyPanel"));
    ASSERT_TRUE(g.click("DifficultyBackButton"));
    EXPECT_TRUE(g.shown("MissionModePanel"));
    ASSERT_TRUE(g.click("MissionBackButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 5));
    EXPECT_TRUE(g.shown("ModeChoicePanel"));
}

// A rig on the mission menu of a player who has seen the help pages.
struct MissionMenu {
    MissionStatics statics;
    // Built with false because the constructor below prepares the game itself, which lets it write
    // the save before a scene is loaded.
    GameRig g{false};
    explicit MissionMenu(float coins = 0) {
        g.sdk = content::prepareGame(g.rt, content_test::playerOptions());
        // The preferences have to be in place before the scene loads, so that the menu starts from
        // this save.
        g.rt.prefs().SetInt(PrefKeys::FirstTime, 1);
        g.rt.prefs().SetFloat(PrefKeys::TotalScore, coins);
        g.rt.loadSceneNow("MissionSelection");
        g.run.frames(2);
    }
};

TEST(MissionPlaythrough, SoloRunToTheFinishZonePaysAndRates) {
    // Starting with 50 coins keeps the reward and the balance apart: 50 + 200 gives 250, so a
    // label showing the wrong one is noticed.
    MissionMenu m(50);
    GameRig& g = m.g;
    ASSERT_TRUE(g.click("MissionRunButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::GameMode), 1);
    ASSERT_TRUE(g.click("EasyButton"));
    ASSERT_TRUE(g.click("MissionLevel1Button"));
    ASSERT_TRUE(g.click("RideButton"));
    ASSERT_TRUE(g.waitScene("MissionLevel", 5));

    // A second run: the help closes itself after two seconds and the clock starts.
    EXPECT_TRUE(g.shown("TutorialPanel"));
    EXPECT_FALSE(g.shown("TutorialNextButton"));
    g.run.seconds(2.1);
    EXPECT_FALSE(g.shown("TutorialPanel"));
    EXPECT_FALSE(TimeManager::isTimerPaused);
    EXPECT_FALSE(g.shown("StartRacePanel")) << "a solo run has no grid";
    EXPECT_EQ(g.object("Rico Vance"), nullptr) << "and no rivals";
    throughTheObjective(g, "RIDE A FULL LAP THROUGH EVERY CHECKPOINT AND STOP IN THE FINISH "
                           "ZONE. FINISH WITH MORE THAN 75 SECONDS LEFT FOR THREE STARS.");
    g.run.seconds(1);

    rideTheChain(g);
    // The message and the bike's name are joined without a space, and the logged text has to match
    // that.
    EXPECT_TRUE(g.logged("inside the triggerEnter" + content::bikeList()[0].name));
    EXPECT_TRUE(g.shown("DestinationCamera"));
    EXPECT_TRUE(g.shown("FireWorks"));
    g.run.seconds(1.1);
    EXPECT_TRUE(g.player()->getComponent<berm::Rigidbody>()->isKinematic()) << "stopped dead";
    EXPECT_FALSE(g.shown("LevelCompletePanel"));
    // The results come later than in a race: they are still hidden 1.1 seconds after the finish
    // and expected once these six have passed as well.
    g.run.seconds(6);

    ASSERT_TRUE(g.shown("LevelCompletePanel"));
    EXPECT_TRUE(g.shown("CashPanel"));
    EXPECT_FALSE(g.shown("MultiplayerResultsPanel"));
    EXPECT_FALSE(g.shown("LevelUpButtons")) << "the reward is claimed first";
    // The reward is already in the save while the claim panel is up. Claiming closes the panel and
    // leads on to the buttons.
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 250);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 1);
    EXPECT_EQ(g.rt.prefs().GetInt("R_levelTwo"), 1);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::StuntLevel), 1);
    ASSERT_TRUE(g.run.until([&] { return g.shown("ClaimButton"); }, 5));
    // The cash labels are read only after a further wait, so that they have reached their final
    // figures.
    g.run.seconds(3);
    EXPECT_EQ(g.text("LevelCashText"), "200");
    EXPECT_EQ(g.text("TotalCashText"), "250");
    ASSERT_TRUE(g.click("ClaimButton"));
    EXPECT_FALSE(g.shown("CashPanel"));
    EXPECT_TRUE(g.shown("StarEffects"));
    g.run.seconds(1.1);
    EXPECT_TRUE(g.shown("LevelUpButtons"));

    // Ride it again: the same level reloads.
    ASSERT_TRUE(g.click("CompleteRestartButton"));
    EXPECT_TRUE(g.shown("RestartLoading"));
    g.run.frames(1);
    // The scene being reloaded has the same name as the one being left, so the name alone would
    // match at once. The frame run above and the wait for the help panel make sure that the new
    // copy is up.
    ASSERT_TRUE(g.run.until(
        [&] { return g.rt.activeSceneName() == "MissionLevel" && g.shown("TutorialPanel"); }, 5));
    EXPECT_EQ(PlayerPositionManager::currentLevel, 0);
}

TEST(MissionPlaythrough, ChallengeAgainstTheDrawnRival) {
    MissionMenu m;
    GameRig& g = m.g;
    // Read once the menu is up, since the draw may differ from run to run. The expected name, grid
    // row and visible rival are all derived from this index.
    const int challenger = g.rt.prefs().GetInt(PrefKeys::Challangernbr);
    const auto& rivals = content::opponents();
    ASSERT_TRUE(g.click("MissionChallengeButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::GameMode), 2);
    EXPECT_TRUE(g.shown("ChallengePanel"));
    EXPECT_EQ(g.text("ChallengerName"),
              "YOUR CHALLENGER: " + rivals[static_cast<std::size_t>(challenger)].name);
    // This mode skips the difficulty, level and weapon panels, and the button leads straight to
    // the level.
    ASSERT_TRUE(g.click("ChallengeRideButton"));
    ASSERT_TRUE(g.waitScene("MissionLevel", 5));
    g.run.seconds(2.1);

    // The challenger is listed first and the player second; the others are hidden.
    EXPECT_TRUE(g.shown("StartRacePanel"));
    // The index counts from 0 and the rows from 1, so challenger 2 sits in ObjectiveRow3. Rows
    // keep their numbers, and only the place labels on them change.
    const std::string row = "ObjectiveRow" + std::to_string(challenger + 1);
    EXPECT_TRUE(g.shown(row));
    EXPECT_EQ(g.text(row + "Place"), "1");
    EXPECT_TRUE(g.shown("ObjectiveRow4"));
    EXPECT_EQ(g.text("ObjectiveRow4Place"), "2");
    for (int k = 0; k < 3; ++k) {
        if (k != challenger) {
            EXPECT_FALSE(g.shown("ObjectiveRow" + std::to_string(k + 1))) << k;
        }
    }
    throughTheObjective(g, "ONE RIVAL, ONE LAP. TAKE EVERY CHECKPOINT AND BEAT YOUR "
                           "CHALLENGER TO THE LINE.");
    // Compares visibility with the expected flag for all three rivals: with challenger 1 the
    // results must be false, true, false.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(g.shown(rivals[static_cast<std::size_t>(k)].name), k == challenger) << k;
    ASSERT_TRUE(g.click("StartButton"));
    g.run.seconds(5);
    rideTheChain(g);
    g.run.seconds(5.2);

    ASSERT_TRUE(g.shown("LevelCompletePanel"));
    EXPECT_TRUE(g.shown("QuickRaceResultsPanel"));
    EXPECT_EQ(g.text("QuickPlace1"), content::bikeList()[0].name);
    EXPECT_EQ(g.text("QuickPlace2"), rivals[static_cast<std::size_t>(challenger)].name);
    EXPECT_EQ(g.rt.prefs().GetInt("Q_levelTwo"), 1);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::QuickLevel), 1);
    ASSERT_TRUE(g.click("CompleteHomeButton"));
    ASSERT_TRUE(g.waitScene("MissionSelection", 5));
    EXPECT_TRUE(g.shown("MissionModePanel"));
}

} // namespace
