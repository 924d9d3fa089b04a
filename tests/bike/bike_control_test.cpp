// The motorbike controller riding on the physics world: a flat test track,
// the suspension and surface effects, the airborne pull-down and crash mode.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bike_control_scene.hpp"
#include "platform/kits/skid_marks.hpp"

using namespace berm;
using bike_test::BikeScene;
using bike_test::Motorbike;

namespace {

float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

class BikeOnTrack : public ::testing::Test {
protected:
    BikeOnTrack() : scene(true) { scene.makeGround(); }

    Motorbike rider(float multiplier = 3) {
        return scene.makeMotorbike({0, 0.45f, 0}, [&](VKT_BikeControl& b) {
            b.activeControl = true;
            b.speedmultiplayer = multiplier;
        });
    }

    BikeScene scene;
};

} // namespace

TEST_F(BikeOnTrack, FullThrottleReachesThirdGearOnAStraightLine) {
    Motorbike m = rider();
    VKT_BikeControl& b = *m.control;
    scene.run.seconds(1);
    EXPECT_EQ(b.currentGear, 0);
    EXPECT_TRUE(b.grounded);

    scene.runtime.input().setAxis("Vertical", 1);
    int highest = 0;
    bool reached = scene.run.until(
        [&] {
            highest = std::max(highest, b.currentGear);
            return b.currentGear >= 3;
        },
        40);
    ASSERT_TRUE(reached) << "gear " << b.currentGear << " speed " << b.speed << " rpm "
                         << b.motorRPM;
    EXPECT_EQ(highest, 3); // one gear at a time
    Transform& t = m.root->transform();
    EXPECT_GT(t.position().z, 10);
    EXPECT_LT(std::fabs(t.position().x), 0.5f);
    EXPECT_LT(std::fabs(yawOf(t)), 2.0f);
    EXPECT_LT(std::fabs(deltaAngle(0, t.eulerAngles().z)), 1.0f); // upright
    EXPECT_GT(b.speed, 10);
    EXPECT_LE(b.motorRPM, 5500);
    EXPECT_GE(m.switchGear->playCount(), 3);

    // Keep riding: the line still holds, and the speed stays under the limiter.
    scene.run.seconds(5);
    EXPECT_LT(std::fabs(t.position().x), 1.0f);
    EXPECT_LT(std::fabs(yawOf(t)), 3.0f);
    EXPECT_LT(b.speed, 221);
    EXPECT_TRUE(b.grounded);
}

TEST_F(BikeOnTrack, WheelsSitOnTheSuspensionAndThrowSurfaceEffects) {
    Motorbike m = rider();
    VKT_BikeControl& b = *m.control;
    // A skid-mark kit on the rear collider's object is switched with the contact.
    auto& marks = b.wheelComponent(1).collider->gameObject().addComponent<SkidMarks>();
    scene.run.seconds(1.5);
    for (int i = 0; i < 2; ++i) {
        const auto& w = b.wheelComponent(i);
        ASSERT_TRUE(w.collider->isGrounded()) << i;
        float y = w.axle->localPosition().y;
        EXPECT_GE(y, w.startPos.y - 0.2f) << i;
        EXPECT_LE(y, w.startPos.y + 0.2f) << i;
        // The visible wheel touches the ground: its centre one radius above the hit.
        WheelHit hit;
        ASSERT_TRUE(w.collider->GetGroundHit(hit));
        float gap = glm::dot(w.wheel->position() - hit.point, m.root->transform().up()) - 0.3f;
        EXPECT_NEAR(gap, 0, 0.02f) << i;
        GameObject* effect = b.wheelParticle(i);
        ASSERT_NE(effect, nullptr) << i;
        EXPECT_EQ(effect->name(), "WheelParticle");
        EXPECT_EQ(effect->transform().parent(), &m.root->transform());
        EXPECT_NE(effect->getComponent<AudioSource>(), nullptr);
    }
    EXPECT_TRUE(marks.enabled());
    EXPECT_TRUE(b.grounded);
    EXPECT_FLOAT_EQ(m.body->angularDrag(), 4.5f);
    // At rest on the street: no dust.
    EXPECT_FALSE(b.wheelParticle(1)->getComponent<ParticleSystem>()->isEmitting());

    scene.runtime.input().setAxis("Vertical", 1);
    ASSERT_TRUE(scene.run.until([&] { return b.speed > 8; }, 20));
    scene.run.frames(3);
    auto* dust = b.wheelParticle(1)->getComponent<ParticleSystem>();
    auto* sound = b.wheelParticle(1)->getComponent<AudioSource>();
    EXPECT_TRUE(dust->isEmitting());
    EXPECT_EQ(dust->main.startColor, (Color{0.5f, 0.4f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(sound->volume(), 0.5f);
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(sound->clip);
    EXPECT_EQ(sound->clip->name, "gravel");

    // The hand brake at speed swaps to the skid sound.
    scene.runtime.input().setButton("Jump", true);
    scene.run.frames(3);
    EXPECT_EQ(sound->clip->name, "skid");
}

TEST_F(BikeOnTrack, InTheAirTheAxlesHangAndTheBikeIsPulledDown) {
    Motorbike m = scene.makeMotorbike({0, 1.2f, 0}); // 0.7 m above wheel contact
    VKT_BikeControl& b = *m.control;
    scene.step(1);
    float v0 = m.body->velocity().y;
    scene.step(4);
    float accel = (m.body->velocity().y - v0) / (4 * Time::kFixedDeltaTime);
    // Gravity plus 10000 N for each airborne wheel on 250 kg.
    EXPECT_NEAR(accel, -9.81f - 20000.0f / 250, 1.0f);
    EXPECT_FALSE(b.grounded);
    EXPECT_FLOAT_EQ(m.body->angularDrag(), 1);
    EXPECT_EQ(m.body->centerOfMass(), Vec3(0, -0.2f, 0)); // moved down while airborne
    for (int i = 0; i < 2; ++i) {
        const auto& w = b.wheelComponent(i);
        EXPECT_FLOAT_EQ(w.axle->localPosition().y, w.startPos.y - 0.2f) << i;
    }
}

TEST_F(BikeOnTrack, CrashModeHandsOverToTheWheelsOwnCollidersAndPlaysTheCrash) {
    Motorbike m = rider();
    VKT_BikeControl& b = *m.control;
    SphereCollider* visible[2];
    for (int i = 0; i < 2; ++i) {
        visible[i] = &b.wheelComponent(i).wheel->gameObject().addComponent<SphereCollider>();
        visible[i]->radius = 0.3f;
    }
    scene.run.seconds(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(visible[i]->enabled()) << i;
        EXPECT_TRUE(b.wheelComponent(i).collider->enabled()) << i;
    }
    EXPECT_EQ(m.body->constraints(), RigidbodyConstraints::FreezeRotationZ);
    int crashes = m.lowCrash->playCount();

    b.crash = true;
    scene.run.seconds(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(visible[i]->enabled()) << i;
        EXPECT_FALSE(b.wheelComponent(i).collider->enabled()) << i;
    }
    EXPECT_EQ(m.body->constraints(), RigidbodyConstraints::None);
    // The step sets the centre of mass to the origin; with both wheel colliders
    // off, the airborne rule then moves it to (0, -0.2, 0) and pulls the bike down.
    EXPECT_EQ(m.body->centerOfMass(), Vec3(0, -0.2f, 0));
    EXPECT_FALSE(b.grounded);
    EXPECT_EQ(b.wheelieAngle(), 0);
    EXPECT_LT(angleBetween(m.mainBody->localRotation(), identityRotation()), 1e-3f);
    // Dropped onto its own wheels: the landing plays the crash sound.
    EXPECT_GT(m.lowCrash->playCount(), crashes);
}
