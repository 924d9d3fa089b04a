/*
 * Turns a list of triangles into a Bullet shape: a convex hull for a rigid body, a triangle mesh
 * with a bounding volume tree otherwise, and an empty shape when no usable geometry is left. The
 * key and the built shape use the same absolute scale, and replacing the mesh raises the version
 * in the key, so a key made before the change no longer equals one made after it.
 */
#include "platform/physics/mesh_collider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++version_;
}

ShapeKey MeshCollider::shapeKey(const Vec3& scale) const {
    return {ShapeKind::Mesh, {}, version_, glm::abs(finiteOr(scale, Vec3(1)))};
}

std::unique_ptr<ShapeHolder> MeshCollider::buildShape(const Vec3& scale, bool forBody) const {
    Vec3 s = glm::abs(finiteOr(scale, Vec3(1)));
    auto holder = std::make_unique<ShapeHolder>();
    if (forBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; the single recalcLocalAabb()
        // below does it once, and the hull's bounds would be stale without it.
        for (const Vec3& v : vertices_)
            if (finite(v))
                hull->addPoint(toBt(v * s), false);
        if (hull->getNumPoints() == 0) {
            holder->shape = std::make_unique<btEmptyShape>();
            return holder;
        }
        hull->recalcLocalAabb();
        holder->shape = std::move(hull);
        return holder;
    }

    auto mesh = std::make_unique<btTriangleMesh>();
    const long long count = static_cast<long long>(vertices_.size());
    int skipped = 0;
    // Rounds down to full triangles: 8 indices give 6 to read and 2 spare, which are only counted
    // in the log.
    size_t whole = indices_.size() - indices_.size() % 3;
    for (size_t i = 0; i < whole; i += 3) {
        int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        // The index tests come first, so the vertex reads after them stay inside the array.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count ||
            !finite(vertices_[static_cast<size_t>(a)]) ||
            !finite(vertices_[static_cast<size_t>(b)]) ||
            !finite(vertices_[static_cast<size_t>(c)])) {
            ++skipped;
            continue;
        }
        mesh->addTriangle(toBt(vertices_[static_cast<size_t>(a)] * s),
                          toBt(vertices_[static_cast<size_t>(b)] * s),
                          toBt(vertices_[static_cast<size_t>(c)] * s));
    }
    if (skipped > 0 || whole != indices_.size())
        runtime().log().error(fmt::format(
            "MeshCollider on '{}': skipped {} triangles with a bad vertex index and {} spare "
            "indices",
            gameObject().name(), skipped, indices_.size() - whole));
    if (mesh->getNumTriangles() == 0) {
        holder->shape = std::make_unique<btEmptyShape>();
        return holder;
    }
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    // The edges two triangles share: contacts on them get the faces' normals
    // (the world's contact callback adjusts them).
    holder->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), holder->edges.get());
    shape->setTriangleInfoMap(holder->edges.get());
    // The Bullet shape keeps plain pointers to the triangle data and the edge map, so the holder
    // must own both for as long as the shape lives.
    holder->shape = std::move(shape);
    holder->mesh = std::move(mesh);
    return holder;
}

} // namespace berm
