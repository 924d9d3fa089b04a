/*
 * Takes a raycast wheel through a simulation step, with link_ carrying the state between the
 * stages. probe stores the contact and the compression, suspensionState turns them into input for
 * the shared suspension solve, and drive turns the solved force into load and tyre grip, pushes
 * the bodies and spins the wheel. The order matters: suspensionState and drive read what probe
 * recorded, and drive also needs the sprung mass and suspension force already in link_. A wheel
 * without a body goes through idle instead.
 */
#include "platform/physics/wheel_collider.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

namespace {

constexpr float kTwoPi = 2 * kPi;
// Below this ground speed slips are measured against it, so that a wheel at
// rest still grips instead of dividing by zero.
constexpr float kSlipSpeedFloor = 0.5f;

// Zero maps to zero, so a wheel without slip gets no force.
float signOf(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

} // namespace

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

void WheelCollider::Awake() {
    if (PhysicsWorld* world = PhysicsWorld::of(runtime()))
        world->enroll(*this);
}

float WheelCollider::rpm() const {
    return link_.omega * 60.0f / kTwoPi;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!link_.grounded)
        return false;
    // The ground may have been destroyed since the probe, so the raw pointer is taken from the
    // weak one here and goes into the caller's copy.
    std::shared_ptr<Collider> ground = link_.hitCollider.lock();
    if (!ground || !ground->hasObject())
        return false;
    hit = link_.hit;
    hit.collider = ground.get();
    return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return hasObject() ? gameObject().getComponentInParent<Rigidbody>() : nullptr;
}

void WheelCollider::mount(Vec3& point, Vec3& up) const {
    const Transform& t = transform();
    up = t.rotation() * kUp;
    point = t.transformPoint(finiteOr(center, Vec3(0)));
}

// Defaults give 0.5 * 20 * 0.5 * 0.5 = 2.5. The floors keep the result above zero because the spin
// code divides by it.
float WheelCollider::inertia() const {
    float r = std::max(finiteOr(radius, 0.5f), 1e-3f);
    return std::max(0.5f * std::max(finiteOr(mass, 20.0f), 0.0f) * r * r, 1e-4f);
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    Vec3 point, up;
    mount(point, up);
    float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
    // In the air the wheel hangs at full travel; on the ground, travel 0.3 with compression 0.1
    // puts it 0.2 below the mount.
    float extension = link_.grounded ? travel - link_.compression : travel;
    position = point - up * extension;
    // The rightmost turn applies first: spin about the axle, then steering, then the object's own
    // rotation.
    rotation = transform().rotation() * angleAxis(finiteOr(steerAngle, 0.0f), kUp) *
               angleAxis(link_.spin * kRad2Deg, kRight);
}

void WheelCollider::probe(PhysicsWorld& world, Rigidbody& body) {
    WheelLink& L = link_;
    Vec3 point, up;
    mount(point, up);
    float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
    float r = std::max(finiteOr(radius, 0.5f), 1e-3f);
    float reach = travel + r;
    auto hit = world.castRay(point, point - up * reach, body.link().body.get());
    // Cleared before the result is looked at, so a miss leaves no pointer from an earlier step.
    L.ground = nullptr;
    if (!hit || !hit->collider) {
        L.grounded = false;
        L.compression = 0;
        L.hitCollider.reset();
        L.hit = WheelHit{};
        return;
    }
    L.grounded = true;
    L.ground = hit->object;
    // With travel 0.3 and radius 0.5 the reach is 0.8; a hit at fraction 0.75 lies 0.6 away and
    // gives compression 0.2. Hits closer than the radius count as full travel.
    L.compression = std::clamp(reach - hit->fraction * reach, 0.0f, travel);
    L.hit.point = hit->point;
    L.hit.normal = hit->normal;
    L.hitCollider = std::static_pointer_cast<Collider>(hit->collider->shared_from_this());
}

void WheelCollider::spinUnderTorque(float dt) {
    WheelLink& L = link_;
    float I = inertia();
    float omega = L.omega + finiteOr(motorTorque, 0.0f) / I * dt;
    float brake = std::fabs(finiteOr(brakeTorque, 0.0f)) * dt; // angular impulse the brake can take
    L.locked = false;
    // The brake stops the wheel if its impulse covers the angular momentum. With inertia 2.5,
    // speed 10 and an impulse of 20, momentum 25 is too much and the speed drops by 8 to 2. A
    // resting wheel with no brake also lands here, but must not count as locked.
    if (std::fabs(omega) * I <= brake) {
        L.locked = brake > 0;
        omega = 0;
    } else {
        omega -= signOf(omega) * brake / I;
    }
    if (!L.locked)
        omega /= 1 + std::max(0.0f, finiteOr(wheelDampingRate, 0.0f)) * dt / I;
    L.omega = omega;
}

void WheelCollider::idle(float dt) {
    link_.grounded = false;
    link_.ground = nullptr;
    link_.hit = WheelHit{};
    spinUnderTorque(dt);
    advanceSpin(dt);
}

void WheelCollider::advanceSpin(float dt) {
    link_.spin = std::fmod(link_.spin + link_.omega * dt, kTwoPi);
    // fmod keeps the sign of a wheel rolling backwards, so one turn is added to return to the
    // range.
    if (link_.spin < 0)
        link_.spin += kTwoPi;
}

// Velocity of the body at the contact relative to the ground there; ground that is not a rigid
// body counts as still. Needs a grounded wheel, because upcast reads through the ground pointer.
Vec3 WheelCollider::contactVelocity(const Rigidbody& body) const {
    const btRigidBody& rb = *body.link().body;
    const Vec3 point = link_.hit.point;
    Vec3 v = fromBt(rb.getVelocityInLocalPoint(toBt(point) - rb.getCenterOfMassPosition()));
    if (const btRigidBody* ground = btRigidBody::upcast(link_.ground))
        v -= fromBt(
            ground->getVelocityInLocalPoint(toBt(point) - ground->getCenterOfMassPosition()));
    return v;
}

SuspensionState WheelCollider::suspensionState(const Rigidbody& body) const {
    Vec3 point, up;
    mount(point, up);
    float travel = std::max(0.0f, finiteOr(suspensionDistance, 0.0f));
    SuspensionState s;
    s.point = link_.hit.point;
    s.up = up;
    // Travel 0.3 with target 0.5 rests at 0.15, so compression 0.2 gives 0.05; a wheel extended
    // past rest gives a negative value.
    s.displacement =
        link_.compression - clamp01(finiteOr(suspensionSpring.targetPosition, 0.5f)) * travel;
    // A body sinking along the suspension axis compresses it, hence the minus.
    s.closing = -glm::dot(contactVelocity(body), up);
    s.spring = std::max(0.0f, finiteOr(suspensionSpring.spring, 0.0f));
    s.damper = std::max(0.0f, finiteOr(suspensionSpring.damper, 0.0f));
    return s;
}

void WheelCollider::drive(Rigidbody& body, float dt, const Vec3& gravity) {
    WheelLink& L = link_;
    float I = inertia();
    float brakeLeft = std::fabs(finiteOr(brakeTorque, 0.0f)) * dt;
    // Brake capacity left once the wheel is stopped, before the ground turns it again.
    float before = std::fabs(L.omega + finiteOr(motorTorque, 0.0f) / I * dt) * I;
    // This changes omega, so the momentum the brake has to absorb is taken beforehand.
    spinUnderTorque(dt);
    brakeLeft = std::max(0.0f, brakeLeft - before);
    if (!L.grounded) {
        L.hit.force = 0;
        advanceSpin(dt);
        return;
    }

    btRigidBody& rb = *body.link().body;
    const Vec3 up = transform().rotation() * kUp;
    const Vec3 point = L.hit.point;
    const Vec3 n = L.hit.normal;
    const Vec3 com = fromBt(rb.getCenterOfMassPosition());
    const Vec3 v = contactVelocity(body);
    btRigidBody* ground = nullptr;
    if (const btRigidBody* g = btRigidBody::upcast(L.ground))
        ground = const_cast<btRigidBody*>(g);

    // The suspension carries the sprung mass at the rest point of the travel,
    // the spring and damper (solved with the body's other wheels) act on the
    // offset from it.
    float weight = L.sprungMass * std::max(0.0f, glm::dot(-gravity, up));
    // A rebounding suspension can cancel the weight but not pull the body towards the ground.
    float load = std::max(0.0f, weight + L.suspensionForce);

    // Tyre: forward and sideways forces from the slip curves, each no larger
    // than what stops the slip within this step.
    float r = std::max(finiteOr(radius, 0.5f), 1e-3f);
    Vec3 heading = angleAxis(finiteOr(steerAngle, 0.0f), up) * transform().forward();
    // Flattened into the contact plane; a heading almost along the normal leaves no direction to
    // grip in.
    Vec3 fwd = heading - n * glm::dot(heading, n);
    float fLong = 0, fLat = 0, forwardSlip = 0, sidewaysSlip = 0;
    Vec3 side(0);
    if (glm::length(fwd) > 1e-4f) {
        fwd = glm::normalize(fwd);
        side = glm::cross(n, fwd);
        float vLong = glm::dot(v, fwd);
        float vLat = glm::dot(v, side);
        // Each grounded wheel could stop the body's slip alone, so the denominators grow with
        // their number to keep the wheels from overshooting together.
        float shared = static_cast<float>(std::max(1, body.link().groundedWheels));
        float kLong = rb.computeImpulseDenominator(toBt(point), toBt(fwd)) * shared;
        float kLat = rb.computeImpulseDenominator(toBt(point), toBt(side)) * shared;
        float speedRef = std::max(std::fabs(vLong), kSlipSpeedFloor);

        float slipVel = vLong - L.omega * r;
        forwardSlip = slipVel / speedRef;
        float grip = forwardFriction.evaluate(forwardSlip) * load;
        // Slip speed removed per unit of force: the body's part plus, for a wheel free to turn,
        // the wheel's own.
        float denom = dt * (kLong + (L.locked ? 0.0f : r * r / I));
        float cap = denom > 0 ? std::fabs(slipVel) / denom : 0.0f;
        fLong = -signOf(slipVel) * std::min(grip, cap);
        // The ground turns the wheel back; a locked wheel only once the brake gives.
        float turn = -fLong * r * dt;
        if (L.locked) {
            if (std::fabs(turn) > brakeLeft) {
                // A turn of 8 against 5 of brake left frees 3, which at inertia 2.5 gives speed
                // 1.2.
                L.omega = (turn - signOf(turn) * brakeLeft) / I;
                L.locked = false;
            }
        } else {
            L.omega += turn / I;
        }

        sidewaysSlip = std::atan2(vLat, speedRef);
        float gripLat = sidewaysFriction.evaluate(sidewaysSlip) * load;
        float capLat = kLat > 0 ? std::fabs(vLat) / (dt * kLat) : 0.0f;
        fLat = -signOf(vLat) * std::min(gripLat, capLat);
    } else {
        fwd = Vec3(0);
    }

    Vec3 force = up * load + fwd * fLong + side * fLat;
    if (!body.isKinematic())
        rb.applyForce(toBt(force), toBt(point - com));
    // A dynamic ground gets the equal and opposite push.
    if (ground && !ground->isStaticOrKinematicObject())
        ground->applyForce(toBt(-force), toBt(point) - ground->getCenterOfMassPosition());

    L.hit.force = load;
    L.hit.forwardDir = fwd;
    L.hit.sidewaysDir = side;
    L.hit.forwardSlip = forwardSlip;
    L.hit.sidewaysSlip = sidewaysSlip;
    advanceSpin(dt);
}

} // namespace berm
