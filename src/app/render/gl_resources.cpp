/*
 * Owns the OpenGL objects the renderer draws with: shader programs, indexed meshes, particle
 * quads, textures and the depth target for shadows. Each class keeps its GL names with 0 for
 * "none" and deletes them when it is destroyed. Meshes and particles share the helpers that fill
 * buffers, lay out attributes and delete, and both are written first and drawn afterwards. The
 * calls act on the current GL context, and drawing leaves the vertex array bound.
 */
#include "app/render/gl_resources.hpp"

#include "app/render/glsl_version.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace app {

namespace {

// Fills the vertex and index buffers of the bound vertex array.
void fillBuffers(GLuint vbo, GLuint ebo, const std::vector<float>& vertices,
                 const std::vector<std::uint32_t>& indices, GLenum usage) {
    // The index buffer binding is stored in the bound vertex array, so the caller must have bound
    // its own first. glBufferData replaces the whole store, so a mesh may grow or shrink between
    // calls.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 usage);
}

// Deletes a vertex array and its two buffers (those made), and forgets them.
void deleteIndexed(GLuint& vao, GLuint& vbo, GLuint& ebo) {
    if (ebo)
        glDeleteBuffers(1, &ebo);
    if (vbo)
        glDeleteBuffers(1, &vbo);
    if (vao)
        glDeleteVertexArrays(1, &vao);
    // The names are references into the owner, so after this a second call finds zeros and does
    // nothing.
    vao = vbo = ebo = 0;
}

// Float attributes 0, 1, ... of the bound vertex array, packed one after
// another in vertices of `stride` floats, with `sizes` components each.
void floatAttributes(std::initializer_list<int> sizes, std::size_t stride) {
    GLuint index = 0;
    std::size_t offset = 0;
    for (const int size : sizes) {
        glEnableVertexAttribArray(index);
        // The pointer records the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex
        // buffer must be bound before. Sizes {3, 4, 2} with a stride of 9 start at floats 0, 3 and
        // 7, that is at bytes 0, 12 and 28 of a 36-byte vertex.
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride * sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        ++index;
        offset += static_cast<std::size_t>(size);
    }
}

// Gives the shader's name, or 0 with the compiler's log in `error`; a shader that failed is
// deleted here, so the caller has nothing to release.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    // GL joins the two strings into one source. The header goes first because a #version line must
    // come before any other code.
    const char* parts[] = {kGlslHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so that the log is a valid, empty string even when the
        // driver has nothing to say.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (id_)
        glDeleteProgram(id_);
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs)
        return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    // The new program is linked and checked before the old one is deleted, so a failed build
    // leaves the program in use as it was.
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion and go away with the program, so nothing
    // has to remember them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(program);
        return false;
    }
    if (id_)
        glDeleteProgram(id_);
    id_ = program;
    return true;
}

GpuMesh::~GpuMesh() {
    release();
}

void GpuMesh::release() {
    deleteIndexed(vao_, vbo_, ebo_);
    count_ = 0;
}

// Drops the old objects and makes new ones, for a mesh that stays as it is; stream() keeps the
// objects and refills them, for one that changes often.
void GpuMesh::upload(const MeshData& data) {
    release();
    write(data, GL_STATIC_DRAW);
}

void GpuMesh::stream(const MeshData& data) {
    write(data, GL_STREAM_DRAW);
}

void GpuMesh::write(const MeshData& data, GLenum usage) {
    // An empty mesh only sets the count to 0, which makes draw() do nothing. Buffers made earlier
    // stay for the next stream().
    if (data.indices.empty()) {
        count_ = 0;
        return;
    }
    const bool fresh = vao_ == 0;
    if (fresh) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
    }
    glBindVertexArray(vao_);
    fillBuffers(vbo_, ebo_, data.vertices, data.indices, usage);
    // The vertex array remembers its attributes and the buffer's name stays the same, so one
    // set-up lasts until release(). It comes after fillBuffers, which binds the vertex buffer the
    // pointers refer to.
    if (fresh)
        floatAttributes({3, 3, 3, 3}, MeshData::kStride);
    // Unbound so that a later index buffer binding elsewhere cannot replace the one stored in this
    // vertex array.
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(data.indices.size());
    // Worked out again at each write, so the centre and radius follow a streamed mesh. The empty
    // case returns earlier and keeps the old ones.
    const MeshBounds b = boundsOf(data);
    centre_ = b.centre;
    radius_ = b.radius;
}

void GpuMesh::draw() const {
    if (!count_)
        return;
    glBindVertexArray(vao_);
    // With an index buffer bound, the last argument is an offset into it, so null means from the
    // first index.
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

GpuTexture::~GpuTexture() {
    release();
}

void GpuTexture::release() {
    // Texture names belong to a context. If the one that made this texture is gone or not current,
    // the same number could mean another texture there, so the name is only forgotten.
    if (id_ && context_ && SDL_GL_GetCurrentContext() == context_)
        glDeleteTextures(1, &id_);
    id_ = 0;
    context_ = nullptr;
}

void GpuTexture::upload(int width, int height, const std::vector<std::uint8_t>& rgba) {
    release();
    // The pixels must fill the picture exactly: 2x2 needs 16 bytes. Anything else leaves the
    // texture empty, as the old one has been released already.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    context_ = SDL_GL_GetCurrentContext();
    if (!context_)
        return;
    // The caller may be in the middle of drawing with a texture of its own, so its binding is
    // noted here and put back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

} // namespace app

namespace app {

GpuParticles::~GpuParticles() {
    deleteIndexed(vao_, vbo_, ebo_);
}

void GpuParticles::stream(const ParticleMesh& mesh) {
    // Set before the early return, so that a frame without particles draws nothing instead of the
    // last frame's quads.
    count_ = static_cast<GLsizei>(mesh.indices.size());
    if (mesh.indices.empty())
        return;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        // The attributes are laid out before the first fill here, so the vertex buffer has to be
        // bound by hand for the pointers to refer to it.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        floatAttributes({3, 4, 2}, ParticleMesh::kStride);
    }
    glBindVertexArray(vao_);
    fillBuffers(vbo_, ebo_, mesh.vertices, mesh.indices, GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void GpuParticles::draw() const {
    if (!count_)
        return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

GpuTextureArray::~GpuTextureArray() {
    if (id_)
        glDeleteTextures(1, &id_);
}

void GpuTextureArray::upload(int size, const std::vector<std::vector<std::uint8_t>>& layers) {
    if (id_)
        glDeleteTextures(1, &id_);
    id_ = 0;
    // Four bytes per pixel: a layer of size 256 must hold 262144 bytes. All layers are checked
    // before a texture is made, so one of the wrong length leaves the array empty.
    const std::size_t bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
    if (size <= 0 || layers.empty())
        return;
    for (const auto& layer : layers)
        if (layer.size() != bytes)
            return;
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto count = static_cast<GLsizei>(layers.size());
    // Null data only reserves room for all layers; the loop below fills them one at a time, with k
    // as the layer's index.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, count, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    for (GLsizei k = 0; k < count; ++k)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, k, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        layers[static_cast<std::size_t>(k)].data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Must follow the last layer, since the smaller levels are computed from the full-size one.
    // The minifying filter reads those levels, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

ShadowTarget::~ShadowTarget() {
    release();
}

void ShadowTarget::release() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (texture_)
        glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    // With the size back at 0 and no framebuffer, the next ensure() builds anew.
    size_ = 0;
    complete_ = false;
}

bool ShadowTarget::ensure(int size, bool smooth) {
    // The remembered result is returned for an unchanged request, a failure included, so a target
    // the driver refuses is not built again at each call.
    if (size == size_ && smooth == smooth_ && fbo_)
        return complete_;
    release();
    if (size <= 0)
        return false;
    size_ = size;
    smooth_ = smooth;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // With the comparison below switched on, linear filtering lets the driver blend the results of
    // neighbouring comparisons, which softens the shadow's edge; nearest gives a hard one.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling yields the result of a comparison and not the depth itself: 1 where the reference
    // is at most the stored depth, otherwise 0. The shader needs a shadow sampler for this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is only a depth attachment, so drawing to and reading from colour are turned off;
    // desktop OpenGL 3.3 can otherwise count the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves framebuffer 0 bound and not the one bound before, so a caller drawing elsewhere has
    // to bind its target again after a rebuild.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete_;
}

} // namespace app
