// Keyboard steering: the host's ramp on its own, and a rig that rides each of
// the garage's bikes at a sprint down a straight and plays a player's taps on
// the steering key through the ramp, the key mapping and the bicycle kit.
//
// The band a tap must turn the bike by, at a sprint (about 11 m/s):
//   0.1 s tap: 0.2 to 2 degrees    0.2 s tap: 1 to 4.5 degrees
//   0.5 s tap: 5 to 16 degrees
// (Before the ramp and the speed-bound lock the three gave about 4, 7.5 and 17.)
// A quick tap corrects the line by a few degrees; only a held key takes a bend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/window/input_feed_steering.hpp"
#include "bike/keyboard_controls.hpp"
#include "content/riders/bikes.hpp"
#include "tests/platform/kits/bike_scene.hpp"

namespace {

using app::KeySteering;

constexpr float kFrame = 1.0f / 60;

// ---------------- the ramp ----------------

int framesIn(float seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

struct RampCase {
    const char* name;
    const char* key; // held from the start
    int heldFrames;
    int releasedFrames; // then let go for this long
    float want;
};

class KeySteeringRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(KeySteeringRamp, EasesInAndOut) {
    const RampCase& c = GetParam();
    KeySteering s;
    s.key(c.key, true);
    for (int f = 0; f < c.heldFrames; ++f)
        s.update(kFrame);
    s.key(c.key, false);
    for (int f = 0; f < c.releasedFrames; ++f)
        s.update(kFrame);
    EXPECT_NEAR(s.value(), c.want, 1e-3f);
}

// At 60 frames a second the ramp moves 1/15 a frame out and 2/15 back in.
INSTANTIATE_TEST_SUITE_P(Keys, KeySteeringRamp,
                         ::testing::Values(RampCase{"afterThreeFrames", "right", 3, 0, 0.2f},
                                           RampCase{"fullAfterAQuarterSecond", "d", 15, 0, 1},
                                           RampCase{"staysFull", "right", 120, 0, 1},
                                           RampCase{"leftGoesNegative", "a", 6, 0, -0.4f},
                                           RampCase{"backQuickly", "left", 60, 3, -0.6f},
                                           RampCase{"centredAfterAnEighth", "right", 60, 8, 0},
                                           RampCase{"aTenthOfASecondTap", "right", 6, 0, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeySteering, TheOtherWayGoesThroughTheCentreQuicklyAndBothKeysCancel) {
    KeySteering s;
    s.key("right", true);
    for (int f = 0; f < 30; ++f)
        s.update(kFrame);
    s.key("left", true);
    s.key("right", false);
    // Back to the centre at the quick rate, then out the other way at the gentle one.
    for (int f = 0; f < 8; ++f)
        s.update(kFrame);
    EXPECT_NEAR(s.value(), 0, 1e-3f);
    for (int f = 0; f < 4; ++f)
        s.update(kFrame);
    EXPECT_NEAR(s.value(), -4 * kFrame * KeySteering::kRampIn, 1e-3f);
    s.key("right", true);
    for (int f = 0; f < 30; ++f)
        s.update(kFrame);
    EXPECT_EQ(s.value(), 0);
    EXPECT_FALSE(s.active());
}

TEST(KeySteering, FeedsTheAxisOnlyWhileSteeringAndIgnoresOtherKeys) {
    berm::Input in;
    KeySteering s;
    s.key("w", true);
    s.key("space", true);
    s.update(kFrame);
    s.feed(in);
    in.keyDown("left");
    in.latch();
    EXPECT_EQ(in.GetAxis("Horizontal"), -1) << "idle: the runtime reads the keys itself";
    s.key("right", true);
    s.update(0.1f);
    s.feed(in);
    in.latch();
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.4f, 1e-4f);
    s.update(-1); // a clock that went back changes nothing
    s.update(std::nanf(""));
    EXPECT_NEAR(s.value(), 0.4f, 1e-4f);
    s.releaseAll();
    EXPECT_FALSE(s.active());
    s.feed(in);
    in.keyUp("left");
    in.latch();
    EXPECT_EQ(in.GetAxis("Horizontal"), 0) << "the axis it set is cleared once";
    // Idle, it leaves an axis someone else sets alone (the screenshot autopilot).
    in.setAxis("Horizontal", 0.7f);
    s.update(kFrame);
    s.feed(in);
    in.latch();
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.7f, 1e-6f);
}

// ---------------- taps at a sprint ----------------

// One of the garage's bikes on a long flat straight, ridden from the keys as on
// the desktop: the host's ramp feeds the axis, the key mapping fills the hub.
class TapRig : public berm::testing::BikeWorld {
public:
    explicit TapRig(const content::BikeSpec& spec) {
        berm::Runtime& rt = runtime();
        berm::GameObject& bike = content::buildBike(rt, spec, spec.name, berm::Vec3(0), 0);
        physics = bike.getComponent<berm::BikePhysics>();
        berm::GameObject& scenario = rt.createObject("gameScenario");
        auto& hub = scenario.addComponent<berm::RiderInputHub>();
        hub.currentBicycle = physics->ref<berm::BikePhysics>();
        scenario.addComponent<keyboardControls>().mobileControls = false;
    }

    void frame() {
        steering.update(kFrame);
        steering.feed(runtime().input());
        frames(1);
    }
    void ride(float seconds) {
        for (int f = framesIn(seconds); f > 0; --f)
            frame();
    }
    void key(const char* name, bool down) {
        down ? runtime().input().keyDown(name) : runtime().input().keyUp(name);
        steering.key(name, down);
    }
    float yaw() const {
        const berm::Vec3 f = physics->transform().forward();
        return std::atan2(f.x, f.z) * berm::kRad2Deg;
    }

    berm::BikePhysics* physics = nullptr;
    KeySteering steering;
};

struct TapCase {
    float seconds;
    float least, most; // degrees of heading change
};

constexpr TapCase kTaps[] = {{0.1f, 0.2f, 2}, {0.2f, 1, 4.5f}, {0.5f, 5, 16}};

TEST(SteeringTaps, ATapAtASprintTurnsTheBikeByAFewDegreesOnEveryBike) {
    for (const content::BikeSpec& spec : content::bikeList()) {
        for (const TapCase& tap : kTaps) {
            for (const char* side : {"right", "left"}) {
                SCOPED_TRACE(spec.name + " " + side + " tap of " + std::to_string(tap.seconds));
                TapRig rig(spec);
                rig.key("up", true);
                rig.key("2", true);
                rig.ride(20);
                const float speed = rig.physics->forwardSpeed();
                ASSERT_GT(speed, 9.5f) << "at a sprint";
                const float before = rig.yaw();
                rig.key(side, true);
                rig.ride(tap.seconds);
                rig.key(side, false);
                rig.ride(1.5f);
                const float turned = rig.yaw() - before;
                const float sign = side[0] == 'r' ? 1.0f : -1.0f;
                EXPECT_GE(turned * sign, tap.least);
                EXPECT_LE(turned * sign, tap.most);
                // The new heading holds: the bike neither swings back nor wanders on.
                const float settled = rig.yaw();
                rig.ride(1);
                EXPECT_NEAR(rig.yaw(), settled, 0.3f);
                EXPECT_GT(glm::dot(rig.physics->transform().up(), berm::kUp), 0.99f);
                EXPECT_GT(rig.physics->forwardSpeed(), speed - 1) << "a tap costs no speed";
            }
        }
    }
}

TEST(SteeringTaps, AHeldKeyStillTakesTheTightestCornerAtRidingSpeed) {
    // The street course's tightest corner has a radius of about 6.3 m: taken
    // at a steady 5 m/s with the key held.
    TapRig rig(content::bikeList().front());
    rig.key("up", true);
    rig.ride(2.5f);
    rig.key("up", false);
    rig.key("right", true);
    rig.ride(1);
    const float speed = rig.physics->forwardSpeed();
    ASSERT_GT(speed, 4.5f);
    const float before = rig.yaw();
    rig.ride(0.25f);
    const float rate = std::remainder(rig.yaw() - before, 360.0f) * berm::kDeg2Rad / 0.25f;
    ASSERT_GT(rate, 0);
    EXPECT_LT(speed / rate, 5.5f) << "turning radius at " << speed << " m/s";
}

} // namespace
