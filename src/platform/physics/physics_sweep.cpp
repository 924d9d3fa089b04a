// Sphere casts: a ball swept along a line to the first solid it meets; and
// the moving bodies in a box, straight from the broadphase.
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

namespace {

// False for a vector with a NaN or an infinity in it. The queries below test their input with it
// before Bullet sees any of it.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Picks what castSphere may hit. Bullet asks needsCollision for each candidate before testing its
// shape, and the base class then keeps the hit with the smallest fraction.
struct ClosestSolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSolidSweep(const btVector3& from, const btVector3& to, bool staticOnly)
        : ClosestConvexResultCallback(from, to), staticOnly(staticOnly) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // syncColliders puts this flag on trigger volumes, so a sweep passes through them.
        if (!o || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        if (staticOnly && !o->isStaticOrKinematicObject())
            return false;
        // The group and mask test of the base class still has to pass.
        return ClosestConvexResultCallback::needsCollision(proxy);
    }

    bool staticOnly;
};

} // namespace

std::optional<PhysicsWorld::SweepContact>
PhysicsWorld::castSphere(const Vec3& from, const Vec3& to, float radius, bool staticOnly) const {
    // Written as !(radius > 0) so that a NaN radius is refused along with zero and negative ones.
    if (!finite(from) || !finite(to) || !(radius > 0) || !std::isfinite(radius))
        return std::nullopt;
    // A sweep this short has no usable direction. It reports no hit even if the ball already
    // overlaps something.
    if (glm::length(to - from) < 1e-6f)
        return std::nullopt;
    btSphereShape ball(static_cast<btScalar>(radius));
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(toBt(from));
    end.setOrigin(toBt(to));
    ClosestSolidSweep sweep(toBt(from), toBt(to), staticOnly);
    scene_->world.convexSweepTest(&ball, start, end, sweep);
    if (!sweep.hasHit())
        return std::nullopt;
    SweepContact hit;
    hit.fraction = static_cast<float>(sweep.m_closestHitFraction);
    // The fraction runs from 0 at the start to 1 at the end: from x = 0 to x = 10, a fraction of
    // 0.25 puts the centre at x = 2.5.
    hit.centre = from + (to - from) * hit.fraction;
    hit.point = fromBt(sweep.m_hitPointWorld);
    hit.normal = normalized(fromBt(sweep.m_hitNormalWorld));
    // The sweep result keeps no child shape index, hence the -1.
    hit.collider = colliderOf(sweep.m_hitCollisionObject, -1);
    return hit;
}

// Compares bounds, not shapes, so a body can be listed without its shape reaching into the box.
std::vector<Rigidbody*> PhysicsWorld::bodiesIn(const Vec3& lo, const Vec3& hi) const {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<Rigidbody*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o && o->getUserIndex() == kOwnerBody && !o->isStaticOrKinematicObject() &&
                o->getUserPointer())
                found.push_back(static_cast<Rigidbody*>(o->getUserPointer()));
            return true;
        }
    } collect;
    if (!finite(lo) || !finite(hi))
        return {};
    // Sorting each axis lets the caller give any two opposite corners.
    scene_->broadphase.aabbTest(toBt(glm::min(lo, hi)), toBt(glm::max(lo, hi)), collect);
    // A member of a local is not moved on return by itself; without the move the vector would be
    // copied.
    return std::move(collect.found);
}

std::optional<PhysicsWorld::SweepContact>
SphereCast(Runtime& runtime, const Vec3& from, const Vec3& to, float radius, bool staticOnly) {
    PhysicsWorld* world = PhysicsWorld::of(runtime);
    if (!world)
        return std::nullopt;
    return world->castSphere(from, to, radius, staticOnly);
}

} // namespace berm
