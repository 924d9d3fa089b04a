#include "platform/physics/collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

ColliderLink::ColliderLink() = default;

ColliderLink::~ColliderLink() {
    if (object)
        if (auto s = scene.lock())
            s->world.removeCollisionObject(object.get());
}

Collider::Collider() = default;
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const {
    if (!hasObject())
        return nullptr;
    // The physics world asks every step; the answer changes only with the
    // scene's structure (objects made or destroyed, reparented, components added).
    const std::uint64_t version = runtime().structureVersion();
    if (bodyVersion_ != version) {
        body_ = gameObject().getComponentInParent<Rigidbody>();
        bodyVersion_ = version;
    }
    return body_;
}

void Collider::Awake() {
    if (PhysicsWorld* world = PhysicsWorld::of(runtime()))
        world->enroll(*this);
}

} // namespace berm
