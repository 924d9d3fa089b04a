#include "app/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {

const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColour;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColour = aColour;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec3 vColour;
uniform vec4 uColour;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform int uPattern;
out vec4 fragColour;
void main() {
    vec3 n = normalize(vNormal);
    vec3 base = uColour.rgb * vColour;
    if (uPattern == 1) {
        vec2 cell = floor(vWorld.xz / 4.0);
        base *= mod(cell.x + cell.y, 2.0) < 1.0 ? 1.0 : 0.88;
    }
    float diffuse = max(dot(n, -uSunDir), 0.0);
    float skyLight = 0.5 + 0.5 * n.y;
    vec3 lit = base * (vec3(0.30, 0.33, 0.38) * (0.6 + 0.4 * skyLight) + uSunColour * diffuse * 0.75);
    float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    fragColour = vec4(mix(lit, uFogColour, fog * fog), uColour.a);
}
)";

const char* kSkyVertex = R"(out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColour;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float t = smoothstep(0.0, 0.55, dir.y);
    vec3 c = mix(uHorizon, uZenith, t);
    if (dir.y < 0.0)
        c = mix(uHorizon, uHorizon * 0.8, clamp(-dir.y * 4.0, 0.0, 1.0));
    fragColour = vec4(c, 1.0);
}
)";

MeshData groundQuad() {
    MeshData m;
    const berm::Vec3 up(0, 1, 0), c(0.40f, 0.58f, 0.30f);
    m.addVertex({-0.5f, 0, -0.5f}, up, c);
    m.addVertex({0.5f, 0, -0.5f}, up, c);
    m.addVertex({0.5f, 0, 0.5f}, up, c);
    m.addVertex({-0.5f, 0, 0.5f}, up, c);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

berm::Vec3 rgb(const berm::Color& c) {
    return {c.r, c.g, c.b};
}

} // namespace

SceneRenderer::~SceneRenderer() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (colour_)
        glDeleteRenderbuffers(1, &colour_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    if (emptyVao_)
        glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::init(std::string& error) {
    if (!lit_.build(kLitVertex, kLitFragment, error))
        return false;
    if (!sky_.build(kSkyVertex, kSkyFragment, error))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    ground_.upload(groundQuad());
    return true;
}

void SceneRenderer::ensureShapes(int segments) {
    if (segments == segments_)
        return;
    segments_ = segments;
    box_.upload(makeBox());
    cylinder_.upload(makeCylinder(segments));
    sphere_.upload(makeSphere(segments));
}

void SceneRenderer::ensureTarget(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_)
        return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    targetW_ = width;
    targetH_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void SceneRenderer::syncMeshes(const DrawList& list) {
    std::set<std::string> seen;
    for (const CustomMeshSource& src : list.meshes) {
        seen.insert(src.key);
        Custom& c = custom_[src.key];
        if (c.mesh && c.revision == src.revision)
            continue;
        c.mesh = std::make_unique<GpuMesh>();
        if (src.build)
            c.mesh->upload(src.build());
        c.revision = src.revision;
    }
    // Meshes of objects that are gone are let go.
    for (auto it = custom_.begin(); it != custom_.end();)
        it = seen.count(it->first) ? std::next(it) : custom_.erase(it);
}

const GpuMesh* SceneRenderer::modelMesh(const MeshData* data) {
    if (!data)
        return nullptr;
    auto it = models_.find(data);
    if (it == models_.end()) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->upload(*data);
        it = models_.emplace(data, std::move(mesh)).first;
    }
    return it->second.get();
}

void SceneRenderer::drawItems(const std::vector<DrawItem>& items, const SceneView&) {
    const GLint model = lit_.uniform("uModel"), normal = lit_.uniform("uNormalMatrix"),
                colour = lit_.uniform("uColour");
    for (const DrawItem& item : items) {
        const GpuMesh* mesh = nullptr;
        switch (item.shape) {
        case Shape::Box:
            mesh = &box_;
            break;
        case Shape::Cylinder:
            mesh = &cylinder_;
            break;
        case Shape::Sphere:
            mesh = &sphere_;
            break;
        case Shape::Custom: {
            auto it = custom_.find(item.meshKey);
            if (it != custom_.end())
                mesh = it->second.mesh.get();
            break;
        }
        case Shape::Model:
            mesh = modelMesh(item.mesh);
            break;
        }
        if (!mesh || mesh->empty())
            continue;
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
        if (!std::isfinite(n[0][0]))
            continue; // a zero scale: nothing to see
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
        glUniform4f(colour, item.color.r, item.color.g, item.color.b, item.color.a);
        mesh->draw();
    }
}

void SceneRenderer::draw(const DrawList& list, int width, int height,
                         const DetailSettings& detail) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    ensureShapes(detail.roundSegments);
    syncMeshes(list);
    const float scale = std::clamp(detail.renderScale, 0.25f, 1.0f);
    const bool scaled = scale < 0.999f;
    int w = width, h = height;
    if (scaled) {
        w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
        ensureTarget(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(list.view.sky.r, list.view.sky.g, list.view.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const SceneView& v = list.view;
    const glm::mat4 viewProj = v.projection * v.view;
    const berm::Vec3 zenith = rgb(v.sky);
    const berm::Vec3 horizon = glm::mix(zenith, berm::Vec3(0.92f, 0.94f, 0.96f), 0.55f);

    // Sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id());
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.uniform("uEye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(sky_.uniform("uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(sky_.uniform("uHorizon"), 1, glm::value_ptr(horizon));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Lit geometry.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(lit_.id());
    glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    berm::Vec3 sun =
        glm::length(v.sunDirection) > 1e-4f ? glm::normalize(v.sunDirection) : berm::Vec3(0, -1, 0);
    glUniform3fv(lit_.uniform("uSunDir"), 1, glm::value_ptr(sun));
    berm::Vec3 sunColour = rgb(v.sunColor);
    glUniform3fv(lit_.uniform("uSunColour"), 1, glm::value_ptr(sunColour));
    glUniform3fv(lit_.uniform("uEye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(lit_.uniform("uFogColour"), 1, glm::value_ptr(horizon));
    glUniform2f(lit_.uniform("uFog"), v.farClip * 0.35f, v.farClip * 0.95f);

    // The ground: a wide plane under everything, following the camera.
    const float extent = v.farClip * 2.2f;
    glm::mat4 groundModel = glm::scale(
        glm::translate(glm::mat4(1), berm::Vec3(std::round(v.eye.x), -0.3f, std::round(v.eye.z))),
        berm::Vec3(extent, 1, extent));
    glUniform1i(lit_.uniform("uPattern"), detail.groundPattern ? 1 : 0);
    glUniformMatrix4fv(lit_.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(groundModel));
    glm::mat3 identity(1);
    glUniformMatrix3fv(lit_.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(lit_.uniform("uColour"), 1, 1, 1, 1);
    ground_.draw();
    glUniform1i(lit_.uniform("uPattern"), 0);

    drawItems(list.opaque, v);
    if (!list.translucent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(list.translucent, v);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
}

} // namespace app
