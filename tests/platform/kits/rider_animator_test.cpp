/*
 * Checks the component that plays a rider's named moves and works out the pose a rider model
 * shows. The first group calls Play on a bare runtime and looks at the history, the log and the
 * animation players on the same object. The second puts the rider on a simulated bike, drives it
 * through the hub or the stunt component, and reads pose() after the frames have run. The pose
 * follows the bike, so time has to advance between a change of input and its check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/kits/rider_animator.hpp"
#include "platform/runtime/effects_animation.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "tests/platform/kits/bike_scene.hpp"

namespace berm {
namespace {

class RiderAnimatorTest : public ::testing::Test {
protected:
    // The sink is attached before a test creates its rider, so messages from the very start are
    // caught.
    RiderAnimatorTest() {
        capture_ = std::make_shared<CaptureSink>();
        rt_.log().addSink(capture_);
    }
    Runtime rt_;
    std::shared_ptr<CaptureSink> capture_;
};

TEST_F(RiderAnimatorTest, RemembersWhatItPlaysInOrder) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    EXPECT_EQ(rider.current(), "");
    for (const char* name : {"backflip360", "bannyhope", "bannyhope"})
        rider.Play(name);
    EXPECT_EQ(rider.current(), "bannyhope");
    EXPECT_EQ(rider.playCount(), 3);
    ASSERT_EQ(rider.played().size(), 3u);
    EXPECT_EQ(rider.played().front(), "backflip360");
    // By name, as buttons and the stunt code reach it.
    EXPECT_TRUE(rider.call("Play", std::string("manual")));
    EXPECT_EQ(rider.current(), "manual");
}

// Five plays beyond the limit push out move0 to move4, leaving move5 as the oldest. playCount is
// not capped and still counts them all.
TEST_F(RiderAnimatorTest, KeepsOnlyTheRecentHistory) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    for (std::size_t i = 0; i < RiderAnimator::kHistory + 5; ++i)
        rider.Play("move" + std::to_string(i));
    EXPECT_EQ(rider.played().size(), RiderAnimator::kHistory);
    EXPECT_EQ(rider.played().front(), "move5");
    EXPECT_EQ(rider.playCount(), static_cast<int>(RiderAnimator::kHistory + 5));
}

// A refused name changes neither the current move nor the count, and is reported once.
TEST_F(RiderAnimatorTest, EmptyNameIsRefused) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    rider.Play("manual");
    rider.Play("");
    EXPECT_EQ(rider.current(), "manual");
    EXPECT_EQ(rider.playCount(), 1);
    EXPECT_EQ(capture_->count("RiderAnimator: no animation name given"), 1);
}

TEST_F(RiderAnimatorTest, PassesTheMoveToTheRidersPlayers) {
    GameObject& o = rt_.createObject("rider");
    auto& clips = o.addComponent<Animation>();
    // The clip player knows only this one clip, while the animator takes any state name. That is
    // why the second move below changes the animator but leaves the clip player's last clip alone.
    clips.clips = {{"manual", 1, false}};
    auto& animator = o.addComponent<Animator>();
    auto& rider = o.addComponent<RiderAnimator>();
    rider.Play("manual");
    EXPECT_TRUE(clips.IsPlaying("manual"));
    EXPECT_EQ(animator.currentState(), "manual");
    // A move the clip player lacks is still remembered, and logs nothing there.
    rider.Play("rightflip180");
    EXPECT_EQ(rider.current(), "rightflip180");
    EXPECT_EQ(clips.lastPlayed(), "manual");
    EXPECT_EQ(animator.currentState(), "rightflip180");
}

// ---------------- the pose a rider model shows ----------------

class RiderPoseTest : public testing::BikeScene {
protected:
    // The rider is made a child of the bike and is given no other link to it, so the pose depends
    // on this parentage.
    RiderAnimator& riderOn(testing::Bike& b) {
        GameObject& rider = runtime().createObject("rider", &b.object->transform());
        return rider.addComponent<RiderAnimator>();
    }
};

TEST_F(RiderPoseTest, TheCrankTurnsWithTheRearWheelWhilePedallingAndStopsWhenCoasting) {
    testing::Bike b = addBike();
    RiderAnimator& rider = riderOn(b);
    b.hub->Vertical = 1;
    float turned = 0, last = 0;
    for (int f = 0; f < 180; ++f) {
        frames(1);
        // The crank angle starts over after a full turn, so each step is wrapped into one turn:
        // from 350 to 10 the difference of -340 becomes 20. This holds as long as the crank
        // advances by less than a full turn per frame.
        turned += wrap(rider.pose().crankAngle - last, 360);
        last = rider.pose().crankAngle;
    }
    EXPECT_TRUE(rider.pose().pedalling);
    // The bike rolled this far: the crank turned once per 2.75 turns of the wheel.
    const float wheelTurns = b.position().z / (2 * 3.14159265f * b.physics->rearWheel.radius);
    EXPECT_NEAR(turned / 360, wheelTurns / 2.75f, 0.3f);
    b.hub->Vertical = 0;
    // Lets the released pedals reach the pose before the resting angle is noted.
    frames(2);
    const float coasting = rider.pose().crankAngle;
    frames(30);
    EXPECT_FALSE(rider.pose().pedalling);
    EXPECT_FLOAT_EQ(rider.pose().crankAngle, coasting);
}

// The bike stands still here, so the angles can come only from the linked transform. 200 and 359
// check that values above 180 are not reported as negative ones.
TEST_F(RiderPoseTest, ALinkedCrankGivesItsOwnAngle) {
    testing::Bike b = addBike();
    RiderAnimator& rider = riderOn(b);
    GameObject& crank = runtime().createObject("crank", &b.object->transform());
    rider.crank = crank.transform().ref();
    for (float angle : {30.0f, 200.0f, 359.0f}) {
        crank.transform().setLocalRotation(Euler(angle, 0, 0));
        frames(1);
        EXPECT_NEAR(rider.pose().crankAngle, angle, 0.01f);
    }
}

TEST_F(RiderPoseTest, StandsInTheAirTucksInAFlipAndShowsACrash) {
    testing::Bike b = addBike();
    RiderAnimator& rider = riderOn(b);
    seconds(0.5);
    EXPECT_FLOAT_EQ(rider.pose().standing, 0);
    EXPECT_FLOAT_EQ(rider.pose().tuck, 0);

    // Lifted into the air: up on the pedals within a fraction of a second.
    b.body->setPosition(b.position() + kUp * 3.0f);
    // Thrown upwards as well, so that the bike is still clearly airborne at the check 0.3 s later.
    // The 3 s after that leave time to fall, land and sit down again.
    b.body->setVelocity(Vec3(0, 6, 0));
    seconds(0.3);
    EXPECT_FALSE(b.physics->grounded());
    EXPECT_GT(rider.pose().standing, 0.9f);
    seconds(3);
    EXPECT_FLOAT_EQ(rider.pose().standing, 0) << "seated again after landing";

    // A hop asked of the animator stands the rider up at once, also on the ground.
    rider.Play("bannyhope");
    seconds(0.25);
    EXPECT_GT(rider.pose().standing, 0.9f);
    // The asked-for stand has to wear off before the flip, whose check wants a low standing value.
    seconds(1);

    // The flip also starts a hop, so the bike is in the air while the stunt flag is set; tucking
    // must then win over standing. The flag drops after about 1.7 s, well within the 3 s wait
    // below.
    b.stunts->frontstunt();
    seconds(0.3);
    EXPECT_GT(rider.pose().tuck, 0.9f);
    EXPECT_LT(rider.pose().standing, 0.5f) << "tucked, not standing, in a flip";
    seconds(3);
    EXPECT_FLOAT_EQ(rider.pose().tuck, 0);

    b.physics->crashed = true;
    frames(1);
    EXPECT_TRUE(rider.pose().crashed);
}

TEST_F(RiderPoseTest, LeansAndSteersWithTheBike) {
    testing::Bike b = addBike();
    RiderAnimator& rider = riderOn(b);
    b.hub->Vertical = 1;
    seconds(6);
    // Steering comes after 6 s of pedalling because the bike needs speed to lean into a turn.
    b.hub->Horizontal = 1;
    seconds(1);
    EXPECT_GT(rider.pose().steer, 1);
    EXPECT_NEAR(rider.pose().lean, b.physics->leanAngle(), 0.01f);
    EXPECT_GT(rider.pose().lean, 5) << "leaning into the right turn";
}

} // namespace
} // namespace berm
