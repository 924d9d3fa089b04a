// The scenery's models: every kind builds a whole mesh, and what it puts on
// the ground stays inside the footprint the track builder keeps off the road.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/scene/scenery_model.hpp"

namespace {

using berm::Vec2;
using berm::Vec3;

// Each item is built alone, away from the origin and at three headings, so a mesh and a footprint
// that disagree about position or rotation show up.
TEST(SceneryModelTest, EveryKindStandsInsideItsFootprint) {
    using content::SceneryKind;
    struct Case {
        SceneryKind kind;
        float length, size;
    };
    const Case cases[] = {{SceneryKind::Tree, 0, 1.3f}, {SceneryKind::Pine, 0, 1.3f},
                          {SceneryKind::Fence, 3, 1},   {SceneryKind::TyreWall, 4, 1},
                          {SceneryKind::Banner, 5, 1},  {SceneryKind::Grandstand, 24, 1}};
    for (const Case& c : cases)
        for (float heading : {0.0f, 37.0f, 200.0f}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << static_cast<int>(c.kind) << ", heading " << heading);
            content::SceneryItem item;
            item.kind = c.kind;
            item.position = Vec3(10, -1, 20);
            item.heading = heading;
            item.length = c.length;
            item.size = c.size;
            const app::MeshData m = app::sceneryMesh({item});
            ASSERT_FALSE(m.indices.empty());
            // Indices count whole vertices, not floats, so the bound is vertexCount() and not the
            // size of the vertex array.
            for (std::uint32_t i : m.indices)
                ASSERT_LT(i, m.vertexCount());
            const auto feet = content::footprintOf(item);
            for (std::size_t v = 0; v < m.vertices.size(); v += app::MeshData::kStride) {
                const Vec3 p(m.vertices[v], m.vertices[v + 1], m.vertices[v + 2]);
                // Without this an infinite height would pass the ground check and then be skipped
                // as overhead.
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                EXPECT_GE(p.y, item.position.y - 1e-3f) << "below the ground";
                // The ground is at y = -1 here, so only vertices up to y = 1.5 are held to the
                // footprint.
                if (p.y > item.position.y + 2.5f)
                    continue; // crowns and roofs may reach out overhead
                // Signed distance to the nearest circle's edge, negative inside it; with no
                // circles it stays huge and the check fails. For a radius of 1, a vertex 1.2 from
                // the centre gives 0.2 and passes, one at 1.4 gives 0.4 and fails.
                float inside = 1e9f;
                for (const content::Footprint& f : feet)
                    inside = std::min(inside, glm::distance(Vec2(p.x, p.z), f.centre) - f.radius);
                EXPECT_LT(inside, 0.35f) << "at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
}

} // namespace
