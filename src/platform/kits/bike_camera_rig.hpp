#pragma once
// The bike camera rig: while enabled, it flies `steeringCamera` behind and
// above `cameraTarget` (the chase view), looking a little ahead of the bike.
// It keeps out of solid geometry: a ball of `clearance` swept from the bike
// to where the camera would go stops it in front of a wall, a pillar or a
// prop in the way (the world's static colliders, as of its last step).
#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/object.hpp"

namespace berm {

class BikeCameraRig;
template <> struct RefTypeName<BikeCameraRig> {
    static const char* name() { return "BikeCameraRig"; }
};

class BikeCameraRig : public Behaviour {
public:
    // ---- editor surface ----
    Ref<Camera> steeringCamera;  // the camera it moves
    Ref<Transform> cameraTarget; // what it follows
    float distance = 4.5f;       // metres behind the target
    float height = 1.8f;         // metres above the target
    float lookAhead = 2.0f;      // metres ahead of the target it looks at
    float lookHeight = 0.8f;     // height of that point above the target
    float followRate = 6;        // per second: how fast it closes on its place
    float turnRate = 8;          // per second: how fast it turns to the look point
    float clearance = 0.3f;      // metres kept between the camera and solid geometry

    // Puts the camera on its place at once (after a reset or a cut).
    void snap();
    // Where the camera wants to be, and the point it looks at, for the target's
    // pose (while the target is upside down or pointing up or down, for the
    // last heading it had on the ground).
    Vec3 desiredPosition() const;
    Vec3 lookPoint() const;

    void OnEnable() override { snapNext_ = true; }
    void LateUpdate() override;
    void listOperations(Operations& ops) override;

private:
    // `wanted` moved in towards the bike as far as solid geometry asks.
    Vec3 keepClear(const Vec3& wanted) const;

    // The heading of the target's last upright pose, and the heading to use now.
    Vec3 heading(const Transform& target) const;
    Vec3 heading_ = kForward;
    bool snapNext_ = true;
};

} // namespace berm
