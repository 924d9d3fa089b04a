// Ray casts, and finding the collider behind a Bullet object.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

namespace {

// Rays longer than this are cut to it; Bullet's ray test needs a finite end.
constexpr float kRayReach = 1e5f;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps the nearest hit on an object that stops things, along with the index needed to tell which
// collider of a compound was struck.
struct ClosestSolidRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                    bool groundOnly = false)
        : ClosestRayResultCallback(from, to), ignore(ignore), groundOnly(groundOnly) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as trigger volumes, never block a ray.
        if (!o || o == ignore ||
            (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        // Ground means static or kinematic and not marked as a wall, so a moving dynamic body is
        // passed through as well.
        if (groundOnly && (!o->isStaticOrKinematicObject() || o->getUserIndex2() == kWallObject))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }

    // Bullet reports a hit only if it is nearer than the last one, so the index from the latest
    // call belongs to the hit that is kept. It is written on each call, so an index from a farther
    // compound cannot linger.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        // For a body's compound the child shape's index comes as the triangle index.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    const btCollisionObject* ignore;
    bool groundOnly;
    int childIndex = -1;
};

std::optional<PhysicsWorld::RayContact> contactOf(const ClosestSolidRay& ray,
                                                  const PhysicsWorld& world) {
    if (!ray.hasHit())
        return std::nullopt;
    PhysicsWorld::RayContact hit;
    hit.point = fromBt(ray.m_hitPointWorld);
    hit.normal = normalized(fromBt(ray.m_hitNormalWorld));
    hit.fraction = ray.m_closestHitFraction;
    hit.object = ray.m_collisionObject;
    hit.collider = world.colliderOf(ray.m_collisionObject, ray.childIndex);
    return hit;
}

} // namespace

// Maps a Bullet object back to a collider through the owner kind in its user index, which must
// match the type behind the user pointer, as the casts are unchecked. For a collider's own object
// the index is ignored, since on a mesh it is a triangle's number.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object || !object->getUserPointer())
        return nullptr;
    switch (object->getUserIndex()) {
    case kOwnerCollider:
        return static_cast<Collider*>(object->getUserPointer());
    case kOwnerBody: {
        const auto& children = static_cast<Rigidbody*>(object->getUserPointer())->link().children;
        if (children.empty())
            return nullptr;
        // An index that names no child falls back to the first: with two children, both -1 and 5
        // give child 0.
        if (childIndex < 0 || childIndex >= static_cast<int>(children.size()))
            childIndex = 0;
        return children[static_cast<size_t>(childIndex)].collider;
    }
    default:
        return nullptr;
    }
}

std::optional<PhysicsWorld::RayContact>
PhysicsWorld::castRay(const Vec3& from, const Vec3& to, const btCollisionObject* ignore) const {
    ClosestSolidRay ray(toBt(from), toBt(to), ignore);
    scene_->world.rayTest(toBt(from), toBt(to), ray);
    return contactOf(ray, *this);
}

// Collects the positions of possible ground objects in colliders_ and bodies_. The scene's change
// count is noted with them, and castGroundRay() reuses the lists until that count differs.
void PhysicsWorld::listGround() const {
    groundListedAt_ = scene_->bodyTypeChanges;
    groundColliders_.clear();
    groundBodies_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderLink& L = colliders_[i].ptr->link();
        if (L.mode == ColliderLink::Mode::Static && L.object &&
            L.object->getUserIndex2() != kWallObject)
            groundColliders_.push_back(i);
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const BodyLink& L = bodies_[i].ptr->link();
        if (L.body && L.body->isStaticOrKinematicObject())
            groundBodies_.push_back(i);
    }
}

std::optional<PhysicsWorld::RayContact>
PhysicsWorld::castGroundRay(const Vec3& from, const Vec3& to, const Rigidbody* ignore) const {
    if (groundListedAt_ != scene_->bodyTypeChanges)
        listGround();
    const btCollisionObject* skip = ignore ? ignore->link().body.get() : nullptr;
    const btVector3 a = toBt(from), b = toBt(to);
    ClosestSolidRay ray(a, b, skip, true);
    btTransform rayFrom, rayTo;
    rayFrom.setIdentity();
    rayFrom.setOrigin(a);
    rayTo.setIdentity();
    rayTo.setOrigin(b);
    // The box around the segment: a ray from height 5 down to height 1 spans 1 to 5, and objects
    // whose bounds lie outside it are skipped cheaply.
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    // What the world's own ray test does for each object whose bounds the ray
    // reaches, for the ground objects only.
    auto test = [&](btCollisionObject* o) {
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        // All tests share one ray result, so each hit shortens the range left for the next object.
        // At fraction 0 nothing can be nearer, and the rest are skipped.
        if (!proxy || ray.m_closestHitFraction == 0 ||
            !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) ||
            !ray.needsCollision(proxy))
            return;
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(),
                                        o->getWorldTransform(), ray);
    };
    for (std::size_t i : groundColliders_) {
        const Entry<Collider>& e = colliders_[i];
        // The lists may be older than the entries they point to, so each entry's life and mode are
        // checked again before use.
        if (!e.alive())
            continue;
        const ColliderLink& L = e.ptr->link();
        if (L.mode == ColliderLink::Mode::Static && L.object)
            test(L.object.get());
    }
    for (std::size_t i : groundBodies_) {
        const Entry<Rigidbody>& e = bodies_[i];
        if (!e.alive())
            continue;
        const BodyLink& L = e.ptr->link();
        // A body can be tested only while it is in this world, which the broadphase handle and the
        // scene comparison confirm.
        if (L.body && L.body->getBroadphaseHandle() && L.scene.lock() == scene_)
            test(L.body.get());
    }
    return contactOf(ray, *this);
}

std::optional<PhysicsWorld::RayContact> PhysicsWorld::castRay(const Vec3& from, const Vec3& to,
                                                              const Rigidbody* ignore) const {
    return castRay(
        from, to,
        static_cast<const btCollisionObject*>(ignore ? ignore->link().body.get() : nullptr));
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance) {
    // NaN needs its own test because `maxDistance <= 0` is false for it. An infinite distance is
    // accepted and cut to kRayReach below.
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance <= 0)
        return std::nullopt;
    float length = glm::length(direction);
    // Too short to give a direction; dividing by it would yield huge or invalid numbers. Any
    // longer vector will do, as it is normalized here.
    if (length < 1e-8f)
        return std::nullopt;
    float reach = std::min(maxDistance, kRayReach);
    Vec3 dir = direction / length;
    synchronize();
    auto hit = castRay(origin, origin + dir * reach, nullptr);
    if (!hit || !hit->collider)
        return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    // The fraction runs along the cut ray, so it is scaled by `reach` and not by `maxDistance`:
    // with a reach of 50, fraction 0.2 is a distance of 10.
    out.distance = hit->fraction * reach;
    out.collider = hit->collider;
    out.rigidbody = hit->collider->link().body;
    return out;
}

// A runtime without a physics world gives the same empty answer as a ray that hits nothing.
std::optional<RaycastHit> Raycast(Runtime& runtime, const Vec3& origin, const Vec3& direction,
                                  float maxDistance) {
    PhysicsWorld* world = PhysicsWorld::of(runtime);
    if (!world)
        return std::nullopt;
    return world->raycast(origin, direction, maxDistance);
}

// A default-made Collision has no collider, so this throws instead of following a null pointer.
GameObject& Collision::gameObject() const {
    if (!collider)
        throw MissingReference("collision without a collider");
    return collider->gameObject();
}

Transform& Collision::transform() const {
    if (rigidbody)
        return rigidbody->transform();
    return gameObject().transform();
}

GameObject& RaycastHit::gameObject() const {
    if (!collider)
        throw MissingReference("ray hit without a collider");
    return collider->gameObject();
}

// Prefers the body's transform, so a hit on a child collider leads to the object that moves, while
// gameObject() still names the child's own object.
Transform& RaycastHit::transform() const {
    if (rigidbody)
        return rigidbody->transform();
    return gameObject().transform();
}

} // namespace berm
