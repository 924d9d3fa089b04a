#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's own space and
// grow with its scale.
#include "platform/physics/collider.hpp"

namespace berm {

class BoxCollider : public Collider {
public:
    Vec3 center{0};
    Vec3 size{1};

    ShapeKey shapeKey(const Vec3& scale) const override;
    std::unique_ptr<ShapeHolder> buildShape(const Vec3& scale, bool forBody) const override;
    Vec3 shapeCenter() const override { return finiteOr(center, Vec3(0)); }
};

class SphereCollider : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;

    ShapeKey shapeKey(const Vec3& scale) const override;
    std::unique_ptr<ShapeHolder> buildShape(const Vec3& scale, bool forBody) const override;
    Vec3 shapeCenter() const override { return finiteOr(center, Vec3(0)); }
};

// A cylinder with round ends; `height` is the full length, ends included, along
// the axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    ShapeKey shapeKey(const Vec3& scale) const override;
    std::unique_ptr<ShapeHolder> buildShape(const Vec3& scale, bool forBody) const override;
    Vec3 shapeCenter() const override { return finiteOr(center, Vec3(0)); }
};

} // namespace berm
