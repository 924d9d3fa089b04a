#pragma once
// OpenGL objects owned by RAII wrappers: shader programs, uploaded meshes and
// textures.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/draw_list.hpp"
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
    // Replaces the contents with `data`, expecting to do so again soon (every frame).
    void stream(const MeshData& data);
    void draw() const;
    bool empty() const { return count_ == 0; }
    // A sphere, in the mesh's own space, that holds every vertex.
    const berm::Vec3& centre() const { return centre_; }
    float radius() const { return radius_; }

private:
    void release();
    void write(const MeshData& data, GLenum usage);
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
    berm::Vec3 centre_{0};
    float radius_ = 0;
};

// Particles streamed in afresh each frame (see ParticleMesh).
class GpuParticles {
public:
    GpuParticles() = default;
    ~GpuParticles();
    GpuParticles(const GpuParticles&) = delete;
    GpuParticles& operator=(const GpuParticles&) = delete;

    void stream(const ParticleMesh& mesh);
    void draw() const;

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
};

// Square RGBA pictures of one size as the layers of one array texture,
// mipmapped, filtered and repeating.
class GpuTextureArray {
public:
    GpuTextureArray() = default;
    ~GpuTextureArray();
    GpuTextureArray(const GpuTextureArray&) = delete;
    GpuTextureArray& operator=(const GpuTextureArray&) = delete;

    // Each layer `size` × `size` × 4 bytes; a layer of another size leaves it empty.
    void upload(int size, const std::vector<std::vector<std::uint8_t>>& layers);
    GLuint id() const { return id_; }
    bool empty() const { return id_ == 0; }

private:
    GLuint id_ = 0;
};

// A square depth texture with its framebuffer, compared against when read:
// each look-up reads the nearest texel, or filters four neighbours when smooth.
class ShadowTarget {
public:
    ShadowTarget() = default;
    ~ShadowTarget();
    ShadowTarget(const ShadowTarget&) = delete;
    ShadowTarget& operator=(const ShadowTarget&) = delete;

    // Makes or remakes it `size` texels square; false when the driver refuses.
    bool ensure(int size, bool smooth);
    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    void release();
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool smooth_ = false;
    bool complete_ = false;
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
