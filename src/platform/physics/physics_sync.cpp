// Keeping Bullet in step with the scene: which bodies and colliders are live,
// their shapes, and the poses on either side of a step.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sprung_mass.hpp"
#include "platform/physics/suspension.hpp"
#include "platform/physics/wheel_collider.hpp"

namespace berm {

// A collider with the default friction and one whose friction is not finite, which falls back to
// kSurfaceFriction below, must come out the same.
static_assert(Collider::kDefaultFriction == static_cast<float>(kSurfaceFriction));

namespace {

using Mode = ColliderLink::Mode;

// An expired link locks to null, which never equals the live scene, so a body from a destroyed
// world counts as outside, as does one in another world.
bool inScene(const Rigidbody& body, const std::shared_ptr<PhysicsScene>& scene) {
    return body.link().scene.lock() == scene;
}

// World pose of a standalone collider's shape centre.
void standalonePose(const Collider& c, Vec3& position, Quat& rotation) {
    const Transform& t = c.transform();
    position = t.transformPoint(c.shapeCenter());
    rotation = t.rotation();
}

// Pose of a collider's shape centre in its body's object space, in world units.
void childPose(const Collider& c, const Rigidbody& body, Vec3& position, Quat& rotation) {
    // Starts at the shape centre in the collider's own space and climbs the parents, applying each
    // one's scale, rotation and position. The body's own transform is left out. With a centre at x
    // = 0.5 on a child at x = 1 with scale 2, p becomes 1 + 2 * 0.5 = 2; a body scale of 3 then
    // makes it 6. For a collider on the body's own object the loop does not run.
    Vec3 p = c.shapeCenter();
    Quat q = identityRotation();
    const Transform* top = &body.transform();
    for (const Transform* t = &c.transform(); t && t != top; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        q = t->localRotation() * q;
    }
    // Only the body's scale is applied here: its position and rotation are carried by the Bullet
    // body, and would count twice.
    position = top->lossyScale() * p;
    rotation = glm::normalize(q);
}

// Gathers what solveSuspension needs to know of how the body answers a force. The body must have
// its Bullet object, which runWheels ensures by passing only bodies in the scene.
BodyResponse responseOf(const Rigidbody& body) {
    const btRigidBody& b = *body.link().body;
    BodyResponse r;
    r.invMass = b.getInvMass();
    const btMatrix3x3& inv = b.getInvInertiaTensorWorld();
    // Bullet's matrix is indexed by row first, the target by column first, so the indices swap.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.invInertia[col][row] = inv[row][col];
    r.centerOfMass = fromBt(b.getCenterOfMassPosition());
    r.linearFactor = fromBt(b.getLinearFactor());
    r.angularFactor = fromBt(b.getAngularFactor());
    return r;
}

// Notes the pose that Bullet and the object agree on. pushPoses takes any later difference from it
// as a move by game code, so each place that writes a body's pose to its Transform must call this
// afterwards.
void recordPose(BodyLink& L, const Transform& t) {
    L.localPosition = t.localPosition();
    L.localRotation = t.localRotation();
    L.posed = true;
}

} // namespace

// Has to run before the sync passes, which use the raw pointers of the entries without asking
// whether they are alive.
void PhysicsWorld::prune() {
    std::erase_if(bodies_, [](const auto& e) { return !e.alive(); });
    std::erase_if(colliders_, [](const auto& e) { return !e.alive(); });
    std::erase_if(wheels_, [](const auto& e) { return !e.alive(); });
}

// Compares whether each body should be in the world with whether it is, and adds or removes it.
// Runs before syncColliders, which treats a collider as off while its body is outside.
void PhysicsWorld::syncBodies() {
    for (auto& e : bodies_) {
        Rigidbody& rb = *e.ptr;
        BodyLink& L = rb.link();
        bool want = rb.hasObject() && rb.isActiveAndEnabled();
        bool in = inScene(rb, scene_);
        if (want && !in) {
            Transform& t = rb.transform();
            // The body is placed before it is added, so it enters at the object's pose and not at
            // the one it had when it left. Recording the pose keeps pushPoses from placing it
            // again.
            rb.placeBody(t.position(), t.rotation(), true);
            recordPose(L, t);
            // Moves asked for while the body was outside are dropped; it starts from its object's
            // pose.
            L.movePosition.reset();
            L.moveRotation.reset();
            scene_->world.addRigidBody(L.body.get(), rb.collisionGroup(), rb.collisionMask());
            // Bullet would otherwise put a resting body to sleep and stop simulating it.
            L.body->forceActivationState(DISABLE_DEACTIVATION);
            L.scene = scene_;
            // Bullet gives a body the world's gravity when it is added, so the body's own setting
            // has to come after.
            rb.applyGravitySetting();
        } else if (!want && in) {
            scene_->world.removeRigidBody(L.body.get());
            // Forces gathered but not yet used would otherwise act when the body comes back.
            L.body->clearForces();
            L.scene.reset();
        }
        // syncColliders fills this list anew on each pass, so it must start empty.
        L.wanted.clear();
    }
}

// Works out the mode each collider should have, then rebuilds its Bullet object only if something
// that matters changed. Child colliders get no object here: they are listed on their body, and
// syncCompounds hands the list on.
void PhysicsWorld::syncColliders() {
    for (auto& e : colliders_) {
        Collider& c = *e.ptr;
        ColliderLink& L = c.link();
        Mode want = Mode::Off;
        Rigidbody* body = nullptr;
        if (c.hasObject() && c.isActiveAndEnabled()) {
            body = c.attachedRigidbody();
            if (body && !(body->isActiveAndEnabled() && inScene(*body, scene_)))
                want = Mode::Off; // its body is out of the world, and so is it
            else if (c.isTrigger)
                want = Mode::Trigger;
            else
                want = body ? Mode::Child : Mode::Static;
        }
        // A collider that is off remembers no body, so a change of body while it is off is no
        // reason to rebuild.
        if (want == Mode::Off)
            body = nullptr;

        ShapeKey key;
        // The key takes in the world scale, so rescaling any parent can change it and lead to a
        // new shape.
        if (want != Mode::Off)
            key = c.shapeKey(c.transform().lossyScale());
        // Comes before the early exit for unchanged colliders: the list was emptied in syncBodies,
        // and a child left out of it would be missing from its body.
        if (want == Mode::Child) {
            BodyChild child;
            child.collider = &c;
            child.key = key;
            childPose(c, *body, child.position, child.rotation);
            body->link().wanted.push_back(std::move(child));
        }

        // A trigger stands alone even when it belongs to a body. Only standalone colliders compare
        // keys and scene below, since a child's key travels with its list entry.
        bool standalone = want == Mode::Static || want == Mode::Trigger;
        bool wasStandalone = L.mode == Mode::Static || L.mode == Mode::Trigger;
        bool changed = want != L.mode || body != L.body ||
                       (standalone && (!(key == L.key) || L.scene.lock() != scene_));
        if (!changed)
            continue;
        // The world holds a plain pointer to the object, and the object one to the shape, so they
        // go in that order: out of the world, then object, then shape. If the old scene is gone
        // there is nothing to remove it from.
        if (wasStandalone && L.object) {
            if (auto s = L.scene.lock())
                s->world.removeCollisionObject(L.object.get());
            L.object.reset();
            L.shape.reset();
            L.scene.reset();
        }
        L.mode = want;
        L.body = body;
        L.key = key;
        if (!standalone)
            continue;

        // Kept in the link because the Bullet object only points to it.
        L.shape = c.buildShape(key.scale, false);
        std::unique_ptr<btCollisionObject> object;
        int group, mask;
        if (want == Mode::Trigger) {
            object = std::make_unique<btGhostObject>();
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            group = kGroupTrigger;
            // With an empty mask the broadphase pairs the volume with nothing.
            mask = 0;
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // The finite test comes first because clamp would let a NaN through. A friction of 1.5
            // becomes 1, and -0.2 becomes 0.
            object->setFriction(std::isfinite(c.friction) ? std::clamp(c.friction, 0.0f, 1.0f)
                                                          : kSurfaceFriction);
            group = kGroupStatic;
            mask = kMaskFixed;
        }
        object->setCollisionShape(L.shape->shape.get());
        // The flag makes Bullet call smoothMeshEdges for contacts with this object. Triggers have
        // no contact response to smooth.
        if (L.shape->edges && want != Mode::Trigger)
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // The index tells readers of the user pointer which type to cast it to, so the two must be
        // set together.
        object->setUserIndex(kOwnerCollider);
        object->setUserIndex2(c.wall && want != Mode::Trigger ? kWallObject : 0);
        object->setUserPointer(&c);
        standalonePose(c, L.position, L.rotation);
        // No change stamp has been taken for this pose yet, so the next poseStandalone works it
        // out once in full.
        L.poseKnown = false;
        object->setWorldTransform(toBt(L.position, L.rotation));
        scene_->world.addCollisionObject(object.get(), group, mask);
        // Their bounds are refreshed only when they move.
        object->forceActivationState(ISLAND_SLEEPING);
        L.object = std::move(object);
        L.scene = scene_;
    }
}

// Needs the lists that syncColliders has just completed. Bodies outside the world have theirs
// thrown away.
void PhysicsWorld::syncCompounds() {
    for (auto& e : bodies_) {
        Rigidbody& rb = *e.ptr;
        if (inScene(rb, scene_))
            rb.syncChildren();
        else
            rb.link().wanted.clear();
    }
}

// Carries poses from the scene to Bullet before the step. A direct move of the object is applied
// first and a requested move second, so the request wins where both were made.
void PhysicsWorld::pushPoses() {
    for (auto& e : bodies_) {
        Rigidbody& rb = *e.ptr;
        if (!inScene(rb, scene_))
            continue;
        BodyLink& L = rb.link();
        Transform& t = rb.transform();
        // Game code moved the object: the body jumps there.
        if (!L.posed || t.localPosition() != L.localPosition ||
            t.localRotation() != L.localRotation) {
            rb.placeBody(t.position(), t.rotation(), true);
            recordPose(L, t);
        }
        if (L.movePosition || L.moveRotation) {
            // A request may give only a position or only a rotation; the other half stays as the
            // body has it now.
            Vec3 p;
            Quat q;
            rb.objectPose(p, q);
            if (L.movePosition)
                p = *L.movePosition;
            if (L.moveRotation)
                q = *L.moveRotation;
            // Each request is used once.
            L.movePosition.reset();
            L.moveRotation.reset();
            if (rb.isKinematic()) {
                // Bullet sweeps it there over the step, with the matching velocity.
                rb.placeBody(p, q, false);
                // Tells writeBack that this kinematic body travels during the step and its object
                // must follow.
                L.swept = true;
            } else {
                // A body that is not kinematic jumps at once, and its object with it. Recording
                // the pose keeps the next pass from seeing this as a move by game code.
                rb.placeBody(p, q, true);
                t.setPosition(p);
                t.setRotation(q);
                recordPose(L, t);
            }
        }
    }
    // Static colliders must be in place before the step, while triggers wait for poseTriggers
    // after it.
    poseStandalone(false);
}

// Carries the simulated poses back to the objects after the step.
void PhysicsWorld::writeBack() {
    for (auto& e : bodies_) {
        Rigidbody& rb = *e.ptr;
        if (!inScene(rb, scene_))
            continue;
        BodyLink& L = rb.link();
        // A kinematic body without a requested move was not moved by the step, so its object
        // already has the right pose.
        if (rb.isKinematic() && !L.swept)
            continue;
        L.swept = false;
        Vec3 p;
        Quat q;
        rb.objectPose(p, q);
        Transform& t = rb.transform();
        t.setPosition(p);
        t.setRotation(q);
        // Read back from the Transform after setting it, so the comparison in pushPoses is with
        // the very values it holds, including any rounding on the way through a parent.
        recordPose(L, t);
    }
}

// Must follow writeBack, so that volumes attached to moving bodies are at the new poses when
// overlaps are queried.
void PhysicsWorld::poseTriggers() {
    poseStandalone(true);
}

// Moves the world's copy of every static collider or trigger volume whose
// object moved since the last step.
void PhysicsWorld::poseStandalone(bool triggers) {
    const Mode mode = triggers ? Mode::Trigger : Mode::Static;
    for (auto& e : colliders_) {
        Collider& c = *e.ptr;
        ColliderLink& L = c.link();
        if (L.mode != mode || !L.object)
            continue;
        // Most of them never move: an unchanged transform chain and centre
        // give the same pose.
        const std::uint64_t stamp = c.transform().changeStamp();
        const Vec3 centre = c.shapeCenter();
        // The centre is compared too, since it can change while the transform stays put.
        if (L.poseKnown && stamp == L.poseStamp && centre == L.poseCenter)
            continue;
        L.poseKnown = true;
        L.poseStamp = stamp;
        L.poseCenter = centre;
        Vec3 p;
        Quat q;
        standalonePose(c, p, q);
        // The stamp can change without the pose changing, and then the bounds need no update.
        if (p == L.position && q == L.rotation)
            continue;
        L.position = p;
        L.rotation = q;
        L.object->setWorldTransform(toBt(p, q));
        // The world does not refresh the bounds of static objects by itself; without this, queries
        // would still find the collider at its old place.
        scene_->world.updateSingleAabb(L.object.get());
    }
}

// Runs all wheels in stages: probe the ground, share out each body's mass, solve the suspension of
// each body as a whole, then drive. Each stage finishes for the wheels concerned before the next
// reads its results. The bodies' poses must already be in Bullet.
void PhysicsWorld::runWheels(float dt) {
    struct Driven {
        WheelCollider* wheel;
        Rigidbody* body;
    };
    std::vector<Driven> driven;
    for (auto& e : wheels_) {
        WheelCollider& w = *e.ptr;
        if (!w.hasObject() || !w.isActiveAndEnabled()) {
            w.link().grounded = false;
            w.link().ground = nullptr;
            continue;
        }
        Rigidbody* body = w.attachedRigidbody();
        if (!body || !inScene(*body, scene_)) {
            w.idle(dt);
            continue;
        }
        driven.push_back({&w, body});
    }
    // Cleared for every body, so one that has lost its last working wheel does not keep an old
    // count.
    for (auto& e : bodies_)
        e.ptr->link().groundedWheels = 0;
    for (Driven& d : driven) {
        d.wheel->probe(*this, *d.body);
        if (d.wheel->isGrounded())
            ++d.body->link().groundedWheels;
    }

    // Each body's weight over its wheels, in the order the bodies first appear.
    std::vector<Rigidbody*> order;
    for (Driven& d : driven)
        if (std::find(order.begin(), order.end(), d.body) == order.end())
            order.push_back(d.body);
    for (Rigidbody* body : order) {
        Vec3 com = body->worldCenterOfMass();
        Quat inv = glm::inverse(body->rotation());
        std::vector<Vec2> offsets;
        std::vector<WheelCollider*> wheels;
        for (Driven& d : driven) {
            if (d.body != body)
                continue;
            // The mount point is taken relative to the centre of mass and turned into the body's
            // axes. Only x and z are kept, as height plays no part in the sharing.
            Vec3 point, up;
            d.wheel->mount(point, up);
            Vec3 local = inv * (point - com);
            offsets.emplace_back(local.x, local.z);
            wheels.push_back(d.wheel);
        }
        // Wheels in the air get a share too. The shares come in the order of the offsets, so index
        // i means the same wheel in both lists.
        std::vector<float> shares = sprungMasses(offsets, body->mass());
        for (size_t i = 0; i < wheels.size(); ++i)
            wheels[i]->link().sprungMass = shares[i];

        // The grounded wheels' springs and dampers, solved together.
        std::vector<SuspensionState> states;
        std::vector<WheelCollider*> grounded;
        for (WheelCollider* w : wheels) {
            // Zeroed first, so a wheel in the air does not keep the force of an earlier step.
            w->link().suspensionForce = 0;
            if (w->isGrounded()) {
                states.push_back(w->suspensionState(*body));
                grounded.push_back(w);
            }
        }
        if (grounded.empty())
            continue;
        // Wheels on one body affect each other through its motion, so they go in together. The
        // forces come back in the order of the states.
        std::vector<float> forces = solveSuspension(states, responseOf(*body), dt);
        for (size_t i = 0; i < grounded.size(); ++i)
            grounded[i]->link().suspensionForce = forces[i];
    }

    // Wheels of a kinematic body, or of one that ignores gravity, are driven with zero gravity.
    Vec3 g = gravity();
    for (Driven& d : driven)
        d.wheel->drive(*d.body, dt, d.body->useGravity() && !d.body->isKinematic() ? g : Vec3(0));
}

} // namespace berm
