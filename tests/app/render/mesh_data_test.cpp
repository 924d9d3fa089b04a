// Meshes in code: appending under a transform, bounds, and a big mesh cut
// into pieces that keep every triangle.
#include <gtest/gtest.h>

#include "app/render/mesh_data.hpp"

namespace {

using berm::Vec3;

// Builds a flat road 2 wide along z from quads + 1 rows of two vertices, row k holding vertices 2k
// and 2k + 1. strip(100, 500) has 202 vertices and 200 triangles, each quad 5 long.
app::MeshData strip(int quads, float length) {
    app::MeshData m;
    for (int k = 0; k <= quads; ++k) {
        const float z = length * static_cast<float>(k) / static_cast<float>(quads);
        m.addVertex({-1, 0, z}, {0, 1, 0});
        m.addVertex({1, 0, z}, {0, 1, 0});
    }
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(quads); ++k) {
        const std::uint32_t a = k * 2;
        // Both triangles wind so that their faces point up, the same way as the normals.
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

TEST(MeshDataTest, ABigMeshIsCutIntoPiecesThatKeepEveryTriangle) {
    const app::MeshData road = strip(100, 500);
    const auto pieces = app::splitIntoCells(road, 40);
    // A road of 500 cut by 40 gives about 12.5 lengths, hence more than ten pieces.
    EXPECT_GT(pieces.size(), 10u);
    std::size_t triangles = 0;
    for (const app::MeshData& p : pieces) {
        triangles += p.indices.size() / 3;
        // Each piece has its own vertices, so its indices must be renumbered to fit them.
        for (std::uint32_t i : p.indices)
            ASSERT_LT(i, p.vertexCount());
        EXPECT_LT(app::boundsOf(p).radius, 40.0f);
    }
    EXPECT_EQ(triangles, road.indices.size() / 3);
    // A small mesh stays whole; a bad index drops its triangle only.
    EXPECT_EQ(app::splitIntoCells(strip(2, 10), 40).size(), 1u);
    app::MeshData bad = strip(100, 500);
    // Index 99999 is far beyond the 202 vertices and spoils only the first triangle, so 199 of 200
    // remain.
    bad.indices[0] = 99999;
    std::size_t kept = 0;
    for (const app::MeshData& p : app::splitIntoCells(bad, 40))
        kept += p.indices.size() / 3;
    EXPECT_EQ(kept, bad.indices.size() / 3 - 1);
}

TEST(MeshDataTest, AppendingMovesThePointsAndTurnsTheNormals) {
    app::MeshData one;
    one.addVertex({1, 0, 0}, {1, 0, 0}, Vec3(0.5f), {0.25f, 0.75f}, app::Material::Wood);
    one.indices = {0, 0, 0};
    app::MeshData out;
    // The rotation applies first: (1, 0, 0) turns to (0, 1, 0), then rises by 2 to (0, 3, 0). The
    // normal takes the turn but not the move, ending as (0, 1, 0).
    out.append(one, glm::translate(berm::Mat4(1), Vec3(0, 2, 0)) *
                        glm::rotate(berm::Mat4(1), berm::kPi / 2, Vec3(0, 0, 1)));
    ASSERT_EQ(out.vertexCount(), 1u);
    EXPECT_NEAR(out.vertices[0], 0, 1e-5f);
    EXPECT_NEAR(out.vertices[1], 3, 1e-5f);
    EXPECT_NEAR(out.vertices[4], 1, 1e-5f) << "the normal turned with the points";
    EXPECT_EQ(out.vertices[9], 0.25f);
    // The material travels as a float in the last slot checked, after the pair that starts at 9.
    EXPECT_EQ(out.vertices[11], static_cast<float>(app::Material::Wood));
    const app::MeshBounds b = app::boundsOf(out);
    EXPECT_NEAR(b.centre.y, 3, 1e-5f);
}

} // namespace
