#include "platform/kits/bike_camera_rig.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

// The target's heading on the ground: its forward without the climb, so the
// camera neither dives nor rolls with the bike.
Vec3 groundHeading(const Transform& t) {
    Vec3 f = t.forward();
    f.y = 0;
    float len = glm::length(f);
    return len > 1e-4f ? f / len : kForward;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Vec3 BikeCameraRig::desiredPosition() const {
    const Transform* t = cameraTarget.get();
    if (!t)
        return Vec3(0);
    return t->position() - groundHeading(*t) * distance + kUp * height;
}

Vec3 BikeCameraRig::lookPoint() const {
    const Transform* t = cameraTarget.get();
    if (!t)
        return Vec3(0);
    return t->position() + groundHeading(*t) * lookAhead + kUp * lookHeight;
}

Vec3 BikeCameraRig::keepClear(const Vec3& wanted) const {
    const Transform* t = cameraTarget.get();
    if (!t || !(clearance > 0))
        return wanted;
    // From the rider, not the ground: a kerb under the bike is no obstacle.
    const Vec3 pivot = t->position() + kUp * std::max(lookHeight, 0.0f);
    const auto hit = SphereCast(runtime(), pivot, wanted, clearance, true);
    return hit ? hit->centre : wanted;
}

void BikeCameraRig::snap() {
    snapNext_ = true;
}

void BikeCameraRig::LateUpdate() {
    Camera* cam = steeringCamera.get();
    if (!cam || cameraTarget.empty())
        return;
    Transform& ct = cam->transform();
    Vec3 want = desiredPosition();
    Vec3 look = lookPoint();
    if (!finite(want) || !finite(look))
        return;
    float dt = runtime().time().deltaTime();
    if (snapNext_) {
        ct.setPosition(keepClear(want));
        if (distance > 0 || height > 0)
            ct.lookAt(look);
        snapNext_ = false;
        return;
    }
    float follow = 1 - std::exp(-std::max(followRate, 0.0f) * dt);
    // It eases towards its place, but is never left inside something solid.
    ct.setPosition(keepClear(lerp(ct.position(), want, follow)));
    Vec3 dir = look - ct.position();
    if (glm::length(dir) < 1e-3f)
        return;
    float turn = 1 - std::exp(-std::max(turnRate, 0.0f) * dt);
    ct.setRotation(slerp(ct.rotation(), lookRotation(dir / glm::length(dir), kUp), turn));
}

void BikeCameraRig::listOperations(Operations& ops) {
    ops.add("snap", &BikeCameraRig::snap);
}

} // namespace berm
