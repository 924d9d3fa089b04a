#pragma once
// Draws a DrawList with OpenGL 3.3: a sky gradient, a ground plane, lit
// coloured meshes with distance fog, then the translucent ones. The 3D view
// may be drawn at a lower resolution and scaled up to the window.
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

    // Compiles the shaders; false with the reason when the driver refuses them.
    bool init(std::string& error);
    // Draws into the default framebuffer of `width` × `height` pixels.
    void draw(const DrawList& list, int width, int height, const DetailSettings& detail);

private:
    void ensureTarget(int width, int height);
    void ensureShapes(int segments);
    void syncMeshes(const DrawList& list);
    void drawItems(const std::vector<DrawItem>& items, const SceneView& view);
    // The uploaded copy of an art-cache model, made on first use.
    const GpuMesh* modelMesh(const MeshData* data);

    ShaderProgram lit_, sky_;
    GpuMesh box_, cylinder_, sphere_, ground_;
    GLuint emptyVao_ = 0;
    int segments_ = 0;
    struct Custom {
        std::size_t revision = 0;
        std::unique_ptr<GpuMesh> mesh;
    };
    std::map<std::string, Custom> custom_;
    // The art cache's models never change while they live, so one upload each.
    std::map<const MeshData*, std::unique_ptr<GpuMesh>> models_;
    // The lower-resolution target.
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int targetW_ = 0, targetH_ = 0;
};

} // namespace app
