/*
 * Turns box, sphere and capsule settings into Bullet shapes. In each collider, shapeKey() reports
 * the numbers the shape depends on and buildShape() makes it from those same numbers with the same
 * fallbacks, so equal keys mean equal shapes. The scale is baked into the shape as absolute
 * values, which makes a mirrored object collide like an unmirrored one.
 */
#include "platform/physics/primitive_colliders.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

// Lower bound for half extents and radii, so that a zero size or scale still gives a solid shape.
constexpr float kMinExtent = 1e-3f;

Vec3 absScale(const Vec3& s) {
    return glm::abs(finiteOr(s, Vec3(1)));
}

} // namespace

ShapeKey BoxCollider::shapeKey(const Vec3& scale) const {
    // NaN never equals itself, so a raw NaN in the key would make every comparison report a
    // change.
    Vec3 s = finiteOr(size, Vec3(1));
    return {ShapeKind::Box, {s.x, s.y, s.z, 0}, 0, absScale(scale)};
}

std::unique_ptr<ShapeHolder> BoxCollider::buildShape(const Vec3& scale, bool) const {
    Vec3 half =
        glm::max(glm::abs(finiteOr(size, Vec3(1)) * absScale(scale)) * 0.5f, Vec3(kMinExtent));
    auto holder = std::make_unique<ShapeHolder>();
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin sits inside the box; keep it well inside thin boxes.
    float smallest = std::min({half.x, half.y, half.z});
    // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 up it stays 0.04.
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    holder->shape = std::move(box);
    return holder;
}

ShapeKey SphereCollider::shapeKey(const Vec3& scale) const {
    return {ShapeKind::Sphere, {finiteOr(radius, 0.5f), 0, 0, 0}, 0, absScale(scale)};
}

std::unique_ptr<ShapeHolder> SphereCollider::buildShape(const Vec3& scale, bool) const {
    Vec3 s = absScale(scale);
    // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    float r = std::max(std::fabs(finiteOr(radius, 0.5f)) * std::max({s.x, s.y, s.z}), kMinExtent);
    auto holder = std::make_unique<ShapeHolder>();
    holder->shape = std::make_unique<btSphereShape>(r);
    return holder;
}

ShapeKey CapsuleCollider::shapeKey(const Vec3& scale) const {
    return {ShapeKind::Capsule,
            {finiteOr(radius, 0.5f), finiteOr(height, 2.0f), static_cast<float>(direction), 0},
            0,
            absScale(scale)};
}

std::unique_ptr<ShapeHolder> CapsuleCollider::buildShape(const Vec3& scale, bool) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        runtime().log().error(fmt::format("CapsuleCollider on '{}': direction {} is not 0, 1 or 2; "
                                          "using 1 (Y)",
                                          gameObject().name(), direction));
        axis = 1;
    }
    Vec3 s = absScale(scale);
    float across = axis == 0   ? std::max(s.y, s.z)
                   : axis == 1 ? std::max(s.x, s.z)
                               : std::max(s.x, s.y);
    float r = std::max(std::fabs(finiteOr(radius, 0.5f)) * across, kMinExtent);
    float length = std::fabs(finiteOr(height, 2.0f)) * s[axis];
    // Height 2 and radius 0.5 at scale 1 leave 1 between the centres; a height below two radii
    // leaves 0, a plain sphere.
    float between = std::max(0.0f, length - 2 * r); // distance between the end sphere centres
    auto holder = std::make_unique<ShapeHolder>();
    if (axis == 0)
        holder->shape = std::make_unique<btCapsuleShapeX>(r, between);
    else if (axis == 1)
        holder->shape = std::make_unique<btCapsuleShape>(r, between);
    else
        holder->shape = std::make_unique<btCapsuleShapeZ>(r, between);
    return holder;
}

} // namespace berm
