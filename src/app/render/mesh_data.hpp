#pragma once
// Simple meshes built in code: interleaved position, normal and colour, triangle indices.
#include <cstdint>
#include <vector>

#include "platform/runtime/math.hpp"

namespace app {

struct MeshData {
    static constexpr std::size_t kStride = 9;
    std::vector<float> vertices; // x y z nx ny nz r g b per vertex
    std::vector<std::uint32_t> indices;

    void addVertex(const berm::Vec3& p, const berm::Vec3& n,
                   const berm::Vec3& colour = berm::Vec3(1));
    std::uint32_t vertexCount() const {
        return static_cast<std::uint32_t>(vertices.size() / kStride);
    }
};

// A unit cube centred on the origin.
MeshData makeBox();
// A cylinder of diameter 1 and height 1 along Y, centred on the origin.
MeshData makeCylinder(int segments);
// A sphere of diameter 1.
MeshData makeSphere(int segments);
// Triangles given in world or object space; normals are computed per face.
MeshData makeFlatShaded(const std::vector<berm::Vec3>& positions, const std::vector<int>& indices);

} // namespace app
