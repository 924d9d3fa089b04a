#include "platform/physics/physics_scene.hpp"

#include "platform/physics/rigidbody.hpp"

namespace berm {

void GameDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getUserIndex() == kOwnerBody && body->getUserPointer())
            static_cast<Rigidbody*>(body->getUserPointer())->applyVelocityLimits(timeStep);
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

PhysicsScene::PhysicsScene()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // Static objects move only when game code moves them; the world refreshes
    // their bounds then.
    world.setForceUpdateAllAabbs(false);
}

PhysicsScene::~PhysicsScene() {
    // The components own their Bullet objects and may outlive the world.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    while (objects.size() > 0)
        world.removeCollisionObject(objects[objects.size() - 1]);
}

} // namespace berm
