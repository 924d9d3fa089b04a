#pragma once
// A triangle mesh collider, for tracks and other static ground. On a rigid body
// it collides as the convex hull of its vertices.
#include <cstdint>
#include <vector>

#include "platform/physics/collider.hpp"

namespace berm {

class MeshCollider : public Collider {
public:
    // Replaces the mesh: positions in the object's own space and three vertex
    // indices per triangle. Triangles with an index outside the vertices are
    // skipped with a logged error when the shape is built.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    ShapeKey shapeKey(const Vec3& scale) const override;
    std::unique_ptr<ShapeHolder> buildShape(const Vec3& scale, bool forBody) const override;
    Vec3 shapeCenter() const override { return Vec3(0); }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    std::uint64_t version_ = 0;
};

} // namespace berm
