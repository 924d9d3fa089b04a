#pragma once
// The Bullet world and the pieces it is built from. Internal to the physics layer:
// components keep a weak handle to it so that either side may go first.
#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace berm {

// The dynamics world with the game's own velocity rules: linear and angular drag
// as a per-step factor, and a cap on each body's angular speed. Both act on the
// solved velocities just before positions are integrated.
class GameDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

struct PhysicsScene {
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    GameDynamicsWorld world;
    // Counts the bodies turned kinematic or back while in the world, so that
    // what keeps a list of the kinematic ones knows when to make it again.
    std::uint64_t bodyTypeChanges = 0;
};

// What a collision object's user index says its user pointer is.
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };
// A static collider's second user index: a wall, which ground rays pass.
inline constexpr int kWallObject = 1;

// Broadphase groups. Trigger volumes take part in no pair: their overlaps are
// queried once per step instead.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kMaskDynamic = btBroadphaseProxy::AllFilter;
inline constexpr int kMaskFixed =
    btBroadphaseProxy::AllFilter ^
    (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);

// Friction of every surface; Bullet multiplies the two sides', so this gives 0.6 combined.
inline constexpr btScalar kSurfaceFriction = btScalar(0.7745967);

} // namespace berm
