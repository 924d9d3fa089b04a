#pragma once
// The rider's pose on a bicycle, joint by joint, in the bike's frame space
// (see BikeGeometry). The feet stay on the pedals through the crank's turn, the
// hands on the grips as the bars turn; the body sits, stands out of the
// saddle, tucks for a flip or leans back for a manual as the weights ask.
// Limbs keep their lengths: each leg and arm is solved as two bones.
#include <array>

#include "app/render/scene/bike_geometry.hpp"

namespace app {

struct RiderBody {
    float thigh = 0.44f, shin = 0.44f;
    float ankleHeight = 0.07f; // ankle above the ball of the foot
    float footBack = 0.11f;    // ankle behind the ball of the foot
    float upperArm = 0.3f, forearm = 0.29f;
    float torso = 0.54f; // pelvis to the base of the neck
    float neck = 0.05f;
    float headRadius = 0.14f;
    float shoulderHalf = 0.19f;
    float hipHalf = 0.1f;
};

// What the rider is doing; the weights run from 0 to 1 and the animation
// eases them in and out.
struct RiderPoseInput {
    float crank = 0;    // degrees, as BikeGeometry::pedal reads it
    float steer = 0;    // the bars' turn, degrees, positive right
    float standing = 0; // out of the saddle (jumps, hops)
    float tuck = 0;     // curled up (flips)
    float manual = 0;   // weight back over the rear wheel
    float lean = 0;     // extra roll of the upper body, degrees, positive right
};

struct RiderPose {
    enum Side { Right = 0, Left = 1 };
    berm::Vec3 pelvis{0}, neck{0}, head{0};
    berm::Vec3 torsoUp{0, 1, 0};                                 // pelvis towards the neck
    berm::Vec3 torsoRight{1, 0, 0};                              // across the shoulders
    berm::Vec3 torsoForward{0, 0, 1};                            // the chest's front
    std::array<berm::Vec3, 2> hips{}, knees{}, ankles{}, feet{}; // feet: the balls of the feet
    std::array<berm::Vec3, 2> shoulders{}, elbows{}, hands{};
};

RiderPose poseRider(const BikeGeometry& bike, const RiderPoseInput& input,
                    const RiderBody& body = {});

// The rider thrown off: lying on the ground, arms and legs spread, in a frame
// whose origin is on the ground under the pelvis, +Z from the feet to the head.
RiderPose crashPose(const RiderBody& body = {});

// The knee or elbow of a two-bone limb from `root` to `tip` with bones `a`
// and `b`, bending towards `pole`. A tip out of reach straightens the limb
// towards it.
berm::Vec3 solveTwoBones(const berm::Vec3& root, const berm::Vec3& tip, float a, float b,
                         const berm::Vec3& pole);

} // namespace app
