// The live standings: progress, sort, places, the displays, laps by the last
// waypoint and by finish-line triggers, and the simple lap counter.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/bike_physics.hpp"
#include "race/finish_line.hpp"
#include "race/lap_manager.hpp"
#include "race_scene.hpp"

using namespace berm;
using race_test::RaceScene;

namespace {

// Rides every rider from where it stands to its target in steps of at most
// 5 m a frame, so that no waypoint on the way is skipped.
void rideTo(RaceScene& s, const std::vector<float>& targets) {
    // A pass that moves nobody ends the loop but still runs its frame, and one more follows. The
    // riders therefore stand on their targets for at least two further frames before a test reads
    // the standings. Riders take their steps in parallel, so the order can change several times on
    // the way.
    bool moving = true;
    while (moving) {
        moving = false;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            Transform& t = s.riders[k].bike->transform();
            const float z = t.position().z;
            const float step = std::clamp(targets[k] - z, -5.0f, 5.0f);
            // The last step lands on the target up to float rounding. Comparing with a small
            // tolerance instead of for equality keeps a rounding remainder from holding the loop
            // open.
            if (std::fabs(targets[k] - z) > 1e-4f) {
                s.placeRider(static_cast<int>(k), z + step);
                moving = true;
            }
        }
        s.run.frames(1);
    }
    s.run.frames(1);
}

} // namespace

// ---- progress and places ----

struct OrderCase {
    // Printed with a failed order check, because the generated test names carry just an index.
    const char* what;
    std::vector<float> z; // where each rider ends up; rider 0 is the player
    // Names from first place to last, the reverse of the ascending order in which the sort leaves
    // the records.
    std::vector<std::string> leaderFirst;
    int playerPlace;
};

// Each row of the table gets its own fresh scene, so the places in one case owe nothing to the
// riders of another.
class StandingsOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StandingsOrder, SortsByProgressWithTheLeaderLastAndGivesPlaces) {
    const OrderCase& c = GetParam();
    RaceScene s;
    s.start();
    rideTo(s, c.z);
    EXPECT_EQ(s.order(), c.leaderFirst) << c.what;
    EXPECT_EQ(s.scps->playerposition, c.playerPlace);
    EXPECT_EQ(s.place->text, std::to_string(c.playerPlace));
    // The sort moves the records, so playerindex has to follow the player to its new slot. An
    // index left from before the sort would point at an opponent here.
    EXPECT_TRUE(s.scps->Cars[static_cast<std::size_t>(s.scps->playerindex)].Player);
    // Places are recorded for every ranked tag, from the leader down.
    for (std::size_t k = 0; k < c.leaderFirst.size(); ++k)
        EXPECT_EQ(s.record(c.leaderFirst[k])->newposition, static_cast<int>(k) + 1);
    // Keys and records agree and ascend.
    const auto& keys = s.scps->sortKeys();
    // Written as k + 1 < size rather than k < size - 1, which would wrap round to a huge number
    // for an empty, unsigned-sized list.
    for (std::size_t k = 0; k + 1 < keys.size(); ++k)
        EXPECT_LE(keys[k], keys[k + 1]);
}

// The first two rows are settled by waypoints: at 250 the player heads for 300 while Rider1 at 120
// heads for 200. In the last two all head for 100, so distance decides: 60, 80, 40 and 70 leave
// 40, 20, 60 and 30 m, which puts the player third. Test names may hold no spaces or colons, hence
// "case0" and so on instead of the descriptions.
INSTANTIATE_TEST_SUITE_P(Table, StandingsOrder,
                         ::testing::Values(OrderCase{"player ahead on a later waypoint",
                                                     {250, 120, 60, 30},
                                                     {"You", "Rider1", "Rider2", "Rider3"},
                                                     1},
                                           OrderCase{"player last",
                                                     {20, 150, 260, 330},
                                                     {"Rider3", "Rider2", "Rider1", "You"},
                                                     4},
                                           OrderCase{"same waypoint: the nearer one leads",
                                                     {70, 60, 50, 40},
                                                     {"You", "Rider1", "Rider2", "Rider3"},
                                                     1},
                                           OrderCase{"same waypoint, player third by distance",
                                                     {60, 80, 40, 70},
                                                     {"Rider1", "Rider3", "You", "Rider2"},
                                                     3}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The parts of the number rank in order of weight. A lap is worth 5, the count of waypoints, and a
// waypoint is worth 1. Nearness is 1 / (1 + distance), which does not exceed 1, so closing in on a
// waypoint cannot outweigh having passed one.
TEST(Standings, ProgressNumberIsLapTimesWaypointsPlusWaypointPlusNearness) {
    RaceScene s(1);
    s.start();
    rideTo(s, {150}); // past waypoint 1, heading for waypoint 2 at 200
    const Car& c = s.scps->Cars[0];
    EXPECT_EQ(c.CurrentPosition, 2);
    EXPECT_FLOAT_EQ(c.distance, 50);
    // Lap 1 gives 1 * 5, waypoint index 2 gives 2, and the 50 m left give 1 / (1 + 50), about 7.02
    // in all.
    EXPECT_FLOAT_EQ(c.finalConverted, 1 * 5 + 2 + 1.0f / 51);
}

// SavedList shares its storage with Cars, so a sort of one shows in the other at once. The leader,
// at 330, ends up in the last slot, index 3 of four.
TEST(Standings, SavedListIsTheVeryArrayTheSortReorders) {
    RaceScene s;
    s.start();
    rideTo(s, {20, 150, 260, 330});
    EXPECT_TRUE(s.scps->SavedList.sameArrayAs(s.scps->Cars));
    EXPECT_EQ(s.scps->SavedList[3].Name, "Rider3");
}

// ---- displays ----

TEST(StandingsDisplay, CountListAndLapCounter) {
    RaceScene s;
    s.scps->MaxLaps = 2;
    s.start();
    rideTo(s, {20, 150, 260, 330});
    EXPECT_EQ(s.count->text, "/4");
    // The text runs from the leader down, opposite to the array, and each line ends with a
    // newline, the last one included.
    EXPECT_EQ(s.list->text, "1. Rider3\n2. Rider2\n3. Rider1\n4. You\n");
    EXPECT_EQ(s.laps->text, "Lap: 1/2");
}

TEST(StandingsDisplay, LapTimerRunsWithTheClockAndStopsWhenPaused) {
    RaceScene s;
    // This test enables the component itself and counts every frame from there, since the expected
    // time depends on the exact number of frames.
    s.rt.prefs().SetInt(PrefKeys::GameMode, 0);
    s.scps->setEnabled(true);
    s.run.frames(1);
    // The first frame ran with the clock already running: one frame counted.
    s.run.frames(99); // 1.67 s in all
    // 100 frames at 60 a second are 1.666 s. The hundredths are cut off, not rounded, so the text
    // ends in 66 and not 67.
    EXPECT_EQ(s.lapTime->text, "Lap time: 00:01:66");
    // The flag is a static of the class, not a member of the scene, so it is set here without
    // going through any object.
    VKT_TimeManager::isTimerPaused = true;
    s.run.frames(120);
    EXPECT_EQ(s.lapTime->text, "Lap time: 00:01:66");
    VKT_TimeManager::isTimerPaused = false;
    s.run.seconds(60);
    // Only minutes and seconds are compared: 1.67 s plus 60 s gives 01:01. The hundredths are left
    // out because 3600 more added frames may shift them by rounding.
    EXPECT_EQ(s.lapTime->text.substr(0, 16), "Lap time: 01:01:");
}

TEST(StandingsDisplay, SetUpShowsAnEmptyLapTime) {
    RaceScene s;
    VKT_TimeManager::isTimerPaused = true; // the clock waits for the start lights
    s.scps->setEnabled(true);
    s.run.frames(3);
    // The placeholder is spelled "Lap Time", the running timer "Lap time", so this text also tells
    // that the timer has not written anything yet.
    EXPECT_EQ(s.lapTime->text, "Lap Time: --:--:--");
}

TEST(StandingsDisplay, TimeAttackTouchesNeitherLapCounterNorLapTimer) {
    RaceScene s(4, 5, 2);
    // A marker that any write to the lap counter would replace. The timer needs none, as its
    // set-up placeholder serves the same purpose.
    s.laps->text = "before";
    s.start();
    rideTo(s, {60, 50, 40, 30});
    EXPECT_EQ(s.laps->text, "before");
    EXPECT_EQ(s.lapTime->text, "Lap Time: --:--:--");
}

struct DistanceCase {
    float z;
    const char* text;
};
class DistanceDisplay : public ::testing::TestWithParam<DistanceCase> {};
// The figure is the distance to the next waypoint less its 15 m radius. At 50 the waypoint at 100
// is 50 m away, which leaves 35.
TEST_P(DistanceDisplay, ShowsYardsLeftToTheWaypointRadius) {
    RaceScene s(1);
    s.start();
    rideTo(s, {GetParam().z});
    EXPECT_EQ(s.distanceText->text, GetParam().text);
}
// 64.6 leaves 20.4 and shows 20, without the fraction. At 85 the rider is exactly 15 m away and
// still aims for 100. Had that counted as passed, the text would measure to 200 and read 100. At
// 115 it does: 200 - 115 - 15 = 70.
INSTANTIATE_TEST_SUITE_P(Table, DistanceDisplay,
                         ::testing::Values(DistanceCase{50, "Distance: 35yds"},
                                           DistanceCase{64.6f, "Distance: 20yds"},
                                           DistanceCase{85, "Distance: 0yds"}, // at the edge
                                           DistanceCase{115, "Distance: 70yds"}));

struct LabelCase {
    float z; // opponent 1's position; the camera stands at z = -10, 5 m up
    const char* text;
};
class PlaceLabels : public ::testing::TestWithParam<LabelCase> {};
TEST_P(PlaceLabels, ShowNameAndPlaceNearPlaceFartherNothingFarAway) {
    RaceScene s(2);
    s.start();
    // The player rides 40 m ahead in each case, so the opponent stays second and just its distance
    // from the camera changes.
    rideTo(s, {GetParam().z + 40, GetParam().z});
    GameObject* label = s.record("Rider1")->PositionText.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<Text>()->text, GetParam().text);
    const Vec3 bike = s.riders[1].bike->transform().position();
    // The label is carried 2 m above its bike and moves along the track with it, also when its
    // text is empty.
    EXPECT_FLOAT_EQ(label->transform().position().y, bike.y + 2);
    EXPECT_FLOAT_EQ(label->transform().position().z, bike.z);
    EXPECT_EQ(s.record("You")->PositionText.get(), nullptr); // the player has no label
}
// Measured along the track the opponent is 30, 70 and 160 m from the camera, one case for each
// form of the label.
INSTANTIATE_TEST_SUITE_P(Table, PlaceLabels,
                         ::testing::Values(LabelCase{20, "2 : Rider1"}, LabelCase{60, "2"},
                                           LabelCase{150, ""}));

struct WrongWayCase {
    float yaw;
    bool shown;
};
class WrongWay : public ::testing::TestWithParam<WrongWayCase> {};
TEST_P(WrongWay, ShowsTheSignPastAHundredAndTwentyDegreesAgainstTheTrack) {
    RaceScene s(1);
    s.start();
    rideTo(s, {60});
    // The rider is turned on the spot after the ride, so the waypoint it heads for stays the same
    // and the yaw alone decides.
    s.placeRider(0, 60, GetParam().yaw);
    s.run.frames(1);
    EXPECT_EQ(s.board->wrongway->activeSelf(), GetParam().shown) << GetParam().yaw;
    // The log line has to agree with the sign both ways: present when it shows and absent when it
    // does not.
    EXPECT_EQ(s.logged("you are going to wrongside"), GetParam().shown);
}
// 115 and 130 enclose the limit of 120 degrees. -150 shows that the size of the turn counts and
// not its side.
INSTANTIATE_TEST_SUITE_P(Table, WrongWay,
                         ::testing::Values(WrongWayCase{0, false}, WrongWayCase{90, false},
                                           WrongWayCase{115, false}, WrongWayCase{130, true},
                                           WrongWayCase{180, true}, WrongWayCase{-150, true}));

// A bicycle in the air, mid-flip, is not riding the road backwards: the sign
// waits for it to land, then reads the heading alone (a wheelie is no wrong way).
TEST(WrongWaySign, WaitsForABikeInTheAirAndReadsTheHeadingOnTheGround) {
    RaceScene s(1);
    auto& bike = s.riders[0].bike->addComponent<berm::BikePhysics>();
    // Left enabled, the component could work out its own wheel contacts during the frame and
    // overwrite the flags that pose sets.
    bike.setEnabled(false); // its wheels say here whether it stands on the ground
    s.start();
    rideTo(s, {60});
    // Sets both wheels alike, turns the bike, and runs the one frame in which the sign is brought
    // up to date. The sign keeps its state between calls, so the order of the checks below
    // matters.
    auto pose = [&](float yaw, float pitch, bool grounded) {
        bike.frontWheel.grounded = bike.rearWheel.grounded = grounded;
        s.riders[0].bike->transform().setEulerAngles({pitch, yaw, 0});
        s.run.frames(1);
        return s.board->wrongway->activeSelf();
    };
    // Pitched by 170 degrees the bike's forward axis points back down the track although its yaw
    // is 0, so a test of that axis alone would raise the sign.
    EXPECT_FALSE(pose(0, -170, false)) << "upside down in a flip";
    EXPECT_FALSE(pose(0, -60, true)) << "a wheelie";
    EXPECT_TRUE(pose(180, 0, true)) << "riding back along the road";
    // Needs the sign raised by the check before it. The same pose gave false at the start, which
    // shows that a bike in the air leaves the sign unchanged instead of switching it either way.
    EXPECT_TRUE(pose(0, -170, false)) << "in the air the sign stays as it was";
    EXPECT_FALSE(pose(10, 0, true)) << "landed the right way";
}

TEST(StandingsDisplay, MinimapArrowsFollowEveryBikeFromAbove) {
    RaceScene s(2);
    s.start();
    rideTo(s, {60, 40});
    // A yaw of 30 makes the rotation check below mean something. With both bikes at yaw 0 a wrong
    // sign would go unnoticed.
    s.placeRider(1, 40, 30);
    s.scps->Finished = true; // the minimap still runs after the finish
    s.run.frames(1);
    for (int k = 0; k < 2; ++k) {
        // Looked up by name because the sort reorders Cars, so a rider's number is not its slot.
        const Car* c = s.record(s.riders[static_cast<std::size_t>(k)].name);
        GameObject* arrow = c->carArrow.get();
        ASSERT_NE(arrow, nullptr);
        const Vec3 bike = c->CarTransform->position();
        EXPECT_FLOAT_EQ(arrow->transform().position().y, bike.y + 160);
        const float yaw = c->CarTransform->eulerAngles().y;
        // The arrow lies flat, turned 90 degrees about x, and the bike's yaw becomes a roll of the
        // opposite sign. Comparing rotations by angle avoids mismatches between Euler angles that
        // mean the same turn.
        EXPECT_LT(angleBetween(arrow->transform().rotation(), Euler(90, 0, -yaw)), 0.1f);
    }
    auto* playerSprite = s.record("You")->carArrow->getComponent<SpriteRenderer>();
    auto* enemySprite = s.record("Rider1")->carArrow->getComponent<SpriteRenderer>();
    EXPECT_EQ(playerSprite->color, s.scps->map.PlayerArrowColor);
    EXPECT_EQ(playerSprite->sortingOrder, 1);
    EXPECT_EQ(enemySprite->color, s.scps->map.EnemyArrowColor);
}

TEST(StandingsDisplay, DirectionArrowHangsUnderTheCameraAndTurnsToTheWaypoint) {
    RaceScene s(1);
    s.start();
    Transform* arrow = s.scps->arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->parent(), &s.camera->transform());
    arrow->setParent(nullptr); // knocked off: put back on the next frame
    // Five seconds, so that the arrow has time both to be hung back under the camera and to finish
    // turning to the waypoint.
    s.run.frames(300);
    EXPECT_EQ(arrow->parent(), &s.camera->transform());
    EXPECT_EQ(arrow->localPosition(), s.scps->ArrowCameraOffset);
    // The rider has not moved since the start, so its next waypoint is still index 1.
    const Vec3 to = s.track->wp[1]->position() - arrow->position();
    EXPECT_LT(angleBetween(arrow->forward(), to), 1.0f);
}

struct GainCase {
    int riders;
    int from, to;
    const char* text;
};
class GainedPlace : public ::testing::TestWithParam<GainCase> {};
TEST_P(GainedPlace, ShowsTheNewPlaceForOneSecond) {
    const GainCase& c = GetParam();
    RaceScene s(c.riders);
    // Opponents stand still in order; the player starts at place `from`.
    std::vector<float> z(static_cast<std::size_t>(c.riders));
    for (int k = 1; k < c.riders; ++k)
        z[static_cast<std::size_t>(k)] = 80.0f - 10.0f * static_cast<float>(k);
    // Opponents stand at 70, 60, 50 and so on, and the player is put 5 m behind the one ahead of
    // its place. Place 3 gives 80 - 20 - 5 = 55, between 60 and 50. The positions used all stay
    // short of 85, where the radius of the waypoint at 100 begins, so distance alone sets the
    // order.
    z[0] = 80.0f - 10.0f * static_cast<float>(c.from - 1) - 5.0f;
    s.start();
    rideTo(s, z);
    // Waits out the one second for which a gain made during the ride may still be on show.
    // Otherwise the indicator could be active before the move under test.
    s.run.seconds(1.1); // places changed on the way in
    ASSERT_EQ(s.scps->playerposition, c.from);
    EXPECT_FALSE(s.indicator->activeSelf());
    z[0] = 80.0f - 10.0f * static_cast<float>(c.to - 1) - 5.0f;
    // Move in one step so that the gain shows in a single frame.
    s.placeRider(0, z[0]);
    s.run.frames(1);
    EXPECT_EQ(s.scps->playerposition, c.to);
    EXPECT_TRUE(s.indicator->activeSelf());
    EXPECT_EQ(s.indicatorText->text, c.text);
    // The two waits enclose the end of the second: after 0.9 s the indicator is still there, after
    // 1.1 s it is gone.
    s.run.seconds(0.9);
    EXPECT_TRUE(s.indicator->activeSelf());
    s.run.seconds(0.2);
    EXPECT_FALSE(s.indicator->activeSelf());
}
// The last row jumps from sixth to fourth in one frame and shows just the place reached, not the
// one skipped.
INSTANTIATE_TEST_SUITE_P(Table, GainedPlace,
                         ::testing::Values(GainCase{4, 3, 2, "2 nd"}, GainCase{4, 2, 1, "1 st"},
                                           GainCase{4, 4, 3, "3 rd"}, GainCase{6, 6, 4, "4 th"}));

// ---- set-up faults ----

TEST(StandingsSetUp, MissingDisplaysAreReportedAndNothingIsMadeButTheRaceIsTracked) {
    RaceScene s(2);
    // One missing template is enough to stop the set-up of the others: neither the minimap arrow
    // nor the direction arrow is made.
    s.scps->EnemyPositionText = Template();
    s.start();
    EXPECT_TRUE(s.logged("You have not set up SCPS Correctly"));
    EXPECT_EQ(s.scps->Cars[0].carArrow.get(), nullptr);
    EXPECT_EQ(s.scps->arrow(), nullptr);
    rideTo(s, {40, 60});
    // With the player at 40 and the opponent at 60, second place shows that sorting goes on
    // without the displays.
    EXPECT_EQ(s.scps->playerposition, 2);
}

TEST(StandingsSetUp, CountdownWithoutTextIsReportedAndTrackingWaits) {
    RaceScene s(2);
    s.scps->CountDown = true;
    s.start();
    EXPECT_TRUE(s.logged("You have not set up SCPS Countdown correctly"));
    EXPECT_FALSE(s.scps->hasStarted);
    // Place 0 is no real place, as the leader has 1. It shows that no standings have been worked
    // out yet.
    EXPECT_EQ(s.scps->playerposition, 0);
}

TEST(StandingsSetUp, OptionalCountdownCountsInRealTimeAndFreezesTheRiders) {
    RaceScene s(2);
    s.scps->CountDown = true;
    Text& text = race_test::addText(s.rt, "countdown");
    s.scps->CountDownText = text.ref<Text>();
    for (auto& r : s.riders)
        r.bike->getComponent<Rigidbody>()->setIsKinematic(false);
    // The bodies were made non-kinematic above so that the freeze is visible as a change, and so
    // is the release at GO.
    s.start();
    s.rt.time().setTimeScale(0); // real seconds: also while paused
    s.scps->StartCountDown();
    // The first number appears within the call itself, before any frame has run.
    EXPECT_EQ(text.text, "3");
    EXPECT_TRUE(s.riders[1].bike->getComponent<Rigidbody>()->isKinematic());
    // The extra 0.02 s carries over to each later check, which then falls just after its full
    // second: 1.02, 2.02, 3.02 and 4.02.
    s.run.seconds(1.02);
    EXPECT_EQ(text.text, "2");
    s.run.seconds(1);
    EXPECT_EQ(text.text, "1");
    EXPECT_FALSE(s.scps->hasStarted);
    s.run.seconds(1);
    EXPECT_EQ(text.text, "GO!");
    EXPECT_TRUE(s.scps->hasStarted);
    EXPECT_FALSE(s.riders[1].bike->getComponent<Rigidbody>()->isKinematic());
    s.run.seconds(1);
    EXPECT_FALSE(text.gameObject().activeSelf());
}

TEST(StandingsSetUp, ThePlayerRecordTakesTheChosenBike) {
    RaceScene s(2);
    GameObject& chosen = s.rt.createObject("chosen bike");
    chosen.setTag("Player");
    // Takes the tag off the scene's own bike, so that of the two the chosen one alone is tagged
    // Player and there is no doubt which one the record should hold.
    s.riders[0].bike->setTag("Untagged");
    s.bikes->currentCycle = chosen.ref();
    s.start();
    EXPECT_EQ(s.scps->Cars[0].CarTransform.get(), &chosen.transform());
}

// ---- laps ----

struct LastWaypointCase {
    const char* what;
    int level;
    std::string_view key; // a career pref set to `value`, or empty
    int value;
    int maxLaps;
    bool backToStart; // its waypoint index went back to 0
};
// Without this operator googletest would print the raw bytes of the struct as the parameter of a
// failed case.
std::ostream& operator<<(std::ostream& os, const LastWaypointCase& c) {
    return os << c.what;
}
class LapsByLastWaypoint : public ::testing::TestWithParam<LastWaypointCase> {};
TEST_P(LapsByLastWaypoint, CountsOneLapPerPassing) {
    const LastWaypointCase& c = GetParam();
    RaceScene s(2);
    // The level is a static too, so it is given for each row, and like the pref and MaxLaps it is
    // set before the start.
    VKT_PlayerPositionManager::currentLevel = c.level;
    if (!c.key.empty())
        s.rt.prefs().SetInt(c.key, c.value);
    s.scps->MaxLaps = c.maxLaps;
    s.start();
    rideTo(s, {0, 395}); // three frames inside the radius of the waypoint at 400
    const Car* r = s.record("Rider1");
    EXPECT_EQ(r->CurrentLap, 2) << c.what;
    EXPECT_EQ(r->CurrentPosition == 0, c.backToStart) << c.what;
    s.run.frames(3); // staying inside the radius adds nothing
    // The record is fetched again instead of reusing r, because sorting in the frames between may
    // have moved another rider into that slot.
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 2) << c.what;
    EXPECT_TRUE(s.logged("not uses finish lap colider"));
    if (c.backToStart) {
        // At 5 m the rider is within reach of the first waypoint, so the index goes from 0 to 1.
        // The lap stays 2, since the lap was counted at the last waypoint and not at the first.
        s.placeRider(1, 5); // the next lap runs through the loop again
        s.run.frames(2);
        EXPECT_EQ(s.record("Rider1")->CurrentPosition, 1) << c.what;
        EXPECT_EQ(s.record("Rider1")->CurrentLap, 2) << c.what;
    }
}
// The rows vary one condition at a time from a one-lap race on level 0, which stays on the last
// waypoint. Level 7 stays with one lap and loops with two, while level 8 loops even with one.
// Either career pref is enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, LapsByLastWaypoint,
    ::testing::Values(
        LastWaypointCase{"one-lap level stays on the last waypoint", 0, {}, 0, 1, false},
        LastWaypointCase{"one-lap level 7 stays on the last waypoint", 7, {}, 0, 1, false},
        LastWaypointCase{"two-lap level 7 rides the loop again", 7, {}, 0, 2, true},
        LastWaypointCase{"two-lap level 2 rides the loop again", 2, {}, 0, 2, true},
        LastWaypointCase{"level above 7 rides the loop again", 8, {}, 0, 1, true},
        LastWaypointCase{"league track set above 3", 0, PrefKeys::Leauge, 4, 1, true},
        LastWaypointCase{"championship above 1", 0, PrefKeys::Championship, 2, 1, true}));

TEST(Laps, RiderKeptOnTheLastWaypointIsCountedAgainOnlyAfterLeavingItsRadius) {
    RaceScene s(2);
    s.start();
    rideTo(s, {0, 395});
    ASSERT_EQ(s.record("Rider1")->CurrentLap, 2);
    // The radius of 15 m ends at 415, so the rider is well outside at 440. Riding across the line
    // at 400 on the way adds nothing, as it never left the radius in between.
    rideTo(s, {0, 440}); // out past the line, 40 m from the last waypoint
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 2);
    EXPECT_EQ(s.record("Rider1")->CurrentPosition, 4);
    rideTo(s, {0, 405}); // back inside: a new passing
    // An opponent's lap may run past MaxLaps, which is 1 here. The limit shown in the next test
    // holds for the player.
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 3);
    s.run.frames(5);
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 3);
}

TEST(Laps, PlayerOnTheFinalLapIsSlowedAndReportsTheLastLapTime) {
    RaceScene s(1);
    s.start();
    rideTo(s, {395});
    const Car& c = s.scps->Cars[0];
    EXPECT_EQ(c.CurrentLap, 1); // MaxLaps is 1: the lap is not counted past it
    EXPECT_FLOAT_EQ(s.riders[0].bike->getComponent<Rigidbody>()->drag(), 1);
    EXPECT_EQ(s.board->lapcompleted->text.substr(0, 16), " Last Lap time: ");
    // 0.1 s is six frames at 60 a second. Had the clock run on from the start of the ride, it
    // would be far above that.
    EXPECT_LT(s.scps->lapTime(), 0.1f); // restarted at the line a few frames ago
}

TEST(Laps, ShowNextCheckpointHidesTheSecondToLastWaypoint) {
    RaceScene s(1);
    s.scps->ShowNextCheckpoint = true;
    s.start();
    rideTo(s, {395});
    // By now the rider aims for index 4, so the waypoint just behind it is hidden and the one
    // ahead stays visible.
    EXPECT_FALSE(s.track->wp[3]->gameObject().getComponent<Renderer>()->enabled());
    EXPECT_TRUE(s.track->wp[4]->gameObject().getComponent<Renderer>()->enabled());
}

TEST(Laps, FinishLineCountsLapsForTheBikeThatCrossesIt) {
    RaceScene s(2);
    s.scps->UsesFinishLapCollider = true;
    s.scps->MaxLaps = 3;
    auto& bike = s.riders[1].bike->addComponent<BikePhysics>();
    (void)bike;
    GameObject& lineObject = s.rt.createObject("finish line");
    auto& line = lineObject.addComponent<FinishLine>();
    s.start();
    rideTo(s, {0, 395});
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 1); // the last waypoint no longer counts
    auto* frame = s.riders[1].bike->getComponent<BoxCollider>();
    // The trigger is called directly, so the crossing does not depend on the physics step or on
    // where the line object stands.
    line.OnTriggerEnter(*frame);
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 2);
    EXPECT_EQ(line.i, 1);
    EXPECT_TRUE(s.logged("value of i is = 1"));
    // The test never assigns this reference; the finish line finds the standings by itself.
    EXPECT_EQ(line.scps.get(), s.scps);

    // A collider on no bike, and a record on lap 0, are ignored.
    auto& post = s.rt.createObject("post").addComponent<BoxCollider>();
    line.OnTriggerEnter(post);
    EXPECT_EQ(line.i, 1);
    // Rider1 is searched for by name, since it may be in either slot after the sort. Lap 0 has to
    // survive the crossing that follows.
    for (Car& c : s.scps->Cars)
        if (c.Name == "Rider1")
            c.CurrentLap = 0;
    line.OnTriggerEnter(*frame);
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 0);
}

TEST(Laps, FinishLineDoesNothingWhenLapsAreCountedByWaypoints) {
    RaceScene s(2);
    s.riders[1].bike->addComponent<BikePhysics>();
    auto& line = s.rt.createObject("finish line").addComponent<FinishLine>();
    s.start();
    auto* frame = s.riders[1].bike->getComponent<BoxCollider>();
    line.OnTriggerEnter(*frame);
    // UsesFinishLapCollider keeps its default here, so the crossing is not even counted in i, and
    // the lap stays the first.
    EXPECT_EQ(line.i, 0);
    EXPECT_EQ(s.record("Rider1")->CurrentLap, 1);
}

// ---- the simple lap counter ----

TEST(LapManager, CountsPlayerCrossingsAndNotesTheLapJustEnded) {
    Runtime rt;
    HeadlessRunner run(rt);
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    auto& lm = rt.createObject("lap trigger").addComponent<LapManager>();
    lm.Totaallaps = 2;
    Text& laps = race_test::addText(rt, "laps");
    Text& note = race_test::addText(rt, "note");
    GameObject& panel = race_test::addPanel(rt, "lap panel");
    lm.laps = laps.ref<Text>();
    lm.notificationtext = note.ref<Text>();
    lm.Lapnotification = panel.ref();
    GameObject& player = rt.createObject("player");
    player.setTag("Player");
    auto& collider = player.addComponent<BoxCollider>();
    auto& other = rt.createObject("rider").addComponent<BoxCollider>();
    // The references are filled in before this frame, in which the component writes its first
    // text. That text has the prefix "Laps:", while those written at a crossing hold the bare
    // numbers.
    run.frames(1);
    EXPECT_EQ(laps.text, "Laps:1/2");

    // This collider's object lacks the Player tag, so the lap stays at its starting value of 1.
    lm.OnTriggerEnter(other);
    EXPECT_EQ(lm.curentlap, 1);

    struct Step {
        const char* note;
        const char* laps;
        bool completed;
    };
    // The note names the lap just ended and the counter the lap now being ridden. The first
    // crossing gives LAP1 and 2/2. The second ends lap 2 of 2, so the counter stays at 2/2 and
    // completed turns true.
    const Step steps[] = {{"LAP1 is Completed ", "2/2", false},
                          {"LAP2 is Completed ", "2/2", true}};
    for (const Step& step : steps) {
        lm.OnTriggerEnter(collider);
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(note.text, step.note);
        EXPECT_EQ(laps.text, step.laps);
        EXPECT_EQ(lm.completed, step.completed);
        // Long enough for the panel to hide itself, so that the next crossing has to show it
        // again.
        run.seconds(2.1);
        EXPECT_FALSE(panel.activeSelf());
    }
    // Two crossings but one message: it belongs to the crossing that completes the last lap.
    EXPECT_EQ(log->count("COmpleted leveled"), 1);
}
