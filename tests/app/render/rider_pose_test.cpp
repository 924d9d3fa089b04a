// The rider's pose on the bike: the feet follow the pedals through a whole
// turn of the crank, the hands stay on the grips as the bars turn, limbs keep
// their lengths whatever the body does, and the pose weights move the body.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/scene/rider_pose.hpp"
#include "content/riders/bikes.hpp"

namespace {

using app::RiderPose;
using berm::Vec3;

constexpr float kFootTolerance = 0.01f; // metres between the ball of a foot and its pedal's top
// Height of the pedal's top above the point that g.pedal returns; the foot rests there, not on the
// pedal's centre.
constexpr float kPedalTop = 0.018f;

struct Posture {
    const char* name;
    // The first three are weights from 0 to 1; lean is signed, so that both sides can be tried.
    float standing, tuck, manual, lean;
};

// Besides each weight alone, the rows include a half weight with a lean to the other side and two
// full weights together, where the body's movements add up.
const Posture kPostures[] = {
    {"seated", 0, 0, 0, 0},        {"standing", 1, 0, 0, 0}, {"tucked", 0, 1, 0, 0},
    {"manual", 0, 0, 1, 0},        {"leaning", 0, 0, 0, 15}, {"half way up", 0.5f, 0, 0, -10},
    {"standing tuck", 1, 1, 0, 0},
};

TEST(RiderPoseTest, TheFeetFollowThePedalsThroughAFullTurnOnEveryGarageBike) {
    const auto& bikes = content::bikeList();
    for (std::size_t b = 0; b < bikes.size(); ++b) {
        // Every bike brings its own look and wheelbase, which move the bracket and bars the rider
        // has to reach; only the wheel radius is held at 0.3.
        const app::BikeGeometry g = app::bikeGeometry(content::bikeLook(static_cast<int>(b)),
                                                      bikes[b].tuning.wheelbase, 0.3f);
        for (const Posture& p : kPostures)
            for (int crank = 0; crank <= 360; crank += 5) {
                SCOPED_TRACE(testing::Message()
                             << bikes[b].name << ", " << p.name << ", crank " << crank);
                app::RiderPoseInput in;
                in.crank = static_cast<float>(crank);
                in.standing = p.standing;
                in.tuck = p.tuck;
                in.manual = p.manual;
                in.lean = p.lean;
                const RiderPose pose = app::poseRider(g, in);
                for (int side : {RiderPose::Right, RiderPose::Left}) {
                    // The target comes from the bike's geometry, not from the pose, so a foot that
                    // drifts off its pedal cannot hide the error.
                    const Vec3 pedal = g.pedal(in.crank, side == RiderPose::Right);
                    EXPECT_LT(glm::distance(pose.feet[side], pedal + Vec3(0, kPedalTop, 0)),
                              kFootTolerance);
                }
            }
    }
}

TEST(RiderPoseTest, ThePedalsGoRoundTheBottomBracketBackwardsAlongTheBottom) {
    const app::BikeGeometry g = app::bikeGeometry(content::bikeLook(0), 1.05f, 0.3f);
    const float len = g.crankLength;
    struct Case {
        float crank;
        Vec3 right; // the right pedal relative to the bracket, x aside
    };
    // With z pointing forwards, the right pedal is at the bottom at 0, behind at 90, on top at 180
    // and ahead at 270. The pedal thus moves backwards along the bottom, as it does when riding
    // forwards.
    const Case cases[] = {
        {0, {0, -len, 0}}, {90, {0, 0, -len}}, {180, {0, len, 0}}, {270, {0, 0, len}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crank);
        Vec3 r = g.pedal(c.crank, true) - g.bottomBracket;
        Vec3 l = g.pedal(c.crank, false) - g.bottomBracket;
        // The sideways offset stays the same all the way round, so it is checked alone and then
        // zeroed for the comparison in the plane of the turn.
        EXPECT_NEAR(r.x, g.pedalOffset, 1e-5f);
        EXPECT_NEAR(l.x, -g.pedalOffset, 1e-5f);
        EXPECT_LT(glm::distance(Vec3(0, r.y, r.z), c.right), 1e-4f);
        // The left crank is half a turn from the right one, so its expected place is the same
        // vector negated.
        EXPECT_LT(glm::distance(Vec3(0, l.y, l.z), -c.right), 1e-4f);
    }
}

TEST(RiderPoseTest, LimbsKeepTheirLengthsAndTheHandsHoldTheTurnedBars) {
    const app::BikeGeometry g = app::bikeGeometry(content::bikeLook(3), 1.1f, 0.3f);
    // The same body is passed to the solver and used for the expected lengths, so the two cannot
    // disagree.
    const app::RiderBody body;
    for (const Posture& p : kPostures)
        for (float steer : {-30.0f, 0.0f, 25.0f})
            for (int crank = 0; crank < 360; crank += 30) {
                SCOPED_TRACE(testing::Message()
                             << p.name << ", steer " << steer << ", crank " << crank);
                app::RiderPoseInput in;
                in.crank = static_cast<float>(crank);
                in.steer = steer;
                in.standing = p.standing;
                in.tuck = p.tuck;
                in.manual = p.manual;
                in.lean = p.lean;
                const RiderPose pose = app::poseRider(g, in, body);
                for (int s : {RiderPose::Right, RiderPose::Left}) {
                    // Full bone lengths here, together with hands exactly on the grips below, mean
                    // that every target is within reach. If a posture carried the shoulders
                    // further from a grip than upperArm + forearm, the arm could not meet both
                    // conditions.
                    EXPECT_NEAR(glm::distance(pose.hips[s], pose.knees[s]), body.thigh, 1e-3f);
                    EXPECT_NEAR(glm::distance(pose.knees[s], pose.ankles[s]), body.shin, 1e-3f);
                    EXPECT_NEAR(glm::distance(pose.shoulders[s], pose.elbows[s]), body.upperArm,
                                1e-3f);
                    EXPECT_NEAR(glm::distance(pose.elbows[s], pose.hands[s]), body.forearm, 1e-3f);
                    // Knees bend forwards, elbows outwards.
                    const Vec3 mid = (pose.hips[s] + pose.ankles[s]) * 0.5f;
                    EXPECT_GT(pose.knees[s].z, mid.z - 0.02f);
                }
                const Vec3 right = g.steered(g.gripRight, steer);
                // The left grip is the right one mirrored in x before steering. Mirroring the
                // already steered grip would turn the left end the wrong way, since one end goes
                // forwards as the other goes back.
                const Vec3 left =
                    g.steered(Vec3(-g.gripRight.x, g.gripRight.y, g.gripRight.z), steer);
                EXPECT_LT(glm::distance(pose.hands[RiderPose::Right], right), 1e-4f);
                EXPECT_LT(glm::distance(pose.hands[RiderPose::Left], left), 1e-4f);
            }
}

TEST(RiderPoseTest, StandingLiftsThePelvisAndAManualPutsItBackOverTheRearWheel) {
    const app::BikeGeometry g = app::bikeGeometry(content::bikeLook(1), 1.02f, 0.3f);
    // The crank is fixed and only the weights vary, so any shift of the pelvis comes from the
    // weights.
    auto pelvis = [&](float standing, float tuck, float manual) {
        app::RiderPoseInput in;
        in.crank = 90; // pedals level
        in.standing = standing;
        in.tuck = tuck;
        in.manual = manual;
        return app::poseRider(g, in).pelvis;
    };
    const Vec3 seated = pelvis(0, 0, 0);
    EXPECT_GT(pelvis(1, 0, 0).y, seated.y + 0.1f) << "standing is out of the saddle";
    // Smaller z is towards the rear wheel, so the pelvis must move back by more than 15 cm.
    EXPECT_LT(pelvis(0, 0, 1).z, seated.z - 0.15f) << "a manual puts the weight back";
    // A tucked rider has the chest down close to the bars.
    app::RiderPoseInput in;
    in.crank = 90;
    const RiderPose sit = app::poseRider(g, in);
    in.tuck = 1;
    const RiderPose curled = app::poseRider(g, in);
    // The midpoint of the hands serves as the middle of the bars, and both necks are measured to
    // this one point so that only the chest's movement counts.
    const Vec3 grips = (curled.hands[0] + curled.hands[1]) * 0.5f;
    EXPECT_LT(glm::distance(curled.neck, grips), glm::distance(sit.neck, grips));
}

TEST(RiderPoseTest, TwoBonesOutOfReachStraightenTowardsTheTip) {
    // Two bones of length 1 reach 2 at most and the tip is 3 away, so the joint must lie on the
    // straight line, 1 from the root.
    const Vec3 root(0), tip(0, 0, 3);
    const Vec3 joint = app::solveTwoBones(root, tip, 1, 1, Vec3(0, 1, 0));
    EXPECT_LT(glm::distance(joint, Vec3(0, 0, 1)), 1e-3f);
    // In reach, the joint bends towards the pole.
    const Vec3 bent = app::solveTwoBones(root, Vec3(0, 0, 1.2f), 1, 1, Vec3(0, 1, 0));
    EXPECT_GT(bent.y, 0.5f);
    EXPECT_NEAR(glm::length(bent), 1, 1e-4f);
    // A tip on the root does not divide by zero.
    const Vec3 folded = app::solveTwoBones(root, root, 1, 1, Vec3(0, 1, 0));
    EXPECT_TRUE(std::isfinite(folded.x) && std::isfinite(folded.y) && std::isfinite(folded.z));
}

TEST(RiderPoseTest, TheCrashPoseLiesOnTheGround) {
    const RiderPose p = app::crashPose();
    // Heights are above ground at 0: the lower bound keeps joints from sinking into it, and the
    // upper one rules out a rider still sitting or kneeling upright.
    for (const Vec3& joint : {p.pelvis, p.neck, p.head, p.knees[0], p.knees[1], p.hands[0],
                              p.hands[1], p.ankles[0], p.ankles[1]}) {
        EXPECT_GT(joint.y, 0.0f);
        EXPECT_LT(joint.y, 0.35f);
    }
}

} // namespace
