#pragma once
// Draws a DrawList with OpenGL (3.3 core, or ES 3.0 / WebGL 2 for the browser):
// the sky with its sun and clouds, the sun's shadow map of everything opaque,
// a textured ground plane, lit textured meshes with fog to the horizon, then
// the translucent ones. The 3D view may be drawn at a lower resolution and
// scaled up to the window.
#include <map>
#include <memory>
#include <string>

#include "app/render/draw_list.hpp"
#include "app/render/gl_resources.hpp"
#include "app/render/quality.hpp"

namespace app {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and paints the textures; false with the reason
    // when the driver refuses them.
    bool init(std::string& error);
    // Draws into the default framebuffer of `width` × `height` pixels.
    void draw(const DrawList& list, int width, int height, const DetailSettings& detail);

private:
    struct Frame; // what one draw works with
    void ensureTarget(int width, int height);
    void ensureShapes(int segments);
    void syncMeshes(const DrawList& list);
    // One mesh of an item: a custom mesh may come in pieces.
    struct Piece {
        const DrawItem* item = nullptr;
        const GpuMesh* mesh = nullptr;
    };
    void piecesOf(const DrawItem& item, std::vector<Piece>& out);
    // The uploaded copy of an art-cache model, made on first use.
    const GpuMesh* modelMesh(const MeshData* data);
    void drawSky(const Frame& f);
    // Where the sun's shadow map looks from, and whether there is one.
    void placeLight(Frame& f, const DetailSettings& detail);
    void drawShadows(const std::vector<Piece>& pieces, const Frame& f,
                     const DetailSettings& detail);
    // The opaque items as pieces to draw, the small models merged (see batches_).
    void gather(const std::vector<DrawItem>& items, const Frame& f, std::vector<Piece>& out);
    // The items the camera can see, in drawing order (near first, or far
    // first for the translucent), split into the plain and the fading.
    void sortVisible(const std::vector<Piece>& pieces, const Frame& f, bool farFirst,
                     std::vector<Piece>& plain, std::vector<Piece>& fading);
    void setFrameUniforms(const ShaderProgram& program, const Frame& f,
                          const DetailSettings& detail);
    void drawPieces(const std::vector<Piece>& pieces, const ShaderProgram& program, const Frame& f);

    void drawParticles(const DrawList& list, const Frame& f);

    ShaderProgram lit_, fading_, sky_, depth_, particles_;
    GpuParticles blended_, added_;
    GpuMesh box_, cylinder_, sphere_, ground_;
    GpuTextureArray patterns_;
    ShadowTarget shadow_;
    GLuint emptyVao_ = 0;
    int segments_ = 0;
    struct Custom {
        std::size_t revision = 0;
        std::vector<std::unique_ptr<GpuMesh>> pieces;
    };
    std::map<std::string, Custom> custom_;
    // The art cache's models never change while they live, so one upload each.
    std::map<const MeshData*, std::unique_ptr<GpuMesh>> models_;
    // The small models merged each frame, and the items that stand for them.
    std::vector<std::unique_ptr<GpuMesh>> batches_;
    std::vector<DrawItem> batchItems_;
    // The lower-resolution target.
    GLuint fbo_ = 0, colour_ = 0, depth_rb_ = 0;
    int targetW_ = 0, targetH_ = 0;
};

} // namespace app
