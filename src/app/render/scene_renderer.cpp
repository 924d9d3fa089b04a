/*
 * Draws a DrawList with OpenGL. draw() brings the GPU meshes up to date, places the sun's shadow
 * box, turns the opaque items into pieces and draws their shadow map; then come the lit pieces,
 * the ground, the sky, the translucent pieces and the particles, and a reduced picture is
 * stretched to the window at the end. The Frame carries what these steps share. Pieces hold bare
 * pointers to items and meshes, so the list and the mesh caches must not change between gathering
 * and drawing.
 */
#include "app/render/scene_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/scene/surface_textures.hpp"
#include "app/render/scene_shaders.hpp"

namespace app {

namespace {

constexpr float kGroundRepeat = 6; // metres of ground to one repeat of the grass
constexpr float kPieceSize = 40;   // big meshes are cut into pieces this many metres across

// The ground round the camera: rings of a unit disc, close together near the
// middle, so that the fog worked out at the corners follows the distance.
MeshData groundDisc() {
    // A disc of diameter 1, so the scale given to it is its full width in metres.
    MeshData m;
    constexpr int kRings = 16, kSectors = 32;
    const berm::Vec3 up(0, 1, 0), c(0.36f, 0.52f, 0.27f);
    m.addVertex({0, 0, 0}, up, c, {0, 0}, Material::Grass);
    for (int r = 1; r <= kRings; ++r) {
        const float t = static_cast<float>(r) / kRings;
        // Squaring crowds the rings inwards: scaled to 2200 m, the first lies about 4.3 m out, the
        // eighth at 275 m and the last at 1100 m.
        const float radius = 0.5f * t * t;
        for (int k = 0; k < kSectors; ++k) {
            const float a = 2 * berm::kPi * static_cast<float>(k) / kSectors;
            m.addVertex({std::cos(a) * radius, 0, std::sin(a) * radius}, up, c, {0, 0},
                        Material::Grass);
        }
    }
    // Vertex 0 is the centre and ring r starts at 1 + (r - 1) × 32. The remainder closes the
    // circle: at(2, 32) is 33, the same vertex as at(2, 0).
    auto at = [](int ring, int k) {
        return ring == 0 ? 0u
                         : static_cast<std::uint32_t>(1 + (ring - 1) * kSectors + (k % kSectors));
    };
    // The innermost ring is a fan round the centre; between rings, each cell is split into two
    // triangles.
    for (int k = 0; k < kSectors; ++k)
        m.indices.insert(m.indices.end(), {0u, at(1, k), at(1, k + 1)});
    for (int r = 1; r < kRings; ++r)
        for (int k = 0; k < kSectors; ++k)
            m.indices.insert(m.indices.end(), {at(r, k), at(r + 1, k), at(r + 1, k + 1), at(r, k),
                                               at(r + 1, k + 1), at(r, k + 1)});
    return m;
}

berm::Vec3 rgb(const berm::Color& c) {
    return {c.r, c.g, c.b};
}

// The six planes of a view-projection, to keep what the camera cannot see
// out of the draw.
struct Frustum {
    // Each plane is a normal pointing inwards plus an offset, so a positive result means inside.
    std::array<berm::Vec4, 6> planes{};

    // A point is in view when its clip x, y and z lie between -w and w, so the planes are the last
    // row plus or minus the others; the transpose lets t[i] read a row. Dividing by the normal's
    // length makes results true distances, which sees() compares with a radius.
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& p : planes)
            p /= std::max(1e-6f, glm::length(berm::Vec3(p)));
    }
    // Errs towards drawing: a sphere just outside a corner may pass all six tests, but one that
    // reaches into the view is not rejected.
    bool sees(const berm::Vec3& centre, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(berm::Vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }
};

// The longest axis of a model matrix: how much it scales its mesh's radius.
float scaleOf(const glm::mat4& m) {
    // Taking the longest axis keeps the bounding sphere big enough when the scale differs between
    // axes.
    return std::max({glm::length(berm::Vec3(m[0])), glm::length(berm::Vec3(m[1])),
                     glm::length(berm::Vec3(m[2]))});
}

// Where a mesh's bounding sphere is in the world, and how big.
struct Sphere {
    berm::Vec3 centre;
    float radius;
};
Sphere worldSphere(const glm::mat4& model, const GpuMesh& mesh) {
    return {berm::Vec3(model * berm::Vec4(mesh.centre(), 1)), mesh.radius() * scaleOf(model)};
}

} // namespace

// Lives for one draw() call and refers to the list's view. `frustum` has no default, so it must be
// given when the Frame is made; placeLight() fills in the light's matrices.
struct SceneRenderer::Frame {
    const SceneView& view;
    glm::mat4 viewProj{1};
    glm::mat4 lightViewProj{1};
    Frustum frustum;
    Frustum light{glm::mat4(1)};
    float fadeScale = 1; // scenery fade distances scale with the quality's reach
    bool shadows = false;
    int shadowTaps = 0;
    bool clouds = true;
    int cloudDetail = 1;              // look-ups of the cloud texture per pixel
    berm::Vec3 zenith{0}, horizon{0}; // the sky's colours; the fog is the horizon's
};

// Names stay 0 until they are created, so a renderer that never drew at a reduced scale has no
// target to free. The GL context must still be current here.
SceneRenderer::~SceneRenderer() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (colour_)
        glDeleteRenderbuffers(1, &colour_);
    if (depth_rb_)
        glDeleteRenderbuffers(1, &depth_rb_);
    if (emptyVao_)
        glDeleteVertexArrays(1, &emptyVao_);
}

// Needs a current GL context. Stops at the first program that fails to build and returns false,
// with the reason left to build() to put in `error`.
bool SceneRenderer::init(std::string& error) {
    if (!lit_.build(shaders::kLitVertex, shaders::kLitFragment, error))
        return false;
    // The lit shader is built a second time with a define in front, so only pieces that really
    // fade pay for the fading code.
    const std::string fadingVertex = std::string(shaders::kFadingDefine) + shaders::kLitVertex;
    const std::string fading = std::string(shaders::kFadingDefine) + shaders::kLitFragment;
    if (!fading_.build(fadingVertex.c_str(), fading.c_str(), error))
        return false;
    if (!sky_.build(shaders::kSkyVertex, shaders::kSkyFragment, error))
        return false;
    if (!depth_.build(shaders::kDepthVertex, shaders::kDepthFragment, error))
        return false;
    if (!particles_.build(shaders::kParticleVertex, shaders::kParticleFragment, error))
        return false;
    // Core OpenGL refuses to draw without a bound vertex array, even for the sky, which takes no
    // vertex data.
    glGenVertexArrays(1, &emptyVao_);
    ground_.upload(groundDisc());
    // The pattern textures, painted once.
    std::vector<std::vector<std::uint8_t>> layers;
    // The position in this list becomes the layer number, so the layers must be added in order,
    // the clouds last.
    for (int k = 0; k < kPatternLayers; ++k)
        layers.push_back(paintPattern(k).rgba);
    patterns_.upload(kPatternSize, layers);
    // A program remembers its sampler units, so setting them once is enough as long as draw()
    // binds the patterns to unit 0 and the shadow map to unit 1.
    for (ShaderProgram* p : {&lit_, &fading_}) {
        glUseProgram(p->id());
        glUniform1i(p->uniform("uPatterns"), 0);
        glUniform1i(p->uniform("uShadowMap"), 1);
    }
    glUseProgram(sky_.id());
    glUniform1i(sky_.uniform("uPatterns"), 0);
    glUseProgram(0);
    return true;
}

// Uploads the unit shapes again only when the number of segments changes, as with a new quality
// level. Must run before pieces are gathered, since these point at the shapes.
void SceneRenderer::ensureShapes(int segments) {
    if (segments == segments_)
        return;
    segments_ = segments;
    box_.upload(makeBox());
    cylinder_.upload(makeCylinder(segments));
    sphere_.upload(makeSphere(segments));
}

// Makes the off-screen target on first use and gives the same buffers new storage when the size
// changes. The early return leaves the framebuffer unbound, so the caller binds it itself.
void SceneRenderer::ensureTarget(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_)
        return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_rb_);
    }
    targetW_ = width;
    targetH_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
}

// Brings the custom meshes in line with the list: a new key or a changed revision is built, the
// same revision is kept as it is, and a key the list no longer has is dropped. Runs before
// piecesOf(), which looks the keys up.
void SceneRenderer::syncMeshes(const DrawList& list) {
    std::set<std::string> seen;
    for (const CustomMeshSource& src : list.meshes) {
        seen.insert(src.key);
        auto found = custom_.find(src.key);
        if (found != custom_.end() && found->second.revision == src.revision)
            continue;
        Custom& c = custom_[src.key];
        // The old pieces go first, so a changed mesh replaces them; a source without a build
        // function ends up with none.
        c.pieces.clear();
        // Cutting a big mesh into cells lets a piece be culled, sorted and faded by its own
        // distance and not that of the whole track.
        if (src.build)
            for (const MeshData& piece : splitIntoCells(src.build(), kPieceSize)) {
                c.pieces.push_back(std::make_unique<GpuMesh>());
                c.pieces.back()->upload(piece);
            }
        c.revision = src.revision;
    }
    // Meshes of objects that are gone are let go.
    for (auto it = custom_.begin(); it != custom_.end();)
        it = seen.count(it->first) ? std::next(it) : custom_.erase(it);
}

// Uploaded once and then found by address, so the data behind a pointer must stay the same while
// it is in use.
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

// Turns an item into what is drawn: one mesh for the simple shapes and models, several for a
// custom mesh. The pieces keep the item's address, so `item` must outlive them.
void SceneRenderer::piecesOf(const DrawItem& item, std::vector<Piece>& out) {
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
    case Shape::Custom:
        // An item whose key has no mesh adds nothing and is skipped quietly.
        if (auto it = custom_.find(item.meshKey); it != custom_.end())
            for (const auto& piece : it->second.pieces)
                if (!piece->empty())
                    out.push_back({&item, piece.get()});
        return;
    case Shape::Model:
        mesh = modelMesh(item.mesh);
        break;
    }
    if (mesh && !mesh->empty())
        out.push_back({&item, mesh});
}

// Covers the screen with a single triangle made without vertex data. The caller sets the depth
// state, so that the sky appears just where nothing nearer was drawn.
void SceneRenderer::drawSky(const Frame& f) {
    const SceneView& v = f.view;
    glDisable(GL_BLEND);
    glUseProgram(sky_.id());
    // Leads from a point on the screen back to a place in the world, from which the direction of
    // view is found.
    const glm::mat4 inv = glm::inverse(f.viewProj);
    glUniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.uniform("uEye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(sky_.uniform("uZenith"), 1, glm::value_ptr(f.zenith));
    glUniform3fv(sky_.uniform("uHorizon"), 1, glm::value_ptr(f.horizon));
    const berm::Vec3 sun = glm::normalize(v.sunDirection);
    glUniform3fv(sky_.uniform("uSunDir"), 1, glm::value_ptr(sun));
    const berm::Vec3 sunColour = rgb(v.sunColor);
    glUniform3fv(sky_.uniform("uSunColour"), 1, glm::value_ptr(sunColour));
    glUniform1f(sky_.uniform("uCloudLayer"), static_cast<float>(kCloudLayer));
    // Zero look-ups means no clouds, also when the pattern textures are not there to read.
    glUniform1i(sky_.uniform("uClouds"), f.clouds && !patterns_.empty() ? f.cloudDetail : 0);
    glUniform1f(sky_.uniform("uTime"), v.time);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::placeLight(Frame& f, const DetailSettings& detail) {
    // A single look-up reads the nearest texel (the cheaper hard edge); four
    // filtered look-ups soften it.
    const bool soft = detail.shadowTaps >= 4;
    // The size is tested first, so no map is asked for when shadows are off. If the map cannot be
    // made, the frame goes on without shadows.
    f.shadows = detail.shadowSize > 0 && shadow_.ensure(detail.shadowSize, soft);
    if (!f.shadows)
        return;
    const SceneView& v = f.view;
    const berm::Vec3 sun = glm::normalize(v.sunDirection);
    const float range = std::max(5.0f, detail.shadowRange);
    // The box the map covers: round the ground ahead of the camera.
    berm::Vec3 ahead = v.viewForward;
    ahead.y = 0;
    // A camera looking straight up or down has no level direction, so +Z stands in.
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : berm::Vec3(0, 0, 1);
    // Pushed ahead because shadows behind the camera are mostly unseen: a range of 40 puts the
    // centre 22 m in front, leaving about 18 m behind.
    berm::Vec3 centre = v.eye + ahead * (range * 0.55f) - berm::Vec3(0, 1.5f, 0);
    // The up vector must not run along the view direction or the look-at matrix falls apart, so a
    // sun almost overhead uses Z instead.
    const berm::Vec3 up = std::abs(sun.y) > 0.99f ? berm::Vec3(0, 0, 1) : berm::Vec3(0, 1, 0);
    // Metres of depth in the box. The light stands half of it back from the centre, so things
    // between it and the ground can cast shadows too.
    constexpr float kDepth = 160;
    glm::mat4 lightView = glm::lookAtLH(centre - sun * (kDepth * 0.5f), centre, up);
    // Whole texels only, so the shadows' edges hold still as the camera moves.
    const float texel = 2 * range / static_cast<float>(shadow_.size());
    berm::Vec4 origin = lightView * berm::Vec4(centre, 1);
    const berm::Vec2 snapped(std::round(origin.x / texel) * texel,
                             std::round(origin.y / texel) * texel);
    lightView =
        glm::translate(glm::mat4(1), berm::Vec3(snapped.x - origin.x, snapped.y - origin.y, 0)) *
        lightView;
    // A parallel projection, as the sun's rays do not spread; the box is twice the range on each
    // side.
    const glm::mat4 lightProj = glm::orthoLH_NO(-range, range, -range, range, 1.0f, kDepth);
    f.lightViewProj = lightProj * lightView;
    // Just two kinds of look-up exist, so 2 or 3 taps count as 1.
    f.shadowTaps = std::clamp(detail.shadowTaps, 1, 4) >= 4 ? 4 : 1;
    // gather() and drawShadows() both test against this, so placeLight() has to run before them.
    f.light = Frustum(f.lightViewProj);
}

// Fills the shadow map with depth as the sun sees it. It changes the bound framebuffer and the
// viewport, so draw() runs it before setting up the main picture.
void SceneRenderer::drawShadows(const std::vector<Piece>& pieces, const Frame& f,
                                const DetailSettings& detail) {
    if (!f.shadows)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer());
    glViewport(0, 0, shadow_.size(), shadow_.size());
    // glClear() skips the depth buffer while depth writing is off, so this has to come before it.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth back a little, more on steep faces, so that lit surfaces do not
    // speckle themselves with their own shadow.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id());
    glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(f.lightViewProj));
    const GLint model = depth_.uniform("uModel");
    for (const Piece& p : pieces) {
        // Items can opt out of casting, and the large backdrop casts only at detail levels that
        // allow it.
        if (!p.item->shadow || (p.item->backdrop && !detail.backdropShadows))
            continue;
        const Sphere s = worldSphere(p.item->model, *p.mesh);
        // Tested against the sun's box and not the camera's, because something out of sight can
        // still throw its shadow into view.
        if (!f.light.sees(s.centre, s.radius))
            continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(p.item->model));
        p.mesh->draw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the pieces in the order given. Shine, glow and fade are sent when they differ from the
// last piece, which saves calls as neighbours often share them.
void SceneRenderer::drawPieces(const std::vector<Piece>& pieces, const ShaderProgram& program,
                               const Frame& f) {
    glUseProgram(program.id());
    const GLint model = program.uniform("uModel"), normal = program.uniform("uNormalMatrix"),
                colour = program.uniform("uColour"), shine = program.uniform("uShine"),
                glow = program.uniform("uGlow"), fade = program.uniform("uFade");
    // The program still holds the values of its last use, so they are set to match the remembered
    // zeros before the loop compares against them.
    glUniform1f(shine, 0);
    glUniform1f(glow, 0);
    glUniform2f(fade, 0, 0);
    float lastShine = 0, lastGlow = 0;
    berm::Vec2 lastFade(0);
    for (const Piece& piece : pieces) {
        const DrawItem& item = *piece.item;
        const GpuMesh* mesh = piece.mesh;
        // The inverse transpose keeps normals square to their surface when the scale differs
        // between axes, where the model matrix would tilt them.
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
        if (!std::isfinite(n[0][0]))
            continue; // a zero scale: nothing to see
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
        glUniform4f(colour, item.color.r, item.color.g, item.color.b, item.color.a);
        if (item.shine != lastShine)
            glUniform1f(shine, lastShine = item.shine);
        if (item.glow != lastGlow)
            glUniform1f(glow, lastGlow = item.glow);
        const berm::Vec2 itemFade(item.fadeFrom * f.fadeScale, item.fadeTo * f.fadeScale);
        if (itemFade != lastFade) {
            lastFade = itemFade;
            glUniform2f(fade, itemFade.x, itemFade.y);
        }
        mesh->draw();
    }
}

// Drops pieces out of view or faded out, splits the rest into those that fade and those that do
// not, and sorts each group by distance. Near first saves shading hidden surfaces; far first is
// what blending needs.
void SceneRenderer::sortVisible(const std::vector<Piece>& all, const Frame& f, bool farFirst,
                                std::vector<Piece>& plain, std::vector<Piece>& fading) {
    struct Entry {
        float distance;
        Piece piece;
    };
    std::vector<Entry> near, fadingEntries;
    for (const Piece& p : all) {
        const Sphere s = worldSphere(p.item->model, *p.mesh);
        if (!f.frustum.sees(s.centre, s.radius))
            continue;
        // Distance to the nearest point of the sphere, or 0 with the eye inside it.
        const float d = std::max(0.0f, glm::distance(s.centre, f.view.eye) - s.radius);
        const float fadeTo = p.item->fadeTo * f.fadeScale;
        // With a fade from 300 to 450 m, a piece of radius 20 centred 480 m away starts at 460 and
        // is dropped; centred at 290 it reaches 310 and so counts as fading.
        if (fadeTo > 0 && d > fadeTo)
            continue; // faded out altogether
        // A piece wholly nearer than where the fading starts is drawn plain.
        const bool fades = fadeTo > 0 && d + 2 * s.radius > p.item->fadeFrom * f.fadeScale;
        (fades ? fadingEntries : near).push_back({d, p});
    }
    auto order = [farFirst](const Entry& a, const Entry& b) {
        return farFirst ? a.distance > b.distance : a.distance < b.distance;
    };
    // Stable, so pieces at equal distance keep the list's order from frame to frame and do not
    // swap back and forth.
    std::stable_sort(near.begin(), near.end(), order);
    std::stable_sort(fadingEntries.begin(), fadingEntries.end(), order);
    // draw() passes the same two vectors for the opaque and the translucent pass, so the first
    // pass's pieces are emptied out here.
    plain.clear();
    fading.clear();
    for (const Entry& e : near)
        plain.push_back(e.piece);
    for (const Entry& e : fadingEntries)
        fading.push_back(e.piece);
}

// Fills `out` with the frame's pieces. Items that cannot share a draw go through piecesOf(); the
// rest are copied into one mesh for each shine value.
void SceneRenderer::gather(const std::vector<DrawItem>& items, const Frame& f,
                           std::vector<Piece>& out) {
    // Small models (bikes, riders and their parts) in sight of the camera or
    // the sun are merged, one mesh for each strength of highlight: a draw
    // costs a software renderer far more than the few vertices moved here.
    std::map<float, MeshData> merged;
    for (const DrawItem& item : items) {
        // A merged mesh is drawn with one glow, one fade and one shadow setting, so a model that
        // needs its own of these stays separate.
        if (item.shape != Shape::Model || !item.mesh || item.glow != 0 || item.fadeTo > 0 ||
            !item.shadow) {
            piecesOf(item, out);
            continue;
        }
        // The model is uploaded here even though it is merged, because its GpuMesh supplies the
        // bounding sphere for the test below.
        const GpuMesh* mesh = modelMesh(item.mesh);
        if (!mesh || mesh->empty())
            continue;
        const Sphere s = worldSphere(item.model, *mesh);
        // A bike behind the camera is still kept while the sun's box contains it, or its shadow
        // would vanish with it.
        if (!f.frustum.sees(s.centre, s.radius) && !(f.shadows && f.light.sees(s.centre, s.radius)))
            continue;
        MeshData& batch = merged[item.shine];
        // Marks where this model's vertices begin, so that its tint is not laid on those already
        // in the batch.
        const std::size_t first = batch.vertices.size();
        batch.append(*item.mesh, item.model);
        for (std::size_t i = first; i + MeshData::kStride <= batch.vertices.size();
             i += MeshData::kStride) {
            // Floats 6 to 8 of a vertex are its colour. The tint is multiplied in here because the
            // whole batch is drawn with a single item colour.
            batch.vertices[i + 6] *= item.color.r;
            batch.vertices[i + 7] *= item.color.g;
            batch.vertices[i + 8] *= item.color.b;
        }
    }
    batchItems_.clear();
    // Room is made up front because the pieces keep addresses into this vector; growing it midway
    // would leave them pointing at freed memory.
    batchItems_.reserve(merged.size());
    std::size_t k = 0;
    for (auto& [shine, mesh] : merged) {
        // The GPU meshes stay for later frames and just get new contents, so there are as many as
        // the most shine values any frame has needed.
        if (batches_.size() <= k)
            batches_.push_back(std::make_unique<GpuMesh>());
        batches_[k]->stream(mesh);
        // The vertices were moved by their own model matrices when they were appended, so the
        // batch item sets none.
        DrawItem item;
        item.shape = Shape::Model;
        item.shine = shine;
        batchItems_.push_back(item);
        out.push_back({&batchItems_.back(), batches_[k].get()});
        ++k;
    }
}

// Draws the effects' quads last, over everything else, in the order they come and without sorting.
void SceneRenderer::drawParticles(const DrawList& list, const Frame& f) {
    if (list.particles.empty() && list.glows.empty())
        return;
    const SceneView& v = f.view;
    glUseProgram(particles_.id());
    glUniformMatrix4fv(particles_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(particles_.uniform("uEye"), 1, glm::value_ptr(v.eye));
    // The same density as in setFrameUniforms(), so that particles sink into the haze at the rate
    // of the things around them. A far plane at 1000 m gives 0.0016.
    glUniform1f(particles_.uniform("uFogDensity"), 1.6f / std::max(1.0f, v.farClip));
    glUniform3fv(particles_.uniform("uFogColour"), 1, glm::value_ptr(f.horizon));
    glEnable(GL_BLEND);
    // Depth is tested but not written: solid things hide particles, while particles do not cut
    // holes in one another. draw() turns writing on again afterwards.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    if (!list.particles.empty()) {
        glUniform1i(particles_.uniform("uAdded"), 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        blended_.stream(list.particles);
        blended_.draw();
    }
    if (!list.glows.empty()) {
        glUniform1i(particles_.uniform("uAdded"), 1);
        // Adds light to what is there, so overlapping glows brighten each other and their order
        // does not matter.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        added_.stream(list.glows);
        added_.draw();
    }
    glDisable(GL_BLEND);
}

// Sends the values that hold for a whole pass and leaves `p` in use. Uniforms belong to a program,
// so the plain and the fading one both need the call.
void SceneRenderer::setFrameUniforms(const ShaderProgram& p, const Frame& f,
                                     const DetailSettings& detail) {
    const SceneView& v = f.view;
    glUseProgram(p.id());
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    // Zero tells the shader to skip the shadow map, which may hold nothing for this frame.
    glUniform1i(p.uniform("uShadowTaps"), f.shadows ? f.shadowTaps : 0);
    // The size of a texel in texture units; the test avoids dividing by zero before a map exists.
    glUniform1f(p.uniform("uShadowTexel"),
                shadow_.size() > 0 ? 1.0f / static_cast<float>(shadow_.size()) : 0.0f);
    const berm::Vec3 sun = glm::normalize(v.sunDirection);
    glUniform3fv(p.uniform("uSunDir"), 1, glm::value_ptr(sun));
    const berm::Vec3 sunColour = rgb(v.sunColor) * 0.85f;
    glUniform3fv(p.uniform("uSunColour"), 1, glm::value_ptr(sunColour));
    // Light from the sky above and bounced off the ground below.
    const berm::Vec3 skyLight = glm::mix(f.zenith, f.horizon, 0.5f) * 0.5f + berm::Vec3(0.08f);
    const berm::Vec3 groundLight = berm::Vec3(0.25f, 0.23f, 0.18f) * 0.9f;
    glUniform3fv(p.uniform("uSkyLight"), 1, glm::value_ptr(skyLight));
    glUniform3fv(p.uniform("uGroundLight"), 1, glm::value_ptr(groundLight));
    glUniform3fv(p.uniform("uEye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(p.uniform("uFogColour"), 1, glm::value_ptr(f.horizon));
    // Fog thick enough that the far plane is lost in the haze.
    glUniform1f(p.uniform("uFogDensity"), 1.6f / std::max(1.0f, v.farClip));
    glUniform1i(p.uniform("uGroundDetail"), detail.groundDetail ? 1 : 0);
    // Zero suits meshes with texture coordinates of their own; the ground sets its repeat just
    // before it is drawn.
    glUniform1f(p.uniform("uWorldUv"), 0);
}

// Draws the list into the window's framebuffer at the given size, by way of a smaller target when
// the render scale is below 1. Many steps rely on GL state left by the one before, so take care
// when changing their order.
void SceneRenderer::draw(const DrawList& list, int width, int height,
                         const DetailSettings& detail) {
    // A minimised window can report a size of 0, which would make empty targets.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Shapes and custom meshes must be ready before gather() takes their addresses.
    ensureShapes(detail.roundSegments);
    syncMeshes(list);
    const SceneView& v = list.view;
    Frame f{v, v.projection * v.view, glm::mat4(1), Frustum(v.projection * v.view)};
    // The items' fade distances are written for 450 m. A reach of 225 gives 0.5, so scenery meant
    // to fade from 300 to 450 fades from 150 to 225.
    f.fadeScale = std::clamp(detail.sceneryDistance / 450.0f, 0.1f, 2.0f);
    f.zenith = rgb(v.sky);
    // The horizon is the sky's colour drawn 60% of the way to a pale grey, and it is the fog's
    // colour too, so distant things melt into the sky.
    f.horizon = glm::mix(f.zenith, berm::Vec3(0.9f, 0.92f, 0.94f), 0.6f);
    // A scissor box left on by other drawing would cut off the clears and the final copy.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_.id());
    placeLight(f, detail);
    std::vector<Piece> opaque;
    gather(list.opaque, f, opaque);
    drawShadows(opaque, f, detail);

    const float scale = std::clamp(detail.renderScale, 0.25f, 1.0f);
    // Close to full scale the picture goes straight to the window and saves the copy. At 0.5, a
    // 1280 × 720 window is drawn at 640 × 360.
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
    // Needed for the clear below to reach the depth buffer.
    glDepthMask(GL_TRUE);
    glClearColor(v.sky.r, v.sky.g, v.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f.clouds = detail.clouds;
    f.cloudDetail = detail.shadowTaps >= 4 ? 2 : 1;

    // Lit geometry, near to far so that hidden surfaces are not shaded; then
    // the ground, the sky where nothing else is, and the translucent items far to near.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Unit 1 is where init() told the shaders to find the shadow map; unit 0 is made active again
    // afterwards and still holds the patterns.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
    setFrameUniforms(lit_, f, detail);
    setFrameUniforms(fading_, f, detail);
    std::vector<Piece> plain, fading;
    sortVisible(opaque, f, false, plain, fading);
    drawPieces(plain, lit_, f);
    drawPieces(fading, fading_, f);

    // The ground: a wide grass plane under everything, following the camera.
    glUseProgram(lit_.id());
    // drawPieces() leaves the last piece's shine and glow in the program, and the ground must not
    // take them on.
    glUniform1f(lit_.uniform("uShine"), 0);
    glUniform1f(lit_.uniform("uGlow"), 0);
    // The disc's radius is half of this, 1.1 times the far plane, so its edge stays out of sight.
    const float extent = v.farClip * 2.2f;
    // The disc follows the eye in whole metres: an eye at x = 12.4 centres it on 12, so its
    // corners do not slide with each small movement.
    glm::mat4 groundModel =
        glm::scale(glm::translate(glm::mat4(1), berm::Vec3(std::round(v.eye.x), v.groundHeight,
                                                           std::round(v.eye.z))),
                   berm::Vec3(extent, 1, extent));
    // Switches the shader to texture coordinates taken from the world, so the grass stays put
    // while the disc moves along with the camera.
    glUniform1f(lit_.uniform("uWorldUv"), kGroundRepeat);
    glUniformMatrix4fv(lit_.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(groundModel));
    glm::mat3 identity(1);
    glUniformMatrix3fv(lit_.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(lit_.uniform("uColour"), 1, 1, 1, 1);
    ground_.draw();
    glUniform1f(lit_.uniform("uWorldUv"), 0);

    // A sky at the far plane has the same depth as the cleared buffer, which GL_LESS would turn
    // away.
    glDepthFunc(GL_LEQUAL);
    // Depth writing stays off through the translucent pieces and particles, so that these blend
    // over each other and do not block what is drawn after them.
    glDepthMask(GL_FALSE);
    drawSky(f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (!list.translucent.empty()) {
        std::vector<Piece> translucent;
        for (const DrawItem& item : list.translucent)
            piecesOf(item, translucent);
        // Far first, since blending needs what lies behind to be there already.
        sortVisible(translucent, f, true, plain, fading);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setFrameUniforms(lit_, f, detail);
        drawPieces(plain, lit_, f);
        drawPieces(fading, fading_, f);
        glDisable(GL_BLEND);
    }
    drawParticles(list, f);
    // The depth mask outlives the frame, so it goes back on for whatever is drawn next.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the smaller picture over the whole window with smoothing. Just the colour is
        // copied; depth is not needed any more.
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Leaves the full window as the viewport and depth testing off, ready for flat drawing on top
    // of the scene.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
}

} // namespace app
