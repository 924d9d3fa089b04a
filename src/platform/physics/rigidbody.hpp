#pragma once
// A body moved by the physics world. Its colliders are the colliders on its
// object and below it (down to the next rigid body); with none it still has mass
// and a unit-cube inertia, so forces and wheels can move it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/shape.hpp"
#include "platform/runtime/object.hpp"

class btCompoundShape;
class btRigidBody;

namespace berm {

class Collider;
struct PhysicsScene;

// Position and rotation freezes, about the world axes.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool hasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(bits)) != 0;
}

// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,          // newtons (newton metres), spread over the next step
    Acceleration,   // metres per second squared, whatever the mass
    Impulse,        // newton seconds, at once
    VelocityChange, // metres per second, at once, whatever the mass
};

// One collider's shape inside a body's compound, as last built.
struct BodyChild {
    Collider* collider = nullptr;
    ShapeKey key;
    Vec3 position{0}; // shape centre in the body object's space (world units)
    Quat rotation{1, 0, 0, 0};
    std::unique_ptr<ShapeHolder> shape;
};

// Where a body touched a static or kinematic surface in the last step.
struct SurfaceContact {
    Vec3 point{0};  // on the body
    Vec3 normal{0}; // out of the surface, towards the body
};

// A rigid body's place in the physics world, kept by the world.
struct BodyLink {
    BodyLink();
    ~BodyLink();
    BodyLink(const BodyLink&) = delete;
    BodyLink& operator=(const BodyLink&) = delete;

    std::weak_ptr<PhysicsScene> enrolled; // the world this body is enrolled in
    std::weak_ptr<PhysicsScene> scene;    // the world `body` is in
    std::vector<BodyChild> children;      // in compound order
    std::vector<BodyChild> wanted;        // this step's children, before syncChildren()
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // The object's local pose as the world last wrote or read it; a different
    // value means game code moved the object.
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    bool posed = false;
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    bool swept = false; // a kinematic body was moved by MovePosition/MoveRotation this step
    Vec3 stepStartVelocity{0};
    int groundedWheels = 0;
    std::vector<SurfaceContact> surfaceContacts; // the last step's
};

class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;
    void Awake() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular drag: each step the velocity is multiplied by
    // max(0, 1 - drag * dt).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // Cap on the angular speed in radians per second, applied every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float limit);
    // A kinematic body ignores forces and gravity and moves only where it is put.
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    // Centre of mass in the object's own axes, relative to its origin.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& c);
    Vec3 worldCenterOfMass() const;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    float speed() const { return magnitude(velocity()); }
    // The static and kinematic surfaces (ground, walls) the body touched in the
    // last physics step: its resting and sliding contacts, at most kMaxSurfaceContacts.
    static constexpr std::size_t kMaxSurfaceContacts = 16;
    const std::vector<SurfaceContact>& surfaceContacts() const { return link_.surfaceContacts; }

    // Velocity of the body at a world point.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    // How much an impulse of one newton second along the unit `direction` at a
    // world point changes the body's speed there along it (0 for a kinematic body).
    float pointResponse(const Vec3& worldPoint, const Vec3& direction) const;

    // The object's pose; setting it moves the body at once.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    // Moves the body at the next step (a kinematic body sweeps, pushing what is in its way).
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // ---- used by the physics world ----
    BodyLink& link() { return link_; }
    const BodyLink& link() const { return link_; }
    bool inWorld() const { return !link_.scene.expired(); }
    // Body transform for an object pose, and back.
    void placeBody(const Vec3& objectPosition, const Quat& objectRotation, bool teleport);
    void objectPose(Vec3& position, Quat& rotation) const;
    void refreshMassProperties();
    // Makes the compound match `link().wanted`: rebuilt when the colliders or
    // their shapes changed, child poses updated when only those moved.
    void syncChildren();
    int collisionGroup() const;
    int collisionMask() const;
    void applyGravitySetting();
    // Drag and the angular cap, on the solved velocities of one step.
    void applyVelocityLimits(float dt);

private:
    void applyBodyType();
    void refreshChildTransforms();
    bool acceptsForces() const;
    Vec3 worldInertiaTimes(const Vec3& angular) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 centerOfMass_{0};
    BodyLink link_;
};

} // namespace berm
