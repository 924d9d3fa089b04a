#include "platform/physics/physics_scene.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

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

namespace {

// Called by Bullet for contacts with objects flagged for it (the static
// triangle meshes): a contact on an edge shared by two triangles takes the
// normal of the faces, so a body sliding along a wall or a road is not
// stopped by the seams between its triangles.
bool smoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                     const btCollisionObjectWrapper* b, int partB, int indexB) {
    if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    else if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    return false;
}

} // namespace

PhysicsScene::PhysicsScene()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    gContactAddedCallback = smoothMeshEdges;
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
