#pragma once
// What one frame of the 3D view shows: the camera, the light, the fog and a
// list of coloured shapes with their world matrices. Built from the runtime's
// state without touching OpenGL.
#include <functional>
#include <string>
#include <vector>

#include "app/render/mesh_data.hpp"

#include "platform/runtime/math.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace app {

enum class Shape { Box, Cylinder, Sphere, Custom, Model };

struct DrawItem {
    Shape shape = Shape::Box;
    berm::Mat4 model{1};
    berm::Color color = berm::Color::white();
    // Shape::Custom: the key of a mesh the renderer keeps (see CustomMeshSource).
    std::string meshKey;
    // Shape::Model: a mesh of the art cache, which outlives every frame.
    const MeshData* mesh = nullptr;
    float shine = 0;       // strength of the sun's highlight (paint, helmets)
    float glow = 0;        // 0 lit by the sun, 1 shining by itself (the boost strips)
    bool shadow = true;    // casts a shadow (opaque items only)
    bool backdrop = false; // the road and the scenery: cast only where the level affords it
    float fadeFrom = 0;    // scenery: from this distance it thins out ...
    float fadeTo = 0;      // ... until it is gone here (0: never fades)
};

// A mesh given by the scene (a track's surface, a collider mesh): the renderer
// builds and uploads it once per key, and again when its revision changes.
struct CustomMeshSource {
    std::string key;
    std::size_t revision = 0;
    std::function<MeshData()> build;
};

struct SceneView {
    berm::Mat4 view{1};
    berm::Mat4 projection{1};
    berm::Vec3 eye{0};
    berm::Vec3 viewForward{0, 0, 1}; // where the camera looks
    float farClip = 1000;
    berm::Color sky{0.19f, 0.30f, 0.47f, 1};
    berm::Vec3 sunDirection{-0.4f, -0.8f, 0.45f}; // the way the light travels
    berm::Color sunColor{1, 0.96f, 0.88f, 1};
    bool hasCamera = false;
    float time = 0;             // game seconds, for what drifts and pulses (clouds, glows)
    float groundHeight = -0.3f; // the open ground the renderer lays under everything
};

// Soft-edged quads made afresh each frame (dust, sparks, confetti, skid
// marks): x y z, r g b a, u v per vertex. A quad's texture coordinates run
// over (0, 0) to (1, 1) for a round blob, or across (0 to 1) at v = 0.5 for a
// streak that is soft at its sides only.
struct ParticleMesh {
    static constexpr std::size_t kStride = 9;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    void quad(const berm::Vec3& a, const berm::Vec3& b, const berm::Vec3& c, const berm::Vec3& d,
              const berm::Vec4& colour, bool streak = false);
    bool empty() const { return indices.empty(); }
};

struct DrawList {
    SceneView view;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> translucent;
    std::vector<CustomMeshSource> meshes; // custom meshes seen this frame
    ParticleMesh particles;               // laid over what is behind them
    ParticleMesh glows;                   // added to the light behind them
};

inline void ParticleMesh::quad(const berm::Vec3& a, const berm::Vec3& b, const berm::Vec3& c,
                               const berm::Vec3& d, const berm::Vec4& colour, bool streak) {
    const auto base = static_cast<std::uint32_t>(vertices.size() / kStride);
    const berm::Vec3* corners[] = {&a, &b, &c, &d};
    const float us[] = {0, 1, 1, 0}, vs[] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const berm::Vec3& p = *corners[k];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, colour.r, colour.g, colour.b, colour.a,
                                         us[k], streak ? 0.5f : vs[k]});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace app
