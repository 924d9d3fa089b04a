#pragma once
// Meshes built in code: interleaved position, normal, colour, texture
// coordinates and material per vertex, triangle indices.
#include <cstdint>
#include <vector>

#include "platform/runtime/math.hpp"

namespace app {

// What a surface is made of: each material but Plain has a texture of its own
// (a layer of the renderer's surface textures) that modulates the colour.
// Texture coordinates count repeats of that texture.
enum class Material : std::uint8_t {
    Plain = 0,
    Asphalt,
    Dirt,
    Grass,
    Wood,
    Concrete,
    Paint,   // painted kerbs and lines: a little grit
    Checker, // the start and finish line: one black and one white square per unit
    Crowd,   // spectators on a grandstand
    Leaves,
    Bark,
    Tread, // tyre tread round the wheel
    Banner,
    Count
};

struct MeshData {
    static constexpr std::size_t kStride = 12;
    std::vector<float> vertices; // x y z nx ny nz r g b u v material per vertex
    std::vector<std::uint32_t> indices;

    void addVertex(const berm::Vec3& p, const berm::Vec3& n,
                   const berm::Vec3& colour = berm::Vec3(1), const berm::Vec2& uv = berm::Vec2(0),
                   Material material = Material::Plain);
    std::uint32_t vertexCount() const {
        return static_cast<std::uint32_t>(vertices.size() / kStride);
    }
    // Appends `other` moved by `transform` (normals turned with it).
    void append(const MeshData& other, const berm::Mat4& transform = berm::Mat4(1));
};

// A sphere holding every vertex of a mesh (the middle of its bounding box).
struct MeshBounds {
    berm::Vec3 centre{0};
    float radius = 0;
};
MeshBounds boundsOf(const MeshData& mesh);

// A big mesh cut into pieces of about `cell` metres across (by where each
// triangle's centre falls on a grid over X and Z), so that what the camera
// cannot see is left out piece by piece. A mesh that fits one cell stays whole.
std::vector<MeshData> splitIntoCells(const MeshData& mesh, float cell);

// A unit cube centred on the origin.
MeshData makeBox();
// A cylinder of diameter 1 and height 1 along Y, centred on the origin.
MeshData makeCylinder(int segments);
// A sphere of diameter 1.
MeshData makeSphere(int segments);
// Triangles given in world or object space; normals are computed per face.
MeshData makeFlatShaded(const std::vector<berm::Vec3>& positions, const std::vector<int>& indices);

} // namespace app
