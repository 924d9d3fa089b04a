/*
 * Keeps the lists of enrolled physics components and runs the fixed step over them. Each entry
 * pairs a weak reference with a raw pointer, so the lists keep no component alive and the pointer
 * may be used only while the reference lasts. A step first makes Bullet match the scene, then runs
 * the wheels, simulates, copies poses back and reports events. Trigger and contact pairs are
 * remembered from step to step, and a scene unload thins them out.
 */
#include "platform/physics/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"

namespace berm {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(&runtime), scene_(std::make_shared<PhysicsScene>()) {
    scene_->world.setGravity(btVector3(0, btScalar(-9.81), 0));
}

PhysicsWorld::~PhysicsWorld() = default;

// The reference stays good after the move, since only ownership passes to the runtime. Existing
// components are enrolled once the world is in place.
PhysicsWorld& PhysicsWorld::install(Runtime& runtime) {
    auto world = std::make_unique<PhysicsWorld>(runtime);
    PhysicsWorld& ref = *world;
    runtime.setPhysics(std::move(world));
    ref.adoptExisting();
    return ref;
}

// The cast gives null both for no physics system and for one of another type.
PhysicsWorld* PhysicsWorld::of(Runtime& runtime) {
    return dynamic_cast<PhysicsWorld*>(runtime.physics());
}

void PhysicsWorld::adoptExisting() {
    for (const auto& object : runtime_->objects())
        for (const auto& b : object->behaviours()) {
            if (!b->awakened())
                continue;
            if (auto* body = dynamic_cast<Rigidbody*>(b.get()))
                enroll(*body);
            else if (auto* collider = dynamic_cast<Collider*>(b.get()))
                enroll(*collider);
            else if (auto* wheel = dynamic_cast<WheelCollider*>(b.get()))
                enroll(*wheel);
        }
}

// Enrolling twice in the same world does nothing, so a component is never listed twice. The body
// must already be owned by a shared_ptr, or shared_from_this throws.
void PhysicsWorld::enroll(Rigidbody& body) {
    BodyLink& L = body.link();
    if (L.enrolled.lock() == scene_)
        return;
    // Another world that still exists holds a plain pointer to the body and has to let go of it
    // before the link is cleared.
    if (auto old = L.scene.lock())
        old->world.removeRigidBody(L.body.get());
    L.scene.reset();
    L.enrolled = scene_;
    body.applyGravitySetting();
    bodies_.push_back({body.shared_from_this(), &body});
}

void PhysicsWorld::enroll(Collider& collider) {
    ColliderLink& L = collider.link();
    if (L.enrolled.lock() == scene_)
        return;
    // As with bodies, the old world lets go first. The link is then reset to its off state, so the
    // next syncColliders builds the object afresh in this world.
    if (L.object)
        if (auto old = L.scene.lock())
            old->world.removeCollisionObject(L.object.get());
    L.object.reset();
    L.shape.reset();
    L.scene.reset();
    L.mode = ColliderLink::Mode::Off;
    L.body = nullptr;
    L.enrolled = scene_;
    // Ids start at 1 and are not reused within this world. Pairs are ordered and compared by them.
    L.id = nextId_++;
    colliders_.push_back({collider.shared_from_this(), &collider});
}

void PhysicsWorld::enroll(WheelCollider& wheel) {
    WheelLink& L = wheel.link();
    if (L.enrolled.lock() == scene_)
        return;
    L.enrolled = scene_;
    wheels_.push_back({wheel.shared_from_this(), &wheel});
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(scene_->world.getGravity());
}

// A gravity that is not finite is ignored and the old one stays.
void PhysicsWorld::setGravity(const Vec3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z))
        return;
    scene_->world.setGravity(toBt(g));
    // Bullet writes the new gravity into its bodies, so each body's own setting is applied again.
    for (auto& e : bodies_)
        if (e.alive())
            e.ptr->applyGravitySetting();
}

// The order matters: dead entries go first, bodies enter the world before their colliders are
// judged, colliders list themselves before the compounds are built, and poses follow once
// membership is settled.
void PhysicsWorld::synchronize() {
    prune();
    syncBodies();
    syncColliders();
    syncCompounds();
    pushPoses();
    listGround();
}

void PhysicsWorld::step(float dt) {
    // Refuses zero, negative and NaN steps.
    if (!(dt > 0))
        return;
    synchronize();
    runWheels(dt);
    // Taken before the solver runs, because contacts change the velocities during the step.
    for (auto& e : bodies_)
        if (e.alive())
            e.ptr->link().stepStartVelocity = e.ptr->velocity();
    // One step of exactly `dt`: no substeps, no interpolation.
    scene_->world.stepSimulation(dt, 0);
    writeBack();
    poseTriggers();
    // Bounds at the new poses, for the overlap queries. Static colliders and
    // trigger volumes did not move in the step (poseTriggers placed the moved
    // volumes), so only bodies need them, in the world's own order.
    btCollisionObjectArray& objects = scene_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (!objects[i]->isStaticObject())
            scene_->world.updateSingleAabb(objects[i]);
    // Both lists are gathered before either is reported, so nothing a receiver does can alter what
    // this step found.
    std::vector<Pair> overlaps = overlapPairs();
    std::vector<ContactEvent> contacts = contactEvents();
    recordSurfaceContacts();
    reportTriggers(std::move(overlaps));
    reportContacts(std::move(contacts));
}

void PhysicsWorld::sceneUnloading() {
    // Overlaps and contacts carry over only between objects kept through the load.
    auto kept = [](const std::weak_ptr<Behaviour>& w) {
        auto b = w.lock();
        // A component is kept if it is alive, still has its object, and the root of its hierarchy
        // is persistent.
        return b && b->hasObject() && b->transform().root().gameObject().persistent();
    };
    // Both sides must be kept. A dropped pair is simply forgotten, with no exit reported here.
    std::erase_if(triggerPairs_, [&](const Pair& p) { return !kept(p.ca) || !kept(p.cb); });
    std::erase_if(contactPairs_, [&](const Pair& p) { return !kept(p.ca) || !kept(p.cb); });
    for (auto& e : bodies_)
        if (e.alive()) {
            // Requested moves are dropped for every live body, persistent ones included, so none
            // is carried out after the load.
            e.ptr->link().movePosition.reset();
            e.ptr->link().moveRotation.reset();
        }
}

} // namespace berm
