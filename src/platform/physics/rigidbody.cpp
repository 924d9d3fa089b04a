/*
 * Drives a Bullet body whose origin is the centre of mass, while callers work with the pose of the
 * object; placeBody() and objectPose() convert between the two. Collider shapes sit in one
 * compound, which syncChildren() brings in line with link_.wanted before the inertia is worked out
 * again. Forces and velocities go straight to the Bullet body, and applyVelocityLimits() then
 * trims the solved result. Mass, flags, gravity and collision group depend on whether the body is
 * kinematic, so that switch takes the body out of the world and adds it again.
 */
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"

namespace berm {

namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// A near-zero quaternion is refused too, because normalizing it would divide by almost nothing.
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::length(q) > 1e-6f;
}

// Used until the body is enrolled in a world, whose own gravity then replaces it.
const btVector3 kDefaultGravity(0, btScalar(-9.81), 0);

// Bullet takes a body's origin as its centre of mass, so children are placed relative to that
// point: a child at (0, 1, 0) with the centre at (0, 0.5, 0) goes to (0, 0.5, 0).
btTransform childTransform(const BodyChild& c, const Vec3& centerOfMass) {
    return toBt(c.position - centerOfMass, c.rotation);
}

} // namespace

BodyLink::BodyLink() = default;

// The world holds a raw pointer to the body, so the body must leave it before being freed; if the
// scene has gone first, there is nothing to leave. The members then go in reverse order: body,
// compound, and last the child shapes the compound points to.
BodyLink::~BodyLink() {
    if (body)
        if (auto s = scene.lock())
            s->world.removeRigidBody(body.get());
}

Rigidbody::Rigidbody() {
    link_.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, link_.compound.get(),
                                                  btVector3(1, 1, 1) * (mass_ / 6));
    info.m_friction = kSurfaceFriction;
    link_.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *link_.body;
    // Without this flag, adding the body to a world would overwrite its gravity with the world's
    // and undo useGravity.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setUserIndex(kOwnerBody);
    b.setUserPointer(this);
    // The force and velocity methods do not wake the body, so it must not fall asleep.
    b.forceActivationState(DISABLE_DEACTIVATION);
    b.setSleepingThresholds(0, 0);
    b.setGravity(kDefaultGravity);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake() {
    if (PhysicsWorld* world = PhysicsWorld::of(runtime()))
        world->enroll(*this);
}

// ---------------- properties ----------------

void Rigidbody::setMass(float mass) {
    if (!std::isfinite(mass))
        return;
    // Bullet treats zero mass as a static body, so the mass stays above zero.
    mass_ = std::max(mass, 1e-7f);
    refreshMassProperties();
}

void Rigidbody::setDrag(float drag) {
    if (std::isfinite(drag))
        drag_ = std::max(0.0f, drag);
}

void Rigidbody::setAngularDrag(float drag) {
    if (std::isfinite(drag))
        angularDrag_ = std::max(0.0f, drag);
}

void Rigidbody::setMaxAngularVelocity(float limit) {
    // Infinity is accepted and means no cap; only NaN is refused.
    if (!std::isnan(limit))
        maxAngularVelocity_ = std::max(0.0f, limit);
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == kinematic_)
        return;
    btRigidBody& b = *link_.body;
    auto scene = link_.scene.lock();
    // Bullet takes the group and mask when a body is added, so the body leaves before the switch
    // and returns with the new ones.
    if (scene)
        scene->world.removeRigidBody(&b);
    kinematic_ = on;
    if (on) {
        // It stops where it is; from here on it moves only where it is put.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.clearForces();
    }
    applyBodyType();
    if (scene) {
        scene->world.addRigidBody(&b, collisionGroup(), collisionMask());
        b.forceActivationState(DISABLE_DEACTIVATION);
        ++scene->bodyTypeChanges;
    }
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    applyGravitySetting();
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    // A frozen axis gets factor 0 and a free one 1, so FreezePositionY alone gives a linear factor
    // of (1, 0, 1).
    auto axis = [&](RigidbodyConstraints bit) {
        return hasAny(c, bit) ? btScalar(0) : btScalar(1);
    };
    link_.body->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                          axis(RigidbodyConstraints::FreezePositionY),
                                          axis(RigidbodyConstraints::FreezePositionZ)));
    link_.body->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                           axis(RigidbodyConstraints::FreezeRotationY),
                                           axis(RigidbodyConstraints::FreezeRotationZ)));
}

void Rigidbody::setCenterOfMass(const Vec3& c) {
    if (!finite(c) || c == centerOfMass_)
        return;
    btRigidBody& b = *link_.body;
    btTransform t = b.getWorldTransform();
    // The shift in world axes. With a spin of 2 rad/s about Y and a shift of 1 along X, the
    // velocity below gains (0, 0, -2).
    btVector3 shift = t.getBasis() * toBt(c - centerOfMass_);
    // The body keeps its motion: the new centre moves as that point of the body did.
    if (!kinematic_)
        b.setLinearVelocity(b.getLinearVelocity() + b.getAngularVelocity().cross(shift));
    t.setOrigin(t.getOrigin() + shift);
    b.setWorldTransform(t);
    b.setInterpolationWorldTransform(t);
    centerOfMass_ = c;
    // The body's origin moved by the shift, so the child offsets move back by as much and the
    // colliders stay in place. This reads centerOfMass_, which must already be the new one.
    refreshChildTransforms();
    if (auto scene = link_.scene.lock())
        scene->world.updateSingleAabb(&b);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    Vec3 p;
    Quat q;
    objectPose(p, q);
    return p + q * centerOfMass_;
}

// ---------------- motion ----------------

Vec3 Rigidbody::velocity() const {
    return fromBt(link_.body->getLinearVelocity());
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (finite(v) && !kinematic_)
        link_.body->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    return fromBt(link_.body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!finite(w) || kinematic_)
        return;
    Vec3 capped = w;
    float len = glm::length(w);
    // Scales the whole vector, so the axis is kept: 14 rad/s under a cap of 7 is halved.
    if (len > maxAngularVelocity_)
        capped = w * (maxAngularVelocity_ / len);
    link_.body->setAngularVelocity(toBt(capped));
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    const btRigidBody& b = *link_.body;
    // Bullet wants the point as an offset from the centre of mass, in world axes, not from the
    // object's origin.
    return fromBt(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

float Rigidbody::pointResponse(const Vec3& worldPoint, const Vec3& direction) const {
    if (kinematic_ || !finite(worldPoint) || !finite(direction))
        return 0;
    const btRigidBody& b = *link_.body;
    // This is the inverse mass plus a share from rotation that depends on the lever arm. A 2 kg
    // body pushed straight through its centre gives 0.5.
    float k = static_cast<float>(b.computeImpulseDenominator(toBt(worldPoint), toBt(direction)));
    return std::isfinite(k) ? std::max(k, 0.0f) : 0.0f;
}

Vec3 Rigidbody::position() const {
    // Until the body has been given a pose, the transform holds the right one.
    if (!link_.posed)
        return transform().position();
    Vec3 p;
    Quat q;
    objectPose(p, q);
    return p;
}

Quat Rigidbody::rotation() const {
    if (!link_.posed)
        return transform().rotation();
    Vec3 p;
    Quat q;
    objectPose(p, q);
    return q;
}

void Rigidbody::setPosition(const Vec3& p) {
    if (!finite(p))
        return;
    Quat q = rotation();
    Transform& t = transform();
    t.setPosition(p);
    placeBody(p, q, true);
    // Recorded after the transform is set, so that the world does not take this change for a move
    // made by game code.
    link_.localPosition = t.localPosition();
    link_.localRotation = t.localRotation();
    link_.posed = true;
}

void Rigidbody::setRotation(const Quat& q) {
    if (!finite(q))
        return;
    // Read before the transform turns and before `posed` is set, so that the place comes from the
    // current pose.
    Vec3 p = position();
    Transform& t = transform();
    t.setRotation(q);
    placeBody(p, glm::normalize(q), true);
    link_.localPosition = t.localPosition();
    link_.localRotation = t.localRotation();
    link_.posed = true;
}

void Rigidbody::MovePosition(const Vec3& p) {
    // Only stored here for the next step; a second call before then replaces the first.
    if (finite(p))
        link_.movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (finite(q))
        link_.moveRotation = glm::normalize(q);
}

bool Rigidbody::acceptsForces() const {
    return !kinematic_;
}

Vec3 Rigidbody::worldInertiaTimes(const Vec3& angular) const {
    const btRigidBody& b = *link_.body;
    btMatrix3x3 basis = b.getWorldTransform().getBasis();
    btVector3 inv = b.getInvInertiaDiagLocal();
    // Turns the vector into the body's axes, where the inertia is diagonal, multiplies by the
    // inertia, and turns it back. An axis with zero inverse inertia cannot be turned, so it gives
    // 0 instead of a division by zero.
    btVector3 local = basis.transpose() * toBt(angular);
    for (int i = 0; i < 3; ++i)
        local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    return fromBt(basis * local);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!acceptsForces() || !finite(force))
        return;
    btRigidBody& b = *link_.body;
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(toBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass, so multiplying first cancels it: 4 m/s² on a 2 kg body is
        // applied as 8 N.
        b.applyCentralForce(toBt(force * mass_));
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        b.applyCentralImpulse(toBt(force * mass_));
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!acceptsForces() || !finite(torque))
        return;
    btRigidBody& b = *link_.body;
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(toBt(torque));
        break;
    case ForceMode::Acceleration:
        // The torque counterpart of multiplying by the mass: the inertia cancels the inverse
        // inertia Bullet applies.
        b.applyTorque(toBt(worldInertiaTimes(torque)));
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::VelocityChange:
        b.applyTorqueImpulse(toBt(worldInertiaTimes(torque)));
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!acceptsForces() || !finite(force) || !finite(worldPoint))
        return;
    btRigidBody& b = *link_.body;
    // Measured from the centre of mass, so a push whose line misses that point also turns the
    // body.
    btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        b.applyForce(toBt(force), rel);
        break;
    case ForceMode::Acceleration:
        b.applyForce(toBt(force * mass_), rel);
        break;
    case ForceMode::Impulse:
        b.applyImpulse(toBt(force), rel);
        break;
    case ForceMode::VelocityChange:
        b.applyImpulse(toBt(force * mass_), rel);
        break;
    }
}

// ---------------- world side ----------------

void Rigidbody::placeBody(const Vec3& objectPosition, const Quat& objectRotation, bool teleport) {
    btRigidBody& b = *link_.body;
    // An unrotated object at (1, 0, 0) with its centre of mass at (0, 0.5, 0) puts the body at (1,
    // 0.5, 0).
    btTransform t = toBt(objectPosition + objectRotation * centerOfMass_, objectRotation);
    b.setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. A
    // teleport closes the gap, so the jump does not count as speed; a sweep leaves it open.
    if (teleport)
        b.setInterpolationWorldTransform(t);
    if (auto scene = link_.scene.lock())
        scene->world.updateSingleAabb(&b);
}

void Rigidbody::objectPose(Vec3& position, Quat& rotation) const {
    const btTransform& t = link_.body->getWorldTransform();
    rotation = fromBt(t.getRotation());
    // Inverse of placeBody(); it needs the rotation set on the line before.
    position = fromBt(t.getOrigin()) - rotation * centerOfMass_;
}

void Rigidbody::applyBodyType() {
    btRigidBody& b = *link_.body;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        // Zero mass makes setMassProps() mark the body static, so the flags worked out above are
        // written after it and leave only the kinematic mark.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b.setCollisionFlags(flags);
        refreshMassProperties();
    }
    b.updateInertiaTensor();
    applyGravitySetting();
}

void Rigidbody::refreshMassProperties() {
    // A kinematic body must keep zero mass in Bullet. A mass set meanwhile waits in mass_ and is
    // applied when the body turns dynamic again.
    if (kinematic_)
        return;
    btRigidBody& b = *link_.body;
    btVector3 inertia;
    if (link_.compound->getNumChildShapes() > 0)
        link_.compound->calculateLocalInertia(mass_, inertia);
    else
        inertia = btVector3(1, 1, 1) * (mass_ / 6); // a unit cube
    // Bullet reads a zero inertia component as an axis that cannot turn, and a tiny one would spin
    // wildly. The floor for 2 kg is 0.0002.
    btScalar floor = mass_ * btScalar(1e-4);
    inertia.setMax(btVector3(floor, floor, floor));
    b.setMassProps(mass_, inertia);
    b.updateInertiaTensor();
}

void Rigidbody::refreshChildTransforms() {
    btCompoundShape& compound = *link_.compound;
    int n = static_cast<int>(link_.children.size());
    // Only the last child asks for the compound's bounds to be recalculated, which saves doing it
    // once per child.
    for (int i = 0; i < n; ++i)
        compound.updateChildTransform(
            i, childTransform(link_.children[static_cast<size_t>(i)], centerOfMass_), i == n - 1);
}

void Rigidbody::syncChildren() {
    std::vector<BodyChild>& want = link_.wanted;
    std::vector<BodyChild>& have = link_.children;
    btCompoundShape& compound = *link_.compound;
    btRigidBody& b = *link_.body;
    auto scene = link_.scene.lock();

    // Compared index by index, so the same colliders in another order count as a change and cause
    // a rebuild.
    bool same = want.size() == have.size();
    for (size_t i = 0; same && i < want.size(); ++i)
        same = want[i].collider == have[i].collider && want[i].key == have[i].key;
    if (same) {
        bool moved = false;
        for (size_t i = 0; i < want.size(); ++i) {
            // The shapes still fit, so only poses are copied and the built shapes in `have` stay,
            // along with the body's existing pairs and contacts.
            if (want[i].position == have[i].position && want[i].rotation == have[i].rotation)
                continue;
            have[i].position = want[i].position;
            have[i].rotation = want[i].rotation;
            compound.updateChildTransform(static_cast<int>(i),
                                          childTransform(have[i], centerOfMass_), false);
            moved = true;
        }
        want.clear();
        if (moved) {
            compound.recalculateLocalAabb();
            if (scene)
                scene->world.updateSingleAabb(&b);
        }
        return;
    }

    // The colliders changed: drop the pairs and contacts made with the old
    // shapes, then build the compound afresh.
    if (scene && b.getBroadphaseHandle())
        scene->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.getBroadphaseHandle(),
                                                                         &scene->dispatcher);
    // The compound holds raw pointers to the child shapes, so it is emptied before have.clear()
    // frees them. Removing from the end keeps the remaining indices valid.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    have.clear();
    for (BodyChild& w : want) {
        w.shape = w.collider->buildShape(w.key.scale, true);
        // The holder owns the shape on the heap, so the raw pointer given to the compound stays
        // good when `w` is moved into `have`.
        compound.addChildShape(childTransform(w, centerOfMass_), w.shape->shape.get());
        have.push_back(std::move(w));
    }
    want.clear();
    // The inertia comes from the compound, so this must follow the last added child.
    refreshMassProperties();
    if (scene)
        scene->world.updateSingleAabb(&b);
}

int Rigidbody::collisionGroup() const {
    return kinematic_ ? kGroupKinematic : kGroupDynamic;
}
int Rigidbody::collisionMask() const {
    return kinematic_ ? kMaskFixed : kMaskDynamic;
}

void Rigidbody::applyGravitySetting() {
    btVector3 g = kDefaultGravity;
    if (auto scene = link_.enrolled.lock())
        g = scene->world.getGravity();
    // Zero is written rather than skipped, since Bullet would otherwise go on applying the gravity
    // set earlier.
    link_.body->setGravity(useGravity_ && !kinematic_ ? g : btVector3(0, 0, 0));
}

void Rigidbody::applyVelocityLimits(float dt) {
    if (kinematic_)
        return;
    btRigidBody& b = *link_.body;
    // Drag 2 with a step of 0.02 s keeps 0.96 of the speed. Drag 100 would give -1, and the clamp
    // makes that a full stop instead of a reversal.
    btScalar linear = std::max(btScalar(0), 1 - drag_ * dt);
    btScalar angular = std::max(btScalar(0), 1 - angularDrag_ * dt);
    // The solver can leak a little motion into frozen axes (gyroscopic terms); cut it.
    btVector3 w = b.getAngularVelocity() * b.getAngularFactor() * angular;
    btScalar len = w.length();
    // The cap applies after drag. Since it is never negative, `len` is above zero here and the
    // division is defined.
    if (len > maxAngularVelocity_)
        w *= maxAngularVelocity_ / len;
    b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor() * linear);
    b.setAngularVelocity(w);
}

} // namespace berm
