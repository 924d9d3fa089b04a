#include "platform/kits/bike_camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/physics/physics_world.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

// How upright (the up axis's height) and how level (the length of the
// forward's shadow on the ground) the target must be for its heading to count.
constexpr float kUprightEnough = 0.3f;
constexpr float kLevelEnough = 0.3f;

// The target's heading on the ground: its forward without the climb, so the
// camera neither dives nor rolls with the bike. None while the target is
// pointing up or down or is upside down (a flip in the air): its forward's
// shadow on the ground then turns round or shrinks to nothing.
std::optional<Vec3> groundHeading(const Transform& t) {
    if (t.up().y < kUprightEnough)
        return std::nullopt;
    Vec3 f = t.forward();
    f.y = 0;
    const float len = glm::length(f);
    if (!(len > kLevelEnough))
        return std::nullopt;
    return f / len;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Vec3 BikeCameraRig::heading(const Transform& target) const {
    return groundHeading(target).value_or(heading_);
}

Vec3 BikeCameraRig::desiredPosition() const {
    const Transform* t = cameraTarget.get();
    if (!t)
        return Vec3(0);
    return t->position() - heading(*t) * distance + kUp * height;
}

Vec3 BikeCameraRig::lookPoint() const {
    const Transform* t = cameraTarget.get();
    if (!t)
        return Vec3(0);
    return t->position() + heading(*t) * lookAhead + kUp * lookHeight;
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
    // Through a flip the camera keeps the heading the bike had before it.
    if (const auto h = groundHeading(*cameraTarget))
        heading_ = *h;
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
