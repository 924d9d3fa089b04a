// Each body's contacts with static and kinematic surfaces in the last step,
// for components that steer by what they lean on (a bike against a wall).
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

namespace {

// Manifold points this far apart or closer count as touching.
constexpr btScalar kTouchDistance = btScalar(0.01);

Rigidbody* dynamicBody(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != kOwnerBody || o->isStaticOrKinematicObject())
        return nullptr;
    return static_cast<Rigidbody*>(o->getUserPointer());
}

bool solidSurface(const btCollisionObject* o) {
    return o && o->isStaticOrKinematicObject() &&
           !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

} // namespace

void PhysicsWorld::recordSurfaceContacts() {
    for (auto& e : bodies_)
        if (e.alive())
            e.ptr->link().surfaceContacts.clear();
    btCollisionDispatcher& dispatcher = scene_->dispatcher;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        Rigidbody* body = dynamicBody(a);
        bool bodyIsA = true;
        if (!body || !solidSurface(b)) {
            body = dynamicBody(b);
            bodyIsA = false;
            if (!body || !solidSurface(a))
                continue;
        }
        auto& list = body->link().surfaceContacts;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance)
                continue;
            // Bullet's normal points from B towards A.
            SurfaceContact c;
            c.point = fromBt(bodyIsA ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            c.normal = normalized(fromBt(bodyIsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB));
            list.push_back(c);
        }
    }
    for (auto& e : bodies_) {
        if (!e.alive())
            continue;
        auto& list = e.ptr->link().surfaceContacts;
        if (list.size() > Rigidbody::kMaxSurfaceContacts)
            list.resize(Rigidbody::kMaxSurfaceContacts);
    }
}

} // namespace berm
