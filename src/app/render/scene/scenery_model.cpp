/*
 * Builds the geometry of trackside objects from a kind, a size or length, and a variant that
 * selects colours. sceneryPieceMesh picks one builder by kind and hands it an empty mesh, to which
 * the builder adds tubes, boxes, spheres and quads in the piece's own space. Some builders note
 * the vertex count before adding a part, so that they can then texture that part alone.
 * sceneryMesh repeats this for each item, places the result in the world and joins everything into
 * one mesh.
 */
#include "app/render/scene/scenery_model.hpp"

#include <array>
#include <cmath>

#include "app/render/scene/mesh_builder.hpp"

namespace app {

using berm::Mat4;
using berm::Vec3;
using content::SceneryItem;

namespace {

// Negative and large variants wrap onto the table: with four colours, 6 gives index 2 and -5 gives
// index 1. The result refers into the array passed in, so that array must outlive it.
template <std::size_t N> const Vec3& pick(const std::array<Vec3, N>& colours, int variant) {
    return colours[static_cast<std::size_t>(std::abs(variant)) % N];
}

void tree(MeshData& m, const SceneryItem& item) {
    const float s = item.size;
    static const std::array<Vec3, 4> leaves = {
        {{0.22f, 0.46f, 0.17f}, {0.3f, 0.52f, 0.2f}, {0.18f, 0.4f, 0.2f}, {0.46f, 0.5f, 0.16f}}};
    const Vec3 bark(0.42f, 0.3f, 0.2f);
    // The count is noted before the tube is added because projectUv is told where to start. It is
    // taken afresh before the crown, so bark and leaves each get their own scale and material.
    std::uint32_t first = m.vertexCount();
    shapes::tube(m, Vec3(0), Vec3(0, 2.6f * s, 0), 0.2f * s, 0.13f * s, 5, bark, Material::Plain,
                 false);
    shapes::projectUv(m, first, 1.0f, Material::Bark);
    // The crown: two overlapping clumps.
    first = m.vertexCount();
    const Vec3 green = pick(leaves, item.variant);
    // Centres and radii are for size 1. The scale stands to the right of the translation, so each
    // clump is stretched about its own centre and then moved into place.
    const std::array<std::pair<Vec3, float>, 2> clumps = {
        {{{0, 3.4f, 0}, 1.55f}, {{0.7f, 2.8f, 0.35f}, 1.15f}}};
    for (const auto& [at, r] : clumps)
        shapes::sphere(
            m,
            glm::scale(glm::translate(Mat4(1), at * s), Vec3(2 * r * s, 1.7f * r * s, 2 * r * s)),
            6, green);
    shapes::projectUv(m, first, 1.6f, Material::Leaves);
}

void pine(MeshData& m, const SceneryItem& item) {
    const float s = item.size;
    const Vec3 bark(0.38f, 0.27f, 0.18f);
    static const std::array<Vec3, 3> needles = {
        {{0.13f, 0.33f, 0.18f}, {0.16f, 0.38f, 0.2f}, {0.12f, 0.3f, 0.15f}}};
    std::uint32_t first = m.vertexCount();
    shapes::tube(m, Vec3(0), Vec3(0, 1.6f * s, 0), 0.16f * s, 0.12f * s, 5, bark, Material::Plain,
                 false);
    shapes::projectUv(m, first, 1.0f, Material::Bark);
    first = m.vertexCount();
    const Vec3 green = pick(needles, item.variant);
    // Three cones, one over another.
    for (int k = 0; k < 3; ++k) {
        // At size 1 the cones start at 1.2, 2.7 and 4.2 with radii 1.7, 1.25 and 0.8. Each is 2.6
        // tall, so neighbours overlap by 1.1, and the lowest hides the trunk's top at 1.6.
        const float base = (1.2f + 1.5f * static_cast<float>(k)) * s;
        const float r = (1.7f - 0.45f * static_cast<float>(k)) * s;
        shapes::tube(m, Vec3(0, base, 0), Vec3(0, base + 2.6f * s, 0), r, 0, 6, green);
    }
    shapes::projectUv(m, first, 1.4f, Material::Leaves);
}

void fence(MeshData& m, const SceneryItem& item) {
    static const std::array<Vec3, 3> paint = {
        {{0.9f, 0.9f, 0.88f}, {0.55f, 0.4f, 0.26f}, {0.22f, 0.42f, 0.28f}}};
    const Vec3 c = pick(paint, item.variant);
    const float half = item.length / 2;
    shapes::box(m, Vec3(-half, 0.55f, 0), Vec3(0.09f, 1.1f, 0.09f), c, Material::Paint);
    for (float y : {0.45f, 0.9f})
        shapes::strip(m, Vec3(-half, y, 0), Vec3(half, y, 0), 0.09f, Vec3(0, 1, 0), c);
}

void tyreWall(MeshData& m, const SceneryItem& item) {
    constexpr float kSpacing = 0.7f, kRadius = 0.34f, kHeight = 0.75f;
    // A length of 3 gives four stacks, at x = -1.15, -0.45, 0.25 and 0.95; the remainder stays
    // empty at the +X end. A length below one spacing still yields one stack.
    const int stacks = std::max(1, static_cast<int>(item.length / kSpacing));
    for (int k = 0; k < stacks; ++k) {
        const float x = -item.length / 2 + kSpacing * (static_cast<float>(k) + 0.5f);
        // Every so often a stack painted in the circuit's colours.
        const bool painted = (k + item.variant) % 4 == 0;
        const Vec3 c =
            painted ? ((k / 4) % 2 ? Vec3(0.85f, 0.15f, 0.12f) : Vec3(0.92f)) : Vec3(0.12f);
        const std::uint32_t first = m.vertexCount();
        shapes::tube(m, Vec3(x, 0, 0), Vec3(x, kHeight, 0), kRadius, kRadius, 7, c);
        // The tread's bands show the three tyres of the stack.
        for (std::size_t i = static_cast<std::size_t>(first) * MeshData::kStride;
             i + MeshData::kStride <= m.vertices.size(); i += MeshData::kStride) {
            m.vertices[i + 9] *= 2;
            // The vertex's height, at offset 1, becomes its V coordinate, from 0 at the ground to
            // 3 at the top, so the tread picture repeats once per tyre. This relies on the mesh
            // still being in its own space, before sceneryMesh places it.
            m.vertices[i + 10] = m.vertices[i + 1] / kHeight * 3;
            m.vertices[i + 11] = static_cast<float>(Material::Tread);
        }
    }
}

void banner(MeshData& m, const SceneryItem& item) {
    static const std::array<Vec3, 5> boards = {{{0.85f, 0.18f, 0.14f},
                                                {0.16f, 0.38f, 0.85f},
                                                {0.96f, 0.78f, 0.12f},
                                                {0.15f, 0.6f, 0.3f},
                                                {0.95f, 0.5f, 0.1f}}};
    const Vec3 c = pick(boards, item.variant), post(0.35f, 0.35f, 0.38f);
    const float half = item.length / 2, low = 0.5f, high = 1.5f, z = 0.03f;
    for (float x : {-half + 0.2f, half - 0.2f})
        shapes::box(m, Vec3(x, high / 2, -0.06f), Vec3(0.08f, high, 0.08f), post);
    // Read from the road in front: its right is the board's left.
    shapes::quadFacing(m, Vec3(half, low, z), Vec3(-half, low, z), Vec3(-half, high, z),
                       Vec3(half, high, z), Vec3(0, 0, 1), c, Material::Banner, {0, 1}, {1, 0});
    shapes::quadFacing(m, Vec3(-half, low, -z), Vec3(half, low, -z), Vec3(half, high, -z),
                       Vec3(-half, high, -z), Vec3(0, 0, -1), c * 0.7f, Material::Paint, {0, 0},
                       {2, 1});
}

void grandstand(MeshData& m, const SceneryItem& item) {
    constexpr int kTiers = 6;
    constexpr float kDepth = 7, kStep = 0.95f, kRise = 0.55f, kBase = 0.8f;
    static const std::array<Vec3, 3> roofs = {
        {{0.8f, 0.15f, 0.12f}, {0.15f, 0.3f, 0.7f}, {0.9f, 0.9f, 0.9f}}};
    const float half = item.length / 2;
    const Vec3 concrete(0.66f, 0.66f, 0.64f), roof = pick(roofs, item.variant);
    const float front = kDepth / 2;
    // y is the height of the current tread. After six rises of 0.55 it has gone from 0.8 to 4.1,
    // and the walls and roof after the loop are measured from that.
    float y = kBase;
    // The front wall up to the first tier.
    shapes::quadFacing(m, Vec3(-half, 0, front), Vec3(half, 0, front), Vec3(half, y, front),
                       Vec3(-half, y, front), Vec3(0, 0, 1), concrete, Material::Concrete, {0, 0},
                       {item.length / 4, y / 4});
    for (int k = 0; k < kTiers; ++k) {
        const float z0 = front - kStep * static_cast<float>(k), z1 = z0 - kStep;
        const float top = y + kRise;
        // The tread, then the spectators sitting on it, then the riser behind them.
        shapes::quadFacing(m, Vec3(-half, y, z0), Vec3(half, y, z0), Vec3(half, y, z1),
                           Vec3(-half, y, z1), Vec3(0, 1, 0), concrete, Material::Concrete, {0, 0},
                           {item.length / 4, kStep / 4});
        // Each tier shows one of the eight rows in the crowd picture: tier 2 takes V from 0.25 to
        // 0.375. The larger value goes to the lower edge because the picture has its top at V 0.
        const float row = static_cast<float>(k % 8) / 8;
        const float zc = z0 - kStep * 0.45f;
        shapes::quadFacing(m, Vec3(-half, y, zc), Vec3(half, y, zc), Vec3(half, y + 0.95f, zc),
                           Vec3(-half, y + 0.95f, zc), Vec3(0, 0, 1), Vec3(1), Material::Crowd,
                           {0, row + 0.125f}, {item.length / 4, row});
        shapes::quadFacing(m, Vec3(-half, y, z1), Vec3(half, y, z1), Vec3(half, top, z1),
                           Vec3(-half, top, z1), Vec3(0, 0, 1), concrete, Material::Concrete,
                           {0, 0}, {item.length / 4, kRise / 4});
        y = top;
    }
    const float back = front - kStep * kTiers;
    // Back and side walls.
    shapes::quadFacing(m, Vec3(half, 0, back), Vec3(-half, 0, back), Vec3(-half, y, back),
                       Vec3(half, y, back), Vec3(0, 0, -1), concrete * 0.85f, Material::Concrete,
                       {0, 0}, {item.length / 4, y / 4});
    // The side wall's sloping top runs straight from the first tread's front edge to the top of
    // the last riser. It passes through the front edge of every tread, so the ends of the steps
    // stay covered.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * half;
        shapes::quadFacing(m, Vec3(x, 0, front), Vec3(x, 0, back), Vec3(x, y, back),
                           Vec3(x, kBase, front), Vec3(side, 0, 0), concrete * 0.9f,
                           Material::Concrete, {0, 0}, {kDepth / 4, y / 4});
    }
    // The roof on its posts.
    const float roofY = y + 2.4f;
    for (float x : {-half + 0.3f, -half / 3, half / 3, half - 0.3f})
        shapes::box(m, Vec3(x, (kBase + roofY) / 2, front - 0.3f), Vec3(0.2f, roofY - kBase, 0.2f),
                    Vec3(0.85f));
    shapes::box(m, Vec3(0, y + 1.2f, back + 0.1f), Vec3(item.length, 2.4f, 0.2f), roof);
    // The extra depth of 1.4 and the shift of 0.4 make the roof reach 1.1 past the front and 0.3
    // past the back.
    shapes::box(m, Vec3(0, roofY, (front + back) / 2 + 0.4f),
                Vec3(item.length + 0.6f, 0.25f, front - back + 1.4f), roof);
}

} // namespace

MeshData sceneryPieceMesh(const SceneryItem& item) {
    MeshData m;
    switch (item.kind) {
    case content::SceneryKind::Tree:
        tree(m, item);
        break;
    case content::SceneryKind::Pine:
        pine(m, item);
        break;
    case content::SceneryKind::Fence:
        fence(m, item);
        break;
    case content::SceneryKind::TyreWall:
        tyreWall(m, item);
        break;
    case content::SceneryKind::Banner:
        banner(m, item);
        break;
    case content::SceneryKind::Grandstand:
        grandstand(m, item);
        break;
    }
    return m;
}

MeshData sceneryMesh(const std::vector<SceneryItem>& items) {
    MeshData all;
    for (const SceneryItem& item : items) {
        // The turn is applied first, about the piece's own origin, and the move second; the other
        // order would swing the piece about the world's origin.
        const Mat4 place = glm::translate(Mat4(1), item.position) *
                           glm::mat4_cast(berm::angleAxis(item.heading, Vec3(0, 1, 0)));
        all.append(sceneryPieceMesh(item), place);
    }
    return all;
}

} // namespace app
