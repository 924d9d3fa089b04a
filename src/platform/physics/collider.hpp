#pragma once
// Colliders: the shapes objects collide with, trigger volumes among them. A
// collider under a rigid body (on its object or below it) is part of that body;
// any other collider is static. Tag and layer are the object's.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/physics/shape.hpp"
#include "platform/runtime/object.hpp"

class btCollisionObject;

namespace berm {

class Rigidbody;
struct PhysicsScene;

// A collider's place in the physics world, kept by the world.
struct ColliderLink {
    ColliderLink();
    ~ColliderLink();
    ColliderLink(const ColliderLink&) = delete;
    ColliderLink& operator=(const ColliderLink&) = delete;

    enum class Mode { Off, Static, Trigger, Child };
    std::uint64_t id = 0;                 // order of enrolment in the world
    std::weak_ptr<PhysicsScene> enrolled; // the world this collider is enrolled in
    Mode mode = Mode::Off;
    Rigidbody* body = nullptr;         // Child: the body whose compound holds a copy of the shape
    std::weak_ptr<PhysicsScene> scene; // Static, Trigger: the world `object` is in
    std::unique_ptr<ShapeHolder> shape;
    std::unique_ptr<btCollisionObject> object;
    ShapeKey key;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool posed = false;
    // Static, Trigger: the transform's change stamp and the shape centre that
    // `position` and `rotation` were worked out from, when `poseKnown`.
    bool poseKnown = false;
    std::uint64_t poseStamp = 0;
    Vec3 poseCenter{0};
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger volume reports overlaps and stops nothing.
    bool isTrigger = false;
    // Friction of a static collider's surface, 0 to 1, read when it enters the
    // world; against a body the two surfaces' values multiply, and the default
    // against the default gives 0.6. (A body's colliders share its own.)
    static constexpr float kDefaultFriction = 0.7745967f;
    float friction = kDefaultFriction;
    // A wall: solid to bodies, but no ground for wheels: ground rays
    // (PhysicsWorld::castGroundRay) pass through it. Read when it enters the world.
    bool wall = false;

    // The nearest rigid body on this object or its parents, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const { return gameObject().tag(); }
    bool compareTag(std::string_view t) const { return gameObject().compareTag(t); }
    const std::string& layer() const { return gameObject().layer(); }

    void Awake() override;

    // ---- used by the physics world ----
    // What the shape is built from, at world scale `scale`.
    virtual ShapeKey shapeKey(const Vec3& scale) const = 0;
    // Builds the shape at world scale; a shape for a rigid body must be convex.
    virtual std::unique_ptr<ShapeHolder> buildShape(const Vec3& scale, bool forBody) const = 0;
    // The shape's centre in the object's own space.
    virtual Vec3 shapeCenter() const = 0;
    ColliderLink& link() { return link_; }
    const ColliderLink& link() const { return link_; }

protected:
    Collider();

private:
    ColliderLink link_;
    // attachedRigidbody's answer, as of the runtime's structure version `bodyVersion_`.
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t bodyVersion_ = UINT64_MAX;
};

} // namespace berm
