#pragma once
// A collider's Bullet shape and the values it was built from, so that the world
// rebuilds it only when one of them changes.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/runtime/math.hpp"

class btCollisionShape;
class btTriangleMesh;
struct btTriangleInfoMap;

namespace berm {

enum class ShapeKind : int { None, Box, Sphere, Capsule, Mesh };

struct ShapeKey {
    ShapeKind kind = ShapeKind::None;
    std::array<float, 4> params{};
    std::uint64_t version = 0; // bumped by colliders whose data is too large to compare
    Vec3 scale{1};
    bool operator==(const ShapeKey& other) const = default;
};

struct ShapeHolder {
    ShapeHolder();
    ~ShapeHolder();
    ShapeHolder(const ShapeHolder&) = delete;
    ShapeHolder& operator=(const ShapeHolder&) = delete;

    std::unique_ptr<btTriangleMesh> mesh; // triangle data a mesh shape points into
    // A mesh shape's shared edges, so that a body sliding over the seam between
    // two triangles of one face is not caught on it.
    std::unique_ptr<btTriangleInfoMap> edges;
    std::unique_ptr<btCollisionShape> shape;
};

// A finite value, or `fallback`.
inline float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
inline Vec3 finiteOr(const Vec3& v, const Vec3& fallback) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

} // namespace berm
