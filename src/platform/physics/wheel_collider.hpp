#pragma once
// The raycast wheel: a suspension ray from the wheel's mount down its object's
// -Y axis, a spring and damper carrying the share of the body's weight that
// sits over the wheel, tyre forces from the friction curves, and a wheel spin
// integrated from motor torque, brake torque and the ground's grip. It drives
// the nearest rigid body on its object or above it; the world runs it before
// each simulation step.
#include <memory>

#include "platform/physics/suspension.hpp"
#include "platform/physics/wheel_friction.hpp"
#include "platform/runtime/object.hpp"

class btCollisionObject;

namespace berm {

class Collider;
class Rigidbody;
class PhysicsWorld;
struct PhysicsScene;

struct WheelHit {
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 forwardDir{0};
    Vec3 sidewaysDir{0};
    float force = 0; // suspension force, newtons
    // Positive while braking (ground faster than the tyre), negative under drive.
    float forwardSlip = 0;
    // Slip angle in radians, positive when sliding to the wheel's right.
    float sidewaysSlip = 0;
    // Valid until the end of the frame in which it was read.
    Collider* collider = nullptr;
};

// A wheel's simulation state, kept by the world.
struct WheelLink {
    std::weak_ptr<PhysicsScene> enrolled;
    bool grounded = false;
    WheelHit hit;
    std::weak_ptr<Collider> hitCollider;
    const btCollisionObject* ground = nullptr; // valid during a step only
    float compression = 0;                     // metres of travel used
    float omega = 0;                           // spin, radians per second
    float spin = 0;                            // spin angle, radians in [0, 2 pi)
    float sprungMass = 0;
    float suspensionForce = 0; // spring and damper, solved with the body's other wheels
    bool locked = false;       // the brake holds the wheel still this step
};

class WheelCollider : public Behaviour {
public:
    WheelCollider();
    ~WheelCollider() override;
    void Awake() override;

    Vec3 center{0}; // mount point in the object's own space: the wheel centre fully compressed
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float mass = 20;                // wheel mass: its spin inertia is mass * radius^2 / 2
    float wheelDampingRate = 0.25f; // spin damping, newton metre seconds
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0; // newton metres, positive drives forward
    float brakeTorque = 0; // newton metres
    float steerAngle = 0;  // degrees about the object's up axis

    // Wheel spin in revolutions per minute.
    float rpm() const;
    bool isGrounded() const { return link_.grounded; }
    // The body mass this wheel carries.
    float sprungMass() const { return link_.sprungMass; }
    // The last step's ground contact; false in the air or when the ground is gone.
    bool GetGroundHit(WheelHit& hit) const;
    // Centre and rotation of the visible wheel: on the suspension, steered and spun.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* attachedRigidbody() const;

    // ---- used by the physics world ----
    WheelLink& link() { return link_; }
    // World mount point and suspension axis (up) of the wheel.
    void mount(Vec3& point, Vec3& up) const;
    // Casts the suspension ray; records the contact.
    void probe(PhysicsWorld& world, Rigidbody& body);
    // The suspension's state for this step's solve; the wheel must be grounded.
    SuspensionState suspensionState(const Rigidbody& body) const;
    // Spins the wheel and pushes the body (and a dynamic ground) for one step.
    void drive(Rigidbody& body, float dt, const Vec3& gravity);
    // No body to drive: the wheel only spins.
    void idle(float dt);

private:
    float inertia() const;
    Vec3 contactVelocity(const Rigidbody& body) const;
    void spinUnderTorque(float dt);
    void advanceSpin(float dt);
    WheelLink link_;
};

} // namespace berm
