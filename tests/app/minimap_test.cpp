// The minimap's geometry: the loop's box fitted into the panel, ground points
// to panel pixels, headings to screen angles and the arrows drawn from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/minimap_fit.hpp"
#include "platform/runtime/math.hpp"

namespace {

using app::UiRect;
using berm::Vec2;
using berm::Vec3;
namespace mm = app::minimap;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct BoundsCase {
    std::string name;
    std::vector<Vec2> points;
    std::optional<mm::GroundBox> expected;
};

TEST(MinimapBounds, BoxOfTheLoopOrNoneWhenDegenerate) {
    const std::vector<BoundsCase> cases = {
        {"empty loop", {}, std::nullopt},
        {"one waypoint", {{5, 7}}, std::nullopt},
        {"waypoints on one spot", {{5, 7}, {5, 7}, {5, 7}}, std::nullopt},
        {"one finite waypoint among broken ones", {{kNaN, 1}, {3, 4}, {2, kInf}}, std::nullopt},
        {"broken waypoints are left out",
         {{kNaN, 1}, {0, 0}, {10, -20}, {kInf, 3}},
         mm::GroundBox{0, -20, 10, 0}},
        {"square loop",
         {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}},
         mm::GroundBox{-50, -50, 50, 50}},
        {"straight track along X", {{0, 3}, {40, 3}, {80, 3}}, mm::GroundBox{0, 3, 80, 3}},
        {"two waypoints", {{1, 2}, {-3, 8}}, mm::GroundBox{-3, 2, 1, 8}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = mm::boundsOf(c.points);
        ASSERT_EQ(box.has_value(), c.expected.has_value());
        if (!box)
            continue;
        EXPECT_FLOAT_EQ(box->minX, c.expected->minX);
        EXPECT_FLOAT_EQ(box->minZ, c.expected->minZ);
        EXPECT_FLOAT_EQ(box->maxX, c.expected->maxX);
        EXPECT_FLOAT_EQ(box->maxZ, c.expected->maxZ);
    }
}

struct FitCase {
    std::string name;
    mm::GroundBox box;
    UiRect panel;
    float margin;
    // Expected pixels of the west-north (minX, maxZ) and east-south (maxX, minZ) corners.
    Vec2 westNorth, eastSouth;
};

TEST(MinimapFit, KeepsTheShapeInsideTheMarginAndCentred) {
    const std::vector<FitCase> cases = {
        // 188 px of room for 100 m: 1.88 px/m, the box fills the room exactly.
        {"square into square",
         {-50, -50, 50, 50},
         {1000, 400, 220, 220},
         16,
         {1016, 416},
         {1204, 604}},
        // Wide: the width sets the scale (2 px/m), centred top to bottom.
        {"wide box", {0, 0, 100, 25}, {0, 0, 220, 220}, 10, {10, 85}, {210, 135}},
        // Tall: the depth sets the scale (1 px/m), centred left to right.
        {"tall box", {0, 0, 50, 200}, {0, 0, 220, 220}, 10, {85, 10}, {135, 210}},
        // A panel wider than high: the height limits a square box.
        {"square into wide panel", {0, 0, 10, 10}, {0, 0, 400, 100}, 0, {150, 0}, {250, 100}},
        // A flat box (a straight track) spans the width on the panel's middle line.
        {"straight track", {0, 3, 80, 3}, {0, 0, 220, 220}, 30, {30, 110}, {190, 110}},
        // A margin below zero counts as none.
        {"negative margin", {0, 0, 10, 10}, {0, 0, 100, 100}, -5, {0, 0}, {100, 100}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = mm::fitBox(c.box, c.panel, c.margin);
        ASSERT_TRUE(fit.has_value());
        const Vec2 wn = mm::toPanel(*fit, c.box.minX, c.box.maxZ);
        const Vec2 es = mm::toPanel(*fit, c.box.maxX, c.box.minZ);
        EXPECT_NEAR(wn.x, c.westNorth.x, 1e-3f);
        EXPECT_NEAR(wn.y, c.westNorth.y, 1e-3f);
        EXPECT_NEAR(es.x, c.eastSouth.x, 1e-3f);
        EXPECT_NEAR(es.y, c.eastSouth.y, 1e-3f);
        // North is up, east is right.
        EXPECT_LE(wn.x, es.x);
        EXPECT_LE(wn.y, es.y);
        // The same scale on both axes: the track keeps its shape.
        EXPECT_NEAR(es.x - wn.x, c.box.width() * fit->scale, 1e-3f);
        EXPECT_NEAR(es.y - wn.y, c.box.depth() * fit->scale, 1e-3f);
        // Inside the panel less its margin.
        const float m = std::max(0.f, c.margin);
        EXPECT_GE(wn.x, c.panel.x + m - 1e-3f);
        EXPECT_GE(wn.y, c.panel.y + m - 1e-3f);
        EXPECT_LE(es.x, c.panel.x + c.panel.w - m + 1e-3f);
        EXPECT_LE(es.y, c.panel.y + c.panel.h - m + 1e-3f);
        // The box's centre is the panel's centre.
        const Vec2 mid =
            mm::toPanel(*fit, (c.box.minX + c.box.maxX) / 2, (c.box.minZ + c.box.maxZ) / 2);
        EXPECT_NEAR(mid.x, c.panel.x + c.panel.w / 2, 1e-3f);
        EXPECT_NEAR(mid.y, c.panel.y + c.panel.h / 2, 1e-3f);
    }
}

TEST(MinimapFit, NoFitWithoutRoomOrExtent) {
    const mm::GroundBox square{0, 0, 10, 10};
    struct Case {
        std::string name;
        mm::GroundBox box;
        UiRect panel;
        float margin;
    };
    const std::vector<Case> cases = {
        {"margin eats the panel", square, {0, 0, 40, 40}, 20},
        {"panel without area", square, {0, 0, 0, 0}, 0},
        {"panel with a broken size", square, {0, 0, kNaN, 100}, 0},
        {"box on one spot", {4, 4, 4, 4}, {0, 0, 220, 220}, 10},
        {"inverted box", {10, 0, 0, 10}, {0, 0, 220, 220}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mm::fitBox(c.box, c.panel, c.margin).has_value());
    }
}

TEST(MinimapFit, RidersOffTheMapStayOnItsEdge) {
    const auto fit = mm::fitBox({0, 0, 100, 100}, {0, 0, 200, 200}, 0);
    ASSERT_TRUE(fit.has_value());
    struct Case {
        Vec2 ground, expected;
    };
    const std::vector<Case> cases = {
        {{50, 50}, {100, 100}},   // inside: unchanged
        {{-500, 50}, {5, 100}},   // far west
        {{50, -500}, {100, 195}}, // far south
        {{900, 900}, {195, 5}},   // far north-east
    };
    for (const Case& c : cases) {
        const Vec2 p = mm::clampToPanel(*fit, mm::toPanel(*fit, c.ground.x, c.ground.y), 5);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.ground.x << "," << c.ground.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.ground.x << "," << c.ground.y;
    }
}

TEST(MinimapHeading, ScreenAngleFollowsTheRidersHeading) {
    struct Case {
        std::string name;
        Vec3 forward;
        float expected; // radians clockwise from up
    };
    const float pi = berm::kPi;
    const std::vector<Case> cases = {
        {"north", {0, 0, 1}, 0},
        {"east", {1, 0, 0}, pi / 2},
        {"west", {-1, 0, 0}, -pi / 2},
        {"north-east", {1, 0, 1}, pi / 4},
        {"climbing north", {0, 0.8f, 0.6f}, 0},
        {"straight up: no heading", {0, 1, 0}, 0},
        {"broken direction", {kNaN, 0, 1}, 0},
        {"the runtime's yaw of 90 degrees", berm::Euler(0, 90, 0) * berm::kForward, pi / 2},
        {"the runtime's yaw of 30 degrees, pitched", berm::Euler(-20, 30, 0) * berm::kForward,
         pi / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mm::screenAngle(c.forward), c.expected, 1e-4f);
    }
    // Facing south is half a turn either way.
    EXPECT_NEAR(std::abs(mm::screenAngle({0, 0, -1})), pi, 1e-4f);
}

TEST(MinimapHeading, ArrowPointsWhereTheRiderFaces) {
    struct Case {
        std::string name;
        float angle;
        Vec2 tipDirection; // on screen, y down
    };
    const std::vector<Case> cases = {
        {"north is up", 0, {0, -1}},
        {"east is right", berm::kPi / 2, {1, 0}},
        {"south is down", berm::kPi, {0, 1}},
        {"west is left", -berm::kPi / 2, {-1, 0}},
    };
    const Vec2 at{100, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = mm::arrowPoints(at, c.angle, 20);
        EXPECT_NEAR(p[0].x, at.x + c.tipDirection.x * 10, 1e-3f);
        EXPECT_NEAR(p[0].y, at.y + c.tipDirection.y * 10, 1e-3f);
        // The wings are behind the centre, mirrored across the arrow's line.
        for (int w : {1, 3})
            EXPECT_LT(glm::dot(p[w] - at, c.tipDirection), 0.f);
        EXPECT_NEAR(glm::length(p[1] - at), glm::length(p[3] - at), 1e-3f);
        // The notch sits on the line between tip and tail.
        EXPECT_NEAR(glm::dot(p[2] - at, Vec2{-c.tipDirection.y, c.tipDirection.x}), 0, 1e-3f);
    }
}

} // namespace
