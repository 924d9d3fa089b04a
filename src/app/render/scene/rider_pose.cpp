#include "app/render/scene/rider_pose.hpp"

#include <algorithm>
#include <cmath>

namespace app {

using berm::Vec3;

namespace {

constexpr float kPedalTop = 0.018f;   // the ball of the foot on the pedal's top
constexpr float kAnkling = 12;        // degrees the heel drops and lifts through a turn
constexpr float kReachShare = 0.985f; // a limb never quite straight
constexpr int kReachPasses = 3;

Vec3 mixed(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Moves `root` towards `tip` until `tip` is within `reach` of `root + offset`.
void keepInReach(Vec3& root, const Vec3& offset, const Vec3& tip, float reach) {
    const Vec3 d = tip - (root + offset);
    const float len = glm::length(d);
    if (len > reach)
        root += d / len * (len - reach);
}

} // namespace

Vec3 solveTwoBones(const Vec3& root, const Vec3& tip, float a, float b, const Vec3& pole) {
    const Vec3 d = tip - root;
    float len = glm::length(d);
    Vec3 bend = pole;
    if (len < 1e-5f)
        return root + (glm::length(bend) > 1e-6f ? glm::normalize(bend) : Vec3(0, 0, 1)) * a;
    const Vec3 dir = d / len;
    len = std::clamp(len, std::abs(a - b) + 1e-4f, a + b);
    bend -= dir * glm::dot(bend, dir);
    if (glm::length(bend) < 1e-5f) {
        bend = std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        bend -= dir * glm::dot(bend, dir);
    }
    bend = glm::normalize(bend);
    const float along = (a * a - b * b + len * len) / (2 * len);
    const float out = std::sqrt(std::max(0.0f, a * a - along * along));
    return root + dir * along + bend * out;
}

RiderPose poseRider(const BikeGeometry& bike, const RiderPoseInput& in, const RiderBody& body) {
    RiderPose p;
    const float standing = std::clamp(in.standing, 0.0f, 1.0f);
    const float tuck = std::clamp(in.tuck, 0.0f, 1.0f);
    const float manual = std::clamp(in.manual, 0.0f, 1.0f);
    const Vec3 right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1);

    // Feet: the balls of the feet on the pedals, the heels dropping on the
    // downstroke and lifting on the way up.
    for (int side = 0; side < 2; ++side) {
        const bool isRight = side == RiderPose::Right;
        p.feet[side] = bike.pedal(in.crank, isRight) + up * kPedalTop;
        const float phase = (in.crank + (isRight ? 0.0f : 180.0f)) * berm::kDeg2Rad;
        const float heel = kAnkling * std::sin(phase);
        p.ankles[side] =
            p.feet[side] + berm::angleAxis(heel, right) * Vec3(0, body.ankleHeight, -body.footBack);
    }

    // The pelvis: on the saddle, over the cranks when standing, back for a
    // manual, behind the saddle when tucked; then pulled down to the pedals
    // if the legs would not reach.
    const Vec3 seated = bike.saddle + Vec3(0, 0.08f, -0.04f);
    const Vec3 stood = bike.bottomBracket + Vec3(0, 0.76f, -0.1f);
    const Vec3 back = bike.bottomBracket + Vec3(0, 0.56f, -0.5f);
    const Vec3 curled = bike.saddle + Vec3(0, 0.1f, -0.2f);
    p.pelvis = mixed(mixed(mixed(seated, stood, standing), back, manual), curled, tuck);
    const float legReach = (body.thigh + body.shin) * kReachShare;
    for (int pass = 0; pass < kReachPasses; ++pass)
        for (int side = 0; side < 2; ++side) {
            const float sign = side == RiderPose::Right ? 1.0f : -1.0f;
            keepInReach(p.pelvis, right * (sign * body.hipHalf), p.ankles[side], legReach);
        }

    // Hands on the grips, turned with the bars.
    const Vec3 gripR = bike.steered(bike.gripRight, in.steer);
    const Vec3 gripL =
        bike.steered(Vec3(-bike.gripRight.x, bike.gripRight.y, bike.gripRight.z), in.steer);
    p.hands = {gripR, gripL};
    const Vec3 grips = (gripR + gripL) * 0.5f;

    // The upper body leans from the pelvis towards where the shoulders want to
    // be over the bars, and rolls with the lean.
    const Vec3 shoulderSeated = grips + Vec3(0, 0.2f, -0.34f);
    const Vec3 shoulderStood = grips + Vec3(0, 0.3f, -0.2f);
    const Vec3 shoulderBack = grips + Vec3(0, 0.04f, -0.54f);
    const Vec3 shoulderCurled = grips + Vec3(0, 0.08f, -0.2f);
    const Vec3 shoulderAt =
        mixed(mixed(mixed(shoulderSeated, shoulderStood, standing), shoulderBack, manual),
              shoulderCurled, tuck);
    Vec3 torsoDir = shoulderAt - p.pelvis;
    torsoDir = glm::length(torsoDir) > 1e-4f ? glm::normalize(torsoDir) : up;
    const berm::Quat roll = berm::angleAxis(-std::clamp(in.lean, -45.0f, 45.0f), forward);
    p.torsoUp = glm::normalize(roll * torsoDir);
    Vec3 across = roll * right;
    across = glm::normalize(across - p.torsoUp * glm::dot(across, p.torsoUp));
    p.torsoRight = across;
    p.torsoForward = glm::cross(p.torsoRight, p.torsoUp);
    p.neck = p.pelvis + p.torsoUp * body.torso;

    // Arms that would not reach bring the shoulders forward.
    const float armReach = (body.upperArm + body.forearm) * kReachShare;
    for (int pass = 0; pass < kReachPasses; ++pass)
        for (int side = 0; side < 2; ++side) {
            const float sign = side == RiderPose::Right ? 1.0f : -1.0f;
            const Vec3 offset = p.torsoRight * (sign * body.shoulderHalf) - p.torsoUp * 0.04f;
            keepInReach(p.neck, offset, p.hands[side], armReach);
        }
    for (int side = 0; side < 2; ++side) {
        const float sign = side == RiderPose::Right ? 1.0f : -1.0f;
        p.hips[side] = p.pelvis + right * (sign * body.hipHalf);
        p.shoulders[side] = p.neck + p.torsoRight * (sign * body.shoulderHalf) - p.torsoUp * 0.04f;
        const Vec3 kneePole = forward + right * (sign * 0.12f) + up * 0.2f;
        p.knees[side] =
            solveTwoBones(p.hips[side], p.ankles[side], body.thigh, body.shin, kneePole);
        const Vec3 elbowPole = right * (sign * 0.3f) - up * 0.5f - forward * 0.45f;
        p.elbows[side] =
            solveTwoBones(p.shoulders[side], p.hands[side], body.upperArm, body.forearm, elbowPole);
    }
    // The head looks ahead, up from the leaning back.
    const Vec3 headDir = glm::normalize(p.torsoUp * 0.45f + up * 0.55f + forward * 0.25f);
    p.head = p.neck + headDir * (body.neck + body.headRadius);
    return p;
}

RiderPose crashPose(const RiderBody& body) {
    // On the back, head towards +Z: the rider's right is towards -X.
    RiderPose p;
    p.pelvis = Vec3(0, 0.12f, 0);
    p.torsoUp = Vec3(0, 0, 1);
    p.torsoRight = Vec3(-1, 0, 0);
    p.torsoForward = glm::cross(p.torsoRight, p.torsoUp);
    p.neck = p.pelvis + p.torsoUp * body.torso + Vec3(0, 0.02f, 0);
    p.head = p.neck + Vec3(0, 0.02f, body.neck + body.headRadius);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == RiderPose::Right ? -1.0f : 1.0f; // world x of that side
        p.hips[side] = p.pelvis + Vec3(sign * body.hipHalf, 0, 0);
        p.ankles[side] =
            p.hips[side] + Vec3(sign * 0.25f, -0.04f, -(body.thigh + body.shin) * 0.9f);
        p.knees[side] = solveTwoBones(p.hips[side], p.ankles[side], body.thigh, body.shin,
                                      Vec3(sign * 0.3f, 1, 0));
        p.feet[side] = p.ankles[side] + Vec3(0, 0.06f, -body.footBack);
        p.shoulders[side] = p.neck + Vec3(sign * body.shoulderHalf, 0, -0.04f);
        p.hands[side] =
            p.shoulders[side] + Vec3(sign * (body.upperArm + body.forearm) * 0.8f, -0.04f, 0.25f);
        p.elbows[side] = solveTwoBones(p.shoulders[side], p.hands[side], body.upperArm,
                                       body.forearm, Vec3(0, 0.2f, -1));
    }
    return p;
}

} // namespace app
