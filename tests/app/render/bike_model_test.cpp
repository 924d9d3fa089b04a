// The bicycles' models: every garage bike builds its own frame, front end,
// crank set and wheels, whole and between its wheels, and the drawing turns
// the cranks, wheels and bars with the bike.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/render/scene/bicycle_view.hpp"
#include "app/render/scene/bike_model.hpp"
#include "app/render/scene/motorbike_model.hpp"
#include "content/riders/bikes.hpp"

namespace {

using berm::Vec3;

// Every index names a vertex, every number is finite; the bounds of the mesh.
void expectWhole(const app::MeshData& m, Vec3& lo, Vec3& hi) {
    // A failed ASSERT returns from this helper only: the test is marked as failed, but the caller
    // carries on with whatever lo and hi then hold.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.vertices.size() % app::MeshData::kStride, 0u);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertexCount());
    // The bounds start inside out, so the first vertex replaces both and an untouched corner
    // cannot widen the box.
    lo = Vec3(1e9f);
    hi = Vec3(-1e9f);
    for (std::size_t i = 0; i < m.vertices.size(); i += app::MeshData::kStride) {
        for (std::size_t k = 0; k < app::MeshData::kStride; ++k)
            ASSERT_TRUE(std::isfinite(m.vertices[i + k]));
        // Within a vertex, floats 0 to 2 are the position and 3 to 5 the normal, which must have
        // unit length.
        const Vec3 p(m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        const Vec3 n(m.vertices[i + 3], m.vertices[i + 4], m.vertices[i + 5]);
        EXPECT_NEAR(glm::length(n), 1, 1e-3f);
    }
}

TEST(BikeModelTest, EveryGarageBikeBuildsItsOwnWholeModel) {
    const auto& bikes = content::bikeList();
    // Vertex counts stand in for shapes: two frames with different counts cannot be the same mesh,
    // while equal counts prove nothing. That is why the check after the loop asks for more than
    // one count and not for one per bike.
    std::set<std::size_t> frameSizes;
    for (std::size_t b = 0; b < bikes.size(); ++b) {
        SCOPED_TRACE(bikes[b].name);
        const content::BikeLook& look = content::bikeLook(static_cast<int>(b));
        const float wheelbase = bikes[b].tuning.wheelbase, radius = 0.3f;
        const app::BikeGeometry g = app::bikeGeometry(look, wheelbase, radius);
        Vec3 lo, hi;
        const app::MeshData frame = app::bikeFrameMesh(g, look);
        expectWhole(frame, lo, hi);
        // The frame spans the axles and stays off the ground and under the bars.
        EXPECT_LT(lo.z, 0.02f);
        // Lengths run along z from the rear axle near 0 to the front axle near the wheelbase.
        // Heights are measured from the axles, so the ground lies at -radius, here -0.3.
        EXPECT_GT(hi.z, wheelbase - 0.3f);
        EXPECT_GT(lo.y, -radius);
        EXPECT_LT(hi.y, g.gripRight.y);
        EXPECT_LT(std::abs(lo.x), 0.2f);
        frameSizes.insert(frame.vertexCount());
        expectWhole(app::bikeFrontMesh(g, look), lo, hi);
        // gripRight is the middle of the grip, so the widest point of the front end lies half a
        // grip length further out.
        EXPECT_NEAR(hi.x, g.gripRight.x + g.gripLength / 2, 0.005f) << "the grips' ends";
        expectWhole(app::bikeCrankMesh(g, look), lo, hi);
        // The crank set is modelled around its own axle with an arm pointing straight down, so its
        // lowest point is one crank length below zero.
        EXPECT_NEAR(lo.y, -g.crankLength, 0.01f) << "the crank's length";
        expectWhole(app::bikePedalMesh(look), lo, hi);
        const app::MeshData wheel = app::bikeWheelMesh(radius, look);
        expectWhole(wheel, lo, hi);
        EXPECT_NEAR(hi.y, radius, 0.005f) << "the tyre's tread is the wheel's radius";
        EXPECT_NEAR(lo.z, -radius, 0.005f);
        expectWhole(app::bikePlateMesh(g, content::playerLook()), lo, hi);
    }
    EXPECT_GT(frameSizes.size(), 1u) << "the garage's frames are not all one shape";
}

// The model matrix of the `k`-th item a bicycle draws (the frame first).
berm::Mat4 itemMatrix(const app::BicycleView& view, std::size_t k) {
    // Each call draws with a fresh cache and list, so two matrices differ only through their
    // views. An index past the end gives a zero matrix on both sides, which makes the check for a
    // moved item fail instead of reading out of bounds.
    app::ArtCache art;
    app::DrawList out;
    app::addBicycle(out, art, view);
    return k < out.opaque.size() ? out.opaque[k].model : berm::Mat4(0);
}

TEST(BikeModelTest, TheCranksWheelsAndBarsTurnWithTheBike) {
    app::BicycleView view;
    view.look = content::bikeLook(0);
    view.lookKey = "garage0";
    // Items in order: frame, front end, plate, crank, two pedals, rear wheel, front wheel.
    struct Change {
        const char* what;
        void (*apply)(app::BicycleView&);
        // These are indices into the drawn items: one that must move with the change and one that
        // must stay exactly where it was.
        std::size_t moved, still;
    };
    // Each row changes a single input. The two spin rows swap their indices, 6 and 7, which proves
    // that each wheel turns without the other.
    const Change changes[] = {
        {"crank", [](app::BicycleView& v) { v.pose.crank = 90; }, 3, 0},
        {"rear spin", [](app::BicycleView& v) { v.rearSpin = 45; }, 6, 7},
        {"front spin", [](app::BicycleView& v) { v.frontSpin = 45; }, 7, 6},
        {"steer", [](app::BicycleView& v) { v.pose.steer = 20; }, 1, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The change is made on a copy, so every row starts from the same untouched bike.
        app::BicycleView turned = view;
        c.apply(turned);
        EXPECT_NE(itemMatrix(view, c.moved), itemMatrix(turned, c.moved));
        EXPECT_EQ(itemMatrix(view, c.still), itemMatrix(turned, c.still));
    }
    // The pedals move with the crank but stay level.
    app::BicycleView cranked = view;
    cranked.pose.crank = 120;
    // Item 4 is the first pedal. Matrices are indexed by column, so [1][1] is the height part of
    // the pedal's up axis and [3] its position. A level pedal keeps the first while the second
    // changes; one fixed rigidly to the crank would have its up axis tipped by 120 degrees,
    // turning a 1 into cos 120 = -0.5.
    const berm::Mat4 pedal = itemMatrix(cranked, 4);
    EXPECT_NEAR(pedal[1][1], itemMatrix(view, 4)[1][1], 1e-5f);
    EXPECT_NE(pedal[3], itemMatrix(view, 4)[3]);
}

TEST(BikeModelTest, TheSameLookIsBuiltOnceAndACrashedRiderLiesBesideTheBike) {
    // One cache serves all three drawings here, unlike in itemMatrix, because reuse between
    // drawings is what is tested.
    app::ArtCache art;
    app::BicycleView view;
    view.lookKey = "plain";
    app::DrawList first, second;
    app::addBicycle(first, art, view);
    // The count is taken after the first drawing, so any model built by the second would show as
    // growth.
    const std::size_t models = art.size();
    app::addBicycle(second, art, view);
    EXPECT_EQ(art.size(), models);
    // This has to stop the test on a mismatch, since the loop indexes both lists by the length of
    // the first.
    ASSERT_EQ(first.opaque.size(), second.opaque.size());
    for (std::size_t k = 0; k < first.opaque.size(); ++k)
        EXPECT_EQ(first.opaque[k].mesh, second.opaque[k].mesh);

    view.crashed = true;
    view.riding = false;
    app::DrawList crashed;
    app::addBicycle(crashed, art, view);
    // Without at least one item beyond the bike's eight, the loop below would check nothing and
    // pass.
    ASSERT_GT(crashed.opaque.size(), 8u);
    // The rider's items follow the bike's eight; they lie low, off to the side.
    for (std::size_t k = 8; k < crashed.opaque.size(); ++k) {
        // Column 3 of a model matrix is the item's position, and its y is the height being
        // checked.
        const berm::Vec4 at = crashed.opaque[k].model[3];
        EXPECT_LT(at.y, 0.6f);
    }
}

} // namespace

namespace {

TEST(MotorbikeModelTest, TheMotorbikeHasItsOwnWholeModelAndItsRiderHoldsTheBars) {
    Vec3 lo, hi;
    expectWhole(app::motorbikeBodyMesh(), lo, hi);
    // Length is measured along z, as on the bicycles; the tyre's width further down is measured
    // along x.
    EXPECT_GT(hi.z - lo.z, 1.2f) << "longer than a bicycle's frame";
    expectWhole(app::motorbikeBarsMesh(), lo, hi);
    const app::MeshData wheel = app::motorbikeWheelMesh(0.32f);
    expectWhole(wheel, lo, hi);
    EXPECT_NEAR(hi.y, 0.32f, 0.01f);
    EXPECT_GT(hi.x - lo.x, 0.12f) << "a fat tyre";
    // A default body supplies the limb lengths that the pose has to keep at every steering angle.
    const app::RiderBody body;
    for (float steer : {-20.0f, 0.0f, 20.0f}) {
        const app::RiderPose p = app::motorbikeRiderPose(steer);
        for (int s : {0, 1}) {
            EXPECT_NEAR(glm::distance(p.shoulders[s], p.elbows[s]), body.upperArm, 1e-3f);
            EXPECT_NEAR(glm::distance(p.hips[s], p.knees[s]), body.thigh, 1e-3f);
        }
        // Side 0 is the right and 1 the left, with x growing to the right. The order must hold
        // with the bars turned 20 degrees either way.
        EXPECT_GT(p.hands[0].x, p.hands[1].x) << "the right hand on the right grip";
    }
}

} // namespace
