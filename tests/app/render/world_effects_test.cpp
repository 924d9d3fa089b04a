// The window's effects, on a bike ridden on a flat ground: the rear wheel
// throws dust on dirt (and only there), a braking slide leaves skid marks, a
// hard landing throws sparks, the fireworks at the finish bring confetti, a
// paused game holds them still, and the same run gives the same effects.
#include <gtest/gtest.h>

#include "app/render/scene/world_effects.hpp"
#include "content/tracks/track_scenery.hpp"
#include "platform/runtime/effects_particles.hpp"
#include "tests/platform/kits/bike_scene.hpp"

namespace {

class EffectsScene : public ::testing::Test, public berm::testing::BikeWorld {
protected:
    // A track whose road is dirt or not; its open ground far below, so the
    // flat test ground reads as road.
    void track(bool dirt) {
        auto& s = runtime().createObject("Scenery").addComponent<content::TrackScenery>();
        s.dirt = dirt;
        s.ground = -50;
    }
    // Runs `n` frames, moving the effects on after each as the window does.
    void run(int n) {
        for (int k = 0; k < n; ++k) {
            frames(1);
            effects.update(runtime(), runtime().time().timeSinceLevelLoad());
        }
    }
    app::DrawList drawn() const {
        app::DrawList out;
        effects.collect(out);
        return out;
    }
    app::WorldEffects effects;
};

class DustScene : public EffectsScene, public ::testing::WithParamInterface<bool> {};

TEST_P(DustScene, TheRearWheelThrowsDustOnDirtOnly) {
    const bool dirt = GetParam();
    track(dirt);
    berm::testing::Bike b = addBike();
    b.hub->Vertical = 1;
    run(360);
    if (dirt)
        EXPECT_GT(effects.particleCount(), 15u);
    else
        EXPECT_EQ(effects.particleCount(), 0u);
    EXPECT_EQ(effects.markCount(), 0u) << "no marks without sliding";
}

INSTANTIATE_TEST_SUITE_P(Roads, DustScene, ::testing::Bool());

TEST_F(EffectsScene, ABrakingSlideLeavesSkidMarksThatFade) {
    track(false);
    berm::testing::Bike b = addBike();
    b.hub->Vertical = 1;
    run(600);
    ASSERT_GT(b.physics->forwardSpeed(), 8);
    b.hub->Vertical = 0;
    b.hub->rearBrakeOn = true;
    run(90);
    const std::size_t marks = effects.markCount();
    EXPECT_GT(marks, 5u);
    const app::DrawList out = drawn();
    EXPECT_FALSE(out.particles.empty());
    // Marks lie on the ground, just over it.
    for (std::size_t i = 0; i < out.particles.vertices.size(); i += app::ParticleMesh::kStride)
        EXPECT_NEAR(out.particles.vertices[i + 1], 0.015f, 0.01f);
    // Standing still nothing new is laid, and in time they are gone.
    b.hub->rearBrakeOn = false;
    run(60 * 30);
    EXPECT_EQ(effects.markCount(), 0u);
}

TEST_F(EffectsScene, AHardLandingThrowsSparks) {
    track(false);
    addBike(berm::Vec3(0, 3, 0)); // dropped from three metres
    bool sparked = false;
    for (int k = 0; k < 120 && !sparked; ++k) {
        run(1);
        sparked = !drawn().glows.empty();
    }
    EXPECT_TRUE(sparked);
}

TEST_F(EffectsScene, TheFinishFireworksBringConfettiOverThePlayer) {
    track(false);
    berm::testing::Bike b = addBike();
    b.object->setTag("Player");
    berm::GameObject& fireworks = runtime().createObject("Fireworks");
    fireworks.addComponent<berm::ParticleSystem>();
    fireworks.setActive(false);
    run(30);
    EXPECT_EQ(effects.particleCount(), 0u);
    fireworks.setActive(true);
    run(60);
    EXPECT_GT(effects.particleCount(), 100u);
    EXPECT_FALSE(drawn().glows.empty()) << "fireworks in the sky";
}

TEST_F(EffectsScene, APausedGameHoldsTheEffectsStill) {
    track(true);
    berm::testing::Bike b = addBike();
    b.hub->Vertical = 1;
    run(200);
    ASSERT_GT(effects.particleCount(), 0u);
    const app::DrawList before = drawn();
    runtime().time().setTimeScale(0);
    run(60);
    EXPECT_EQ(drawn().particles.vertices, before.particles.vertices);
}

TEST(WorldEffects, TheSameRunGivesTheSameEffects) {
    auto ride = [] {
        berm::testing::BikeWorld world;
        auto& s = world.runtime().createObject("Scenery").addComponent<content::TrackScenery>();
        s.dirt = true;
        s.ground = -50;
        berm::testing::Bike b = world.addBike();
        b.hub->Vertical = 1;
        app::WorldEffects effects;
        for (int k = 0; k < 300; ++k) {
            world.frames(1);
            effects.update(world.runtime(), world.runtime().time().timeSinceLevelLoad());
        }
        app::DrawList out;
        effects.collect(out);
        return out.particles.vertices;
    };
    const auto a = ride();
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ride());
}

} // namespace
