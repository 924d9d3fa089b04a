#pragma once
// OpenGL objects owned by RAII wrappers: shader programs, uploaded meshes and
// textures.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/mesh_data.hpp"

namespace app {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure returns false with the driver's message in `error`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& data);
    void draw() const;
    bool empty() const { return count_ == 0; }

private:
    void release();
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
};

// An RGBA texture, linear filtering, clamped at the edges. It remembers the GL
// context it was made in and frees itself only while that context is current
// (a texture outliving its context went with it).
class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Uploads `rgba` (rows from the top, width × height × 4 bytes); a size that
    // does not match leaves the texture empty.
    void upload(int width, int height, const std::vector<std::uint8_t>& rgba);
    GLuint id() const { return id_; }
    bool empty() const { return id_ == 0; }

private:
    void release();
    GLuint id_ = 0;
    void* context_ = nullptr;
};

} // namespace app
