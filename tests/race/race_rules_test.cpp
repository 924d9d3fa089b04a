// The race rules over the standings: laps per level, timed and per-lap
// eliminations with the knock-out, the finish trigger, checkpoint chains and
// the notification board.
#include <gtest/gtest.h>

#include "race/vkt_check_point.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_just_stop_opponent.hpp"
#include "race/vkt_level_manager.hpp"
#include "race/vkt_time_adder.hpp"
#include "race_scene.hpp"

using namespace berm;
using race_test::RaceScene;

namespace {

// RulesScene hands these values to RaceScene as gameMode. The RaceLine table near the end uses the
// same 0 to 3 as plain numbers, so renumbering here means changing that table too.
constexpr int kCircuit = 0, kElimination = 1, kTimeAttack = 2, kLapElimination = 3;

// A race with the controller, the rules and the finish trigger.
struct RulesScene : RaceScene {
    // The component and object pointers here do not own anything. The constructor fills them from
    // what rt creates, so they are valid only as long as the scene itself.
    VKT_LevelManager* rules = nullptr;
    VKT_findPosition* counter = nullptr;
    VKT_justStopOpponent* finish = nullptr;
    GameObject* firework = nullptr;
    GameObject* finishControls = nullptr;

    // currentLevel is static and would carry over from the previous test, so each scene sets it
    // again, with level 0 when the test does not care. Tests finish their own setup after this
    // constructor and before start().
    RulesScene(int riders, int gameMode, int level = 0) : RaceScene(riders, 5, gameMode) {
        VKT_PlayerPositionManager::currentLevel = level;
        addController();
        GameObject& o = rt.createObject("LevelManager");
        counter = &o.addComponent<VKT_findPosition>();
        rules = &o.addComponent<VKT_LevelManager>();
        rules->leveltype = race_test::addText(rt, "level type").ref<Text>();
        GameObject& line = rt.createObject("finish trigger");
        finish = &line.addComponent<VKT_justStopOpponent>();
        firework = &race_test::addPanel(rt, "firework");
        finishControls = &rt.createObject("finish controls");
        finish->firework = firework->ref();
        finish->playercontrols = finishControls->ref();
    }

    // Riders stand still at these distances along the track (rider 0 the player).
    void standAt(const std::vector<float>& z) {
        // Riders beyond the end of the list keep the place they already had.
        for (std::size_t k = 0; k < z.size(); ++k)
            placeRider(static_cast<int>(k), z[k]);
    }
    // Takes an absolute time on the runtime clock, not a duration. It steps whole frames, so it
    // can stop up to one frame late, and it does nothing if t has already passed. Times within a
    // test must therefore rise, and checks are set about 0.1 s to either side of an event rather
    // than on it.
    void untilTime(double t) {
        while (rt.time().time() < t)
            run.frames(1);
    }
    BoxCollider& playerCollider() { return *riders[0].bike->getComponent<BoxCollider>(); }
    // Elimination switches the bike off, so false here means the rider is out, while its record
    // stays in Cars.
    bool active(std::size_t rider) const { return riders[rider].bike->activeSelf(); }
};

} // namespace

// ---- laps per level ----

struct LapsCase {
    int level;
    int maxLaps; // -1: unchanged
    // Expected text of the level type line, empty where the level writes none.
    const char* levelType;
    bool lapEliminate;
};
class LapsPerLevel : public ::testing::TestWithParam<LapsCase> {};
TEST_P(LapsPerLevel, SetsTheLapsOfTheRunningLevel) {
    const LapsCase& c = GetParam();
    RulesScene s(4, kCircuit, c.level);
    // Three checkpoints give the "/3" in the "CP :0 /3" rows; a different number here would change
    // the expected text.
    s.counter->allCheckPoint = {s.track->wp[1], s.track->wp[2], s.track->wp[3]};
    // 7 appears nowhere in the table, so a MaxLaps still at 7 proves that nothing has written it.
    s.scps->MaxLaps = 7;
    s.start();
    s.run.seconds(0.1);
    EXPECT_EQ(s.scps->MaxLaps, 7); // not before 0.2 s
    // Brings the total to 0.3 s, just past the 0.2 s at which the laps are set.
    s.run.seconds(0.2);
    EXPECT_EQ(s.scps->MaxLaps, c.maxLaps < 0 ? 7 : c.maxLaps) << c.level;
    EXPECT_EQ(s.rules->leveltype->text, c.levelType);
    EXPECT_EQ(s.rules->islapEliminate, c.lapEliminate);
    // The message must appear for the rows without laps and must be absent for the others, so both
    // sides are checked by one comparison.
    EXPECT_EQ(s.logged("has no laps in the table"), c.maxLaps < 0);
}
// The rows cover levels 0 to 9 and one level beyond each end, 10 and -1, where MaxLaps must stay
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, LapsPerLevel,
    ::testing::Values(LapsCase{0, 1, "", false}, LapsCase{1, 1, "CP :0 /3", false},
                      LapsCase{2, 2, "", false}, LapsCase{3, 1, "", false},
                      LapsCase{4, 1, "", false}, LapsCase{5, 1, "CP :0 /3", false},
                      LapsCase{6, 2, "", false}, LapsCase{7, 1, "", false},
                      LapsCase{8, 2, "", true}, LapsCase{9, 2, "", true},
                      LapsCase{10, -1, "", false}, LapsCase{-1, -1, "", false}));

// Level 2 would normally set two laps. With either career key stored as 1, the 3 set by hand must
// survive well past the 0.2 s mark.
TEST(LapsPerLevel, CareerRacesKeepTheirOwnLaps) {
    for (std::string_view key : {PrefKeys::Champ, PrefKeys::International}) {
        RulesScene s(4, kCircuit, 2);
        // Stored before start(), so the key is already there when the rules begin to run.
        s.rt.prefs().SetInt(key, 1);
        s.scps->MaxLaps = 3;
        s.start();
        s.run.seconds(1);
        EXPECT_EQ(s.scps->MaxLaps, 3) << key;
    }
}

// ---- timed eliminations ----

TEST(Elimination, CountsDownAtSixtySecondsAndRemovesThePlacesFromLastUp) {
    RulesScene s(4, kElimination);
    s.standAt({40, 30, 20, 10}); // player leads; Rider3 last
    s.start();
    // The timed eliminations hang on this scheduled call, so its presence right after start()
    // shows that the race type was recognised.
    EXPECT_TRUE(s.rules->IsInvoking("activeelimination"));

    s.untilTime(59.9);
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    s.untilTime(60.1);
    EXPECT_TRUE(s.board->elminatetimer->activeSelf());
    EXPECT_EQ(s.board->elminatetimertext->text, "05");
    // The samples fit rounding to the nearest second: at 61.2 s there are 3.8 s left and the text
    // is 04, while at 64.9 s there is 0.1 s left and the text is already 00. Rounding up would
    // show 01 there, and rounding down would show 03 at 61.2 s.
    const std::pair<double, const char*> shown[] = {
        {61.2, "04"}, {62.2, "03"}, {63.2, "02"}, {64.2, "01"}, {64.9, "00"}};
    for (auto [t, text] : shown) {
        s.untilTime(t);
        EXPECT_EQ(s.board->elminatetimertext->text, text) << t;
    }
    EXPECT_TRUE(s.active(3));

    struct Step {
        double at;
        std::size_t rider;
        const char* text;
    };
    // Countdowns open on the minute, at 60, 120 and 180 s, and end five seconds later; the extra
    // 0.1 s steps past the end.
    const Step steps[] = {{65.1, 3, "Rider3 Eleminated"},
                          {125.1, 2, "Rider2 Eleminated"},
                          {185.1, 1, "Rider1 Eleminated"}};
    int lastpos = 4;
    for (const Step& step : steps) {
        // At 0.2 s before the check the countdown is still running, so the bike must still be on.
        // This pins the removal to the end of the countdown and not to its start.
        s.untilTime(step.at - 0.2);
        EXPECT_TRUE(s.active(step.rider)) << step.at;
        s.untilTime(step.at);
        EXPECT_FALSE(s.active(step.rider)) << step.at;
        EXPECT_EQ(s.board->EliminationPlayer->text, step.text);
        EXPECT_TRUE(s.board->notification->activeSelf());
        EXPECT_FALSE(s.board->elminatetimer->activeSelf());
        // The decrement happens inside the check, which evaluates its arguments once, so the
        // expected values are 3, 2 and 1. lastpos is the place the next countdown will remove.
        EXPECT_EQ(s.rules->lastpos, --lastpos);
        // The announcement stays up for three seconds after the elimination.
        s.untilTime(step.at + 3.1);
        EXPECT_FALSE(s.board->notification->activeSelf());
    }
    EXPECT_TRUE(s.active(0));
    // tem has gone up by one for each of the three eliminations.
    EXPECT_EQ(s.rules->tem, 3);
    // One line is logged per elimination, and it still says 4 the third time because the riders
    // who are out remain in the standings.
    EXPECT_EQ(s.log->count("4  totall players "), 3);
    // Eliminated riders keep their records with their bikes switched off.
    EXPECT_EQ(s.scps->Cars.size(), 4u);
    EXPECT_FALSE(s.gm->raceLost());
}

TEST(Elimination, NamesTheRiderActuallyEliminatedWhenAnUnrankedRiderIsLast) {
    // Rider4 has no ranked tag: it keeps place 0 and is never eliminated by
    // place, but it sits at the start of the sorted array.
    RulesScene s(5, kElimination);
    // Rider4 stands at 10, behind Rider3 at 20. Picking the rearmost bike, or naming the rider at
    // a fixed index, instead of looking for the holder of place 4 would give Rider4 and fail
    // below.
    s.standAt({50, 40, 30, 20, 10});
    s.start();
    s.untilTime(65.1);
    EXPECT_FALSE(s.active(3));
    EXPECT_TRUE(s.active(4));
    EXPECT_EQ(s.board->EliminationPlayer->text, "Rider3 Eleminated");
}

TEST(Elimination, ThePlayerInLastPlaceIsKnockedOutAndTheRaceGoesOn) {
    RulesScene s(4, kElimination);
    s.standAt({10, 40, 30, 20}); // the player last
    s.start();
    s.untilTime(65.1);
    EXPECT_TRUE(s.rules->playerKnockedOut());
    // The knock-out reuses the timesUp panel with its own text and title sprite, so those two are
    // what tell it apart from running out of time.
    EXPECT_TRUE(s.gm->timesUp->activeSelf());
    EXPECT_EQ(s.gm->failtexes->text, "YOU WERE KNOCKOUT FROM RACE");
    EXPECT_EQ(s.gm->TITTLE->sprite, s.gm->KNOCKOUT);
    EXPECT_TRUE(s.active(0)); // the bike stays; the standings keep running
    EXPECT_TRUE(s.scps->hasStarted);
    EXPECT_FALSE(s.scps->Finished);
    EXPECT_TRUE(s.board->notification->activeSelf());
    // Knocking out the player moves lastpos and tem on just as removing an opponent does;
    // otherwise the next countdown would look for place 4 again.
    EXPECT_EQ(s.rules->lastpos, 3);
    EXPECT_EQ(s.rules->tem, 1);
    // The next elimination removes third place behind the knock-out panel.
    s.untilTime(125.1);
    // The distances 40, 30, 20 and 10 belong to Rider1, Rider2, Rider3 and the player, so place 3
    // is Rider3.
    EXPECT_FALSE(s.active(3));
    EXPECT_EQ(s.board->EliminationPlayer->text, "Rider3 Eleminated");
}

TEST(Elimination, IsNotStartedWhileTheClockIsPausedAndWaitsForTheNextMinute) {
    RulesScene s(4, kElimination);
    s.standAt({40, 30, 20, 10});
    s.start();
    s.untilTime(59.5);
    // Pausing the race timer does not stop the runtime clock, so untilTime still moves on and the
    // 60 s mark passes while the flag is set.
    VKT_TimeManager::isTimerPaused = true;
    s.untilTime(61);
    VKT_TimeManager::isTimerPaused = false;
    // A countdown merely delayed by the pause would have opened by 61 s and ended by about 66 s.
    // Nothing at 70 s shows that the whole minute was skipped.
    s.untilTime(70);
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    EXPECT_TRUE(s.active(3));
    EXPECT_EQ(s.rules->lastpos, 4);
    // The next mark is 120 s, and its countdown ends at 125 s. lastpos was still 4, so Rider3 is
    // the one to go.
    s.untilTime(125.1);
    EXPECT_FALSE(s.active(3));
}

TEST(Elimination, OtherRaceTypesScheduleNoTimedEliminations) {
    for (int mode : {kCircuit, kTimeAttack, kLapElimination}) {
        RulesScene s(4, mode);
        s.start();
        EXPECT_FALSE(s.rules->IsInvoking("activeelimination")) << mode;
    }
    // The race type alone would schedule the timed eliminations; islapEliminate, set before
    // start(), must override it.
    RulesScene s(4, kElimination);
    s.rules->islapEliminate = true; // set by the scene
    s.start();
    EXPECT_FALSE(s.rules->IsInvoking("activeelimination"));
}

// Eliminations remove places 4, 3 and 2 only: once no place above the
// leader's is left, or one rider is left racing, no countdown runs and that
// rider stays in the race.
struct LastRiderCase {
    // Becomes the suffix of the gtest name, so it may hold only letters and digits and must differ
    // between cases.
    const char* name;
    bool othersOut; // the other three bikes are off from the start
    // The time by which the other three riders are out: 185 s after countdowns at 60, 120 and 180
    // s, or 0 when they never take part.
    double lastElimination;
};
// gtest finds this by argument-dependent lookup and uses it to show the parameter in its messages.
// It has to stay in the namespace of LastRiderCase, or the case is printed as raw bytes.
void PrintTo(const LastRiderCase& c, std::ostream* os) {
    *os << c.name;
}
class EliminationOfTheLastRider : public ::testing::TestWithParam<LastRiderCase> {};
TEST_P(EliminationOfTheLastRider, NeverKnocksThemOut) {
    const LastRiderCase& c = GetParam();
    RulesScene s(4, kElimination);
    if (c.othersOut) {
        s.standAt({10, 40, 30, 20}); // the player in last place, alone
        for (std::size_t k = 1; k < 4; ++k)
            s.riders[k].bike->setActive(false);
    } else {
        s.standAt({40, 30, 20, 10}); // the player leads
    }
    s.start();
    s.untilTime(c.lastElimination + 1);
    for (std::size_t k = 1; k < 4; ++k)
        ASSERT_FALSE(s.active(k)) << "rider " << k << " is out";
    // With 185 this runs to 250 s, past a countdown that would open at 240 s and end at 245 s.
    // With 0 it runs to 65 s, covering the one that would open at 60 s.
    s.untilTime(c.lastElimination + 65); // the next minute's countdown would have ended
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    EXPECT_FALSE(s.rules->countdownRunning());
    EXPECT_FALSE(s.rules->playerKnockedOut());
    EXPECT_FALSE(s.gm->raceLost());
    EXPECT_FALSE(s.gm->timesUp->activeSelf());
    EXPECT_TRUE(s.active(0));
    // The rider left finishes and wins.
    if (c.othersOut)
        s.placeRider(0, 45);
    // Gives the standings a chance to take in the new position before the crossing is judged by
    // place.
    s.run.frames(2);
    s.finish->OnTriggerEnter(s.playerCollider());
    // The result is decided at the line but applied four seconds later, so the win flag is read
    // after 4.1 s.
    s.run.seconds(4.1);
    EXPECT_TRUE(s.gm->LevelUpOnce);
    EXPECT_FALSE(s.gm->LevelFailOnce);
}
INSTANTIATE_TEST_SUITE_P(Cases, EliminationOfTheLastRider,
                         ::testing::Values(LastRiderCase{"AfterThreeEliminations", false, 185},
                                           LastRiderCase{"AloneOnTheTrack", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A countdown that ends without removing anyone (no ranked rider holds the
// place it removes) still closes its panel, and the next one starts from five.
TEST(Elimination, ACountdownThatRemovesNobodyClosesAndTheNextStartsFromFive) {
    RulesScene s(4, kElimination);
    // Changed before start(), so the rider never receives a place from the ranking.
    s.riders[3].bike->setTag("Untagged"); // unranked: it keeps place 0
    s.standAt({40, 30, 20, 10});          // and stands last
    s.start();
    s.untilTime(65.1);
    EXPECT_TRUE(s.active(3));
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    EXPECT_FALSE(s.board->notification->activeSelf()) << "nobody to announce";
    EXPECT_FALSE(s.rules->countdownRunning());
    EXPECT_FLOAT_EQ(s.rules->countdownLeft(), VKT_LevelManager::kCountdownSeconds);
    // lastpos drops to 3 although nobody was removed. If it stayed at 4, every later countdown
    // would search for a place that no ranked rider holds.
    EXPECT_EQ(s.rules->lastpos, 3);
    s.untilTime(120.1);
    EXPECT_TRUE(s.board->elminatetimer->activeSelf());
    EXPECT_EQ(s.board->elminatetimertext->text, "05");
    s.untilTime(125.1);
    // With place 4 used up, the second countdown removes place 3, which is Rider2 at 20, behind
    // the player at 40 and Rider1 at 30.
    EXPECT_FALSE(s.active(2));
    EXPECT_EQ(s.board->EliminationPlayer->text, "Rider2 Eleminated");
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
}

TEST(Elimination, ANegativeSearchStartIsReportedAndChangesNothing) {
    RulesScene s(4, kElimination);
    s.standAt({40, 30, 20, 10});
    s.start();
    // Set by hand after start(), and Elemination is called directly, so the range check is reached
    // without waiting for a countdown.
    s.rules->tem = -2;
    s.rules->Elemination();
    EXPECT_TRUE(s.logged("tem -2 is outside Cars"));
    // The bad index has to be rejected before lastpos is lowered, or a place would be lost with no
    // rider removed.
    EXPECT_EQ(s.rules->lastpos, 4);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_TRUE(s.active(k));
}

// ---- the finish trigger ----

struct FinishCase {
    int place;
    bool won;
};
class FinishTrigger : public ::testing::TestWithParam<FinishCase> {};
TEST_P(FinishTrigger, EndsTheRaceAfterFourSecondsWonForTheFirstThree) {
    const FinishCase& c = GetParam();
    RulesScene s(4, kCircuit);
    std::vector<float> z = {0, 60, 50, 40};
    // The opponents stand at 60, 50 and 40, and the player lands five ahead of the place it takes:
    // place 1 gives 65, place 3 gives 45 and place 4 gives 35.
    z[0] = 65.0f - 10.0f * static_cast<float>(c.place - 1);
    s.standAt(z);
    s.start();
    s.run.frames(2);
    ASSERT_EQ(s.scps->playerposition, c.place);
    // Has to come after start(), because the first frame clears this static flag.
    VKT_justStopOpponent::ok = true;
    s.run.seconds(4.5); // the bike switch starts tracking
    // Checked beforehand so that the false expected after the crossing shows the trigger switched
    // it off.
    ASSERT_TRUE(s.bikes->activates);

    s.finish->OnTriggerEnter(s.playerCollider()); // lap 1 of 1: the final crossing
    EXPECT_TRUE(s.scps->Finished);
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(s.firework->activeSelf());
    EXPECT_FALSE(s.finishControls->activeSelf());
    EXPECT_FALSE(s.gm->playercontrols->activeSelf());
    EXPECT_FALSE(s.bikes->activates);
    EXPECT_EQ(s.finish->mainparent.get(), s.riders[0].bike);
    // The win is settled at the moment of crossing, by place: third still counts, fourth does not.
    EXPECT_EQ(s.gm->isstagefinich, c.won);

    // 3.9 s and then 0.2 s more stand on either side of the four-second delay, so neither flag may
    // be set early and exactly one must be set afterwards.
    s.run.seconds(3.9);
    EXPECT_FALSE(s.gm->LevelUpOnce);
    EXPECT_FALSE(s.gm->LevelFailOnce);
    s.run.seconds(0.2);
    EXPECT_EQ(s.gm->LevelUpOnce, c.won) << c.place;
    EXPECT_EQ(s.gm->LevelFailOnce, !c.won) << c.place;
    EXPECT_TRUE(s.gm->levelCompleteMenu->activeSelf()); // the results board either way
    // Only a win pays out; a loss leaves the stored cash at 0.
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::PlayerCash), c.won ? 100 : 0);
    // The standings stop: the player's place stays as it was at the line.
    s.placeRider(0, 90);
    // At 90 the player would rank first if the standings still ran, so the cases for places 3 and
    // 4 show that they have stopped.
    s.run.frames(3);
    EXPECT_EQ(s.scps->playerposition, c.place);
}
INSTANTIATE_TEST_SUITE_P(Table, FinishTrigger,
                         ::testing::Values(FinishCase{1, true}, FinishCase{3, true},
                                           FinishCase{4, false}),
                         [](const auto& info) {
                             // Names the cases place1, place3 and place4 in the test output.
                             return "place" + std::to_string(info.param.place);
                         });

TEST(FinishTrigger, FirstFrameClearsTheStaticOk) {
    RulesScene s(4, kCircuit);
    // Set before start() to stand for a value left over from an earlier race.
    VKT_justStopOpponent::ok = true;
    s.start();
    EXPECT_FALSE(VKT_justStopOpponent::ok);
}

TEST(FinishTrigger, CrossingAgainAfterTheEndChangesNothing) {
    RulesScene s(4, kCircuit);
    s.standAt({65, 60, 50, 40});
    s.start();
    s.run.frames(2);
    s.finish->OnTriggerEnter(s.playerCollider());
    s.finish->OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(s.finish->raceEnded());
    // The first crossing has scheduled complete, and the second must leave that call pending and
    // not disturb the result.
    EXPECT_EQ(s.finish->IsInvoking("complete"), true);
    s.run.seconds(4.1);
    EXPECT_FALSE(s.finish->IsInvoking("complete"));
    EXPECT_TRUE(s.gm->LevelUpOnce);
}

TEST(FinishTrigger, OnlyThePlayerCounts) {
    RulesScene s(4, kCircuit);
    s.start();
    // The same kind of collider as the player's, so the trigger has to tell the riders apart by
    // more than the component type.
    auto& other = *s.riders[1].bike->getComponent<BoxCollider>();
    s.finish->OnTriggerEnter(other);
    EXPECT_FALSE(s.scps->Finished);
}

TEST(FinishTrigger, APlayerIndexOutsideTheStandingsIsReportedAndChangesNothing) {
    RulesScene s(4, kCircuit);
    s.start();
    // A running standings component could write playerindex again before the trigger reads it, and
    // the bad value would be gone.
    s.scps->setEnabled(false); // hold the standings still
    // Cars holds four records, so valid indices are 0 to 3.
    s.scps->playerindex = 9;
    s.finish->OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(s.logged("playerindex 9 is outside Cars of 4"));
    EXPECT_FALSE(s.scps->Finished);
    EXPECT_FALSE(s.firework->activeSelf());
}

// A player already out of the race crosses the line in first place.
struct OutCase {
    const char* what;
    bool knockout; // else out of time
};
class FinishAfterTheRaceIsLost : public ::testing::TestWithParam<OutCase> {};
TEST_P(FinishAfterTheRaceIsLost, IsNotCreditedAsAWin) {
    const OutCase& c = GetParam();
    // The way of losing picks the race type: the knock-out needs timed eliminations, while running
    // out of time is triggered directly through TimeUP().
    RulesScene s(4, c.knockout ? kElimination : kTimeAttack);
    // The player is last, so the countdown ending at 65 s takes it out in the knock-out case.
    s.standAt({10, 40, 30, 20});
    s.start();
    if (c.knockout)
        s.untilTime(65.1);
    else
        s.gm->TimeUP();
    ASSERT_TRUE(s.gm->raceLost());
    // The player rides on and reaches the line first.
    s.placeRider(0, 75);
    // 75 is ahead of the leader at 40. The standings must still rank a player who is out, or the
    // crossing would not test a first place at all.
    s.run.frames(2);
    ASSERT_EQ(s.scps->playerposition, 1);
    s.finish->OnTriggerEnter(s.playerCollider());
    // raceLost has to outweigh the place, since first place would otherwise be a win.
    EXPECT_FALSE(s.gm->isstagefinich) << c.what;
    s.run.seconds(4.1);
    EXPECT_FALSE(s.gm->LevelUpOnce) << c.what;
    EXPECT_TRUE(s.gm->LevelFailOnce) << c.what;
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::PlayerCash), 0);
    // Neither the cash nor the stored level may move, so a lost race unlocks nothing.
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::Level), 0);
}
INSTANTIATE_TEST_SUITE_P(Table, FinishAfterTheRaceIsLost,
                         ::testing::Values(OutCase{"knocked out", true},
                                           OutCase{"out of time", false}),
                         [](const auto& info) {
                             // The text in what contains spaces, which gtest does not accept in a
                             // test name, so the name is taken from the flag.
                             return info.param.knockout ? "knockout" : "timeup";
                         });

// A player who crossed the line in the first three has finished the race: an
// elimination countdown that ends while the win is pending does not knock
// them out (this used to turn the win into a loss).
TEST(FinishTrigger, AnEliminationWhileTheWinIsPendingLeavesTheFinishedPlayerIn) {
    RulesScene s(4, kElimination);
    // Places are Rider1 at 50, Rider2 at 40, the player at 30 and Rider3 at 10. The first
    // countdown removes Rider3, which leaves the player holding the next place to go.
    s.standAt({30, 50, 40, 10}); // the player third, Rider3 last
    s.start();
    s.untilTime(65.1);
    ASSERT_FALSE(s.active(3));
    ASSERT_EQ(s.rules->lastpos, 3); // the player's place is the next to go
    // Two seconds into the countdown that opened at 120 s. Crossing now puts the result at 126 s,
    // one second after that countdown ends at 125 s, which is the overlap under test.
    s.untilTime(122);
    ASSERT_TRUE(s.rules->countdownRunning());
    ASSERT_EQ(s.scps->playerposition, 3);
    s.finish->OnTriggerEnter(s.playerCollider()); // the final crossing, third
    EXPECT_TRUE(s.gm->isstagefinich);
    s.untilTime(125.2); // the countdown ends inside the four seconds
    EXPECT_FALSE(s.rules->playerKnockedOut());
    EXPECT_FALSE(s.gm->timesUp->activeSelf());
    // The countdown still runs out and closes its panel; only the knock-out is held back.
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    EXPECT_FALSE(s.rules->countdownRunning());
    s.untilTime(126.2);
    EXPECT_TRUE(s.gm->LevelUpOnce);
    EXPECT_FALSE(s.gm->LevelFailOnce);
    // The win moves the stored level from 0 to 1.
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::Level), 1);
}

// ---- lap elimination ----

TEST(LapElimination, TheFirstCrossingAnnouncesTheLastLapAndEliminatesTheSecondEnds) {
    // Level 8 also turns on islapEliminate, as the laps table above expects.
    RulesScene s(4, kLapElimination, 8); // level 8: two laps, the loop starts again
    s.standAt({40, 30, 20, 10});
    s.start();
    // Past the 0.2 s mark; crossing earlier would be judged against the old lap count.
    s.run.seconds(0.3);
    ASSERT_EQ(s.scps->MaxLaps, 2);

    // The end of lap 1: the player crosses the finish trigger leading.
    const double crossed = s.rt.time().time();
    // Lap 1 of 2, so the crossing starts a countdown and does not finish the race. Here the
    // countdown is measured from the crossing and not from the minute.
    s.finish->OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(s.logged("  is runnning or not"));
    EXPECT_FALSE(s.scps->Finished);
    EXPECT_TRUE(s.board->elminatetimer->activeSelf()); // the elimination countdown runs
    s.untilTime(crossed + 0.1);
    EXPECT_TRUE(s.board->notification->activeSelf());
    // The board opens at once, but the last-lap text is written about a second later, so the two
    // are checked at different times.
    EXPECT_NE(s.board->lapcompleted->text, " Last Lap Started");
    s.untilTime(crossed + 1.1);
    EXPECT_EQ(s.board->lapcompleted->text, " Last Lap Started");
    s.untilTime(crossed + 4.2);
    EXPECT_FALSE(s.board->notification->activeSelf());
    // The five-second countdown started at the crossing has just ended.
    s.untilTime(crossed + 5.1);
    EXPECT_FALSE(s.active(3)); // Rider3, last, is out
    EXPECT_EQ(s.board->EliminationPlayer->text, "Rider3 Eleminated");

    // The player rides the loop: its lap counts at the last waypoint.
    for (float z = 40; z <= 395; z += 5) {
        // Moves in steps of 5 with a frame after each, so the standings see the bike pass along
        // the track and count the lap as in a real ride.
        s.placeRider(0, z);
        s.run.frames(1);
    }
    // Looked up through playerindex because sorting can move the player's record. The reference is
    // read before any further frame runs, so it still points to the player.
    const Car& player = s.scps->Cars[static_cast<std::size_t>(s.scps->playerindex)];
    ASSERT_EQ(player.CurrentLap, 2);
    // The waypoint count starts again with the new lap, yet the player must stay first: the lap
    // has to weigh more than the waypoint in the ranking.
    EXPECT_EQ(player.CurrentPosition, 0);
    EXPECT_EQ(s.scps->playerposition, 1);

    // The final crossing ends the race.
    s.finish->OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(s.scps->Finished);
    s.run.seconds(4.1);
    EXPECT_TRUE(s.gm->LevelUpOnce);
}

TEST(LapElimination, CircuitCrossingsBeforeTheLastLapEliminateNobody) {
    RulesScene s(4, kCircuit, 2);
    s.standAt({0, 30, 20, 10});
    s.start();
    s.run.seconds(0.3);
    s.finish->OnTriggerEnter(s.playerCollider()); // lap 1 of 2
    EXPECT_FALSE(s.board->elminatetimer->activeSelf());
    // Longer than a five-second countdown, so a hidden elimination would have shown by now. The
    // last-lap announcement still appears, since it does not depend on lap elimination.
    s.run.seconds(6);
    EXPECT_TRUE(s.active(3));
    EXPECT_EQ(s.board->lapcompleted->text, " Last Lap Started");
}

// ---- checkpoints ----

namespace {

struct Chain {
    // Points to components owned by the runtime, in riding order.
    std::vector<VKT_checkPoint*> points;
    GameObject* finishPoint = nullptr;
};

// Three checkpoints in a chain, the last one the finish point; only the
// first is open.
Chain buildChain(RulesScene& s) {
    // Call this before start(): the counter's list is filled here, and its length is expected to
    // be known once the race has started.
    Chain chain;
    chain.finishPoint = &race_test::addPanel(s.rt, "finish flag");
    for (int k = 0; k < 3; ++k) {
        GameObject& o = s.rt.createObject("checkpoint" + std::to_string(k));
        auto& cp = o.addComponent<VKT_checkPoint>();
        cp.finish = k == 2;
        cp.finishpoint = chain.finishPoint->ref();
        chain.points.push_back(&cp);
        s.counter->allCheckPoint.push_back(o.transform().ref());
    }
    // Links each checkpoint to the one after it; the last has no next one and opens finishPoint
    // instead.
    for (int k = 0; k < 2; ++k)
        chain.points[static_cast<std::size_t>(k)]->nextWayPoint =
            chain.points[static_cast<std::size_t>(k) + 1]->gameObject().ref();
    for (int k = 1; k < 3; ++k)
        chain.points[static_cast<std::size_t>(k)]->gameObject().setActive(false);
    return chain;
}

} // namespace

TEST(Checkpoints, EachPassedCheckpointCountsOnceOpensTheNextAndDisappears) {
    RulesScene s(4, kCircuit, 1);
    Chain chain = buildChain(s);
    s.start();
    ASSERT_EQ(s.counter->myLength, 3);

    struct Step {
        std::size_t point;
        int count;
    };
    // The repeated first step keeps the expected count at 1, and the third raises it to 2. Steps
    // stop at point 1, so point + 1 below stays inside the chain.
    for (const Step& step : {Step{0, 1}, Step{0, 1}, Step{1, 2}}) {
        VKT_checkPoint& cp = *chain.points[step.point];
        // Passing a checkpoint switches it off, so it is switched on again here to make a second
        // entry possible.
        cp.gameObject().setActive(true); // entered twice: the second entry counts nothing
        cp.OnTriggerEnter(s.playerCollider());
        EXPECT_EQ(s.counter->checkPointIndex, step.count);
        EXPECT_FALSE(cp.gameObject().activeSelf());
        EXPECT_TRUE(chain.points[step.point + 1]->gameObject().activeSelf());
    }
    EXPECT_FALSE(chain.finishPoint->activeSelf());
    chain.points[2]->OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(chain.finishPoint->activeSelf());
    EXPECT_EQ(s.counter->checkPointIndex, 2); // the finish point counts nothing
    EXPECT_FALSE(chain.points[2]->gameObject().activeSelf());
}

TEST(Checkpoints, OtherRidersPassThrough) {
    RulesScene s(4, kCircuit, 1);
    Chain chain = buildChain(s);
    s.start();
    auto& other = *s.riders[1].bike->getComponent<BoxCollider>();
    chain.points[0]->OnTriggerEnter(other);
    EXPECT_EQ(s.counter->checkPointIndex, 0);
    EXPECT_TRUE(chain.points[0]->gameObject().activeSelf());
}

TEST(Checkpoints, TheCounterBringsOutTheOpponentsAndTakesThePlayersBike) {
    RulesScene s(4, kCircuit, 1);
    GameObject& placeholder = s.rt.createObject("placeholder");
    s.counter->allPlayers = {placeholder.transform().ref(), s.riders[1].bike->transform().ref(),
                             s.riders[2].bike->transform().ref()};
    s.riders[1].bike->setActive(false);
    s.riders[2].bike->setActive(false);
    s.start();
    EXPECT_EQ(s.counter->allPlayers[0].get(), &s.riders[0].bike->transform());
    EXPECT_TRUE(s.active(1));
    EXPECT_TRUE(s.active(2));
    EXPECT_EQ(s.counter->positionMng.get(), s.scps);
}

// ---- the notification board ----

struct LineCase {
    int mode;
    const char* text;
};
class RaceLine : public ::testing::TestWithParam<LineCase> {};
TEST_P(RaceLine, DescribesTheRaceForTheFirstThreeTypes) {
    // The plain scene is enough, as gameplaytext is called directly and the race never starts.
    RaceScene s(4, 5, GetParam().mode);
    // A marker that type 3 must leave in place and the other types must overwrite.
    s.board->GameMode->text = "unchanged";
    s.board->gameplaytext();
    EXPECT_EQ(s.board->GameMode->text, GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Table, RaceLine,
                         ::testing::Values(LineCase{0, "1/1 LAPS "}, LineCase{1, "1/1 LAPS "},
                                           LineCase{2, "1/1 LAPS "}, LineCase{3, "unchanged"}));

TEST(NotificationBoard, TimeGateWritesItsBonusOnTheBoard) {
    RulesScene s(4, kTimeAttack, 1);
    auto& gate = s.rt.createObject("time gate").addComponent<VKT_TimeAdder>();
    gate.timepoints = race_test::addText(s.rt, "checkpoints").ref<Text>();
    s.counter->allCheckPoint = {s.track->wp[1], s.track->wp[2]};
    s.start();
    gate.OnTriggerEnter(s.playerCollider());
    EXPECT_TRUE(s.board->notification->activeSelf());
    EXPECT_EQ(s.board->TimeAddes->text, "00:15 Secondes Added ");
    // The gate counts as a passed checkpoint, giving 1 of the 2 listed. This text has no space
    // before the slash, unlike the "CP :0 /3" of the level type line.
    EXPECT_EQ(gate.timepoints->text, "CP :1/2");
    s.run.seconds(3.1);
    EXPECT_FALSE(s.board->notification->activeSelf());
}

TEST(NotificationBoard, LapLineWritesTheLastLapTime) {
    RaceScene s(1);
    s.start();
    // 80 placements, one frame each, take the single rider from the start to the last waypoint and
    // complete a lap.
    for (float z = 0; z <= 395; z += 5) {
        s.placeRider(0, z);
        s.run.frames(1);
    }
    const std::string& text = s.board->lapcompleted->text;
    // The last two digits are left open: the length is compared with a sample line, and only the
    // first 22 characters, up to the second colon of the time, must match.
    ASSERT_EQ(text.size(), std::string(" Last Lap time: 00:01:33").size());
    EXPECT_EQ(text.substr(0, 22), " Last Lap time: 00:01:");
}
