// The race HUD's speedometer: the player's bike speed in whole km/h, standing
// at the grid, rising as the bike is ridden and back to nothing once it stops.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/kits/bike_physics.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using content_test::GameRig;

float speedOf(GameRig& g) {
    const berm::GameObject* bike = g.player();
    const auto* physics = bike ? bike->getComponent<berm::BikePhysics>() : nullptr;
    return physics ? physics->bikeSpeed : -1;
}

std::string shownSpeed(float kmh) {
    return fmt::format("{} km/h", static_cast<int>(std::abs(kmh)));
}

TEST(RaceHud, SpeedTextFollowsThePlayersBike) {
    GameRig g;
    ASSERT_TRUE(g.waitScene("Splash", 15));
    ASSERT_TRUE(g.rt.loadSceneNow("Race"));
    g.run.frames(1);
    ASSERT_TRUE(g.shown("SpeedText"));
    EXPECT_EQ(g.text("SpeedText"), "0 km/h");

    ASSERT_TRUE(g.click("StartButton"));
    g.run.seconds(0.5);
    g.startAutopilot();
    float fastest = 0;
    ASSERT_TRUE(g.rideUntil(
        [&] {
            fastest = std::max(fastest, speedOf(g));
            return fastest > 15;
        },
        20))
        << "the bike never got going";
    EXPECT_TRUE(g.shown("SpeedText"));
    g.run.frames(1);
    EXPECT_EQ(g.text("SpeedText"), shownSpeed(speedOf(g)));
    EXPECT_NE(g.text("SpeedText"), "0 km/h");

    // Brakes on: the speedometer falls back to zero with the bike.
    g.rt.input().setAxis("Horizontal", 0);
    g.rt.input().setAxis("Vertical", -1);
    ASSERT_TRUE(g.run.until([&] { return std::abs(speedOf(g)) < 0.5f; }, 20));
    g.rt.input().setAxis("Vertical", 0);
    g.run.frames(1);
    EXPECT_EQ(g.text("SpeedText"), "0 km/h");
}

} // namespace
