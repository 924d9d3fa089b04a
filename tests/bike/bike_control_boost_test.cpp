// The motorbike's boost cycle, wheelie, lean, steering lock, touch input, rear
// slip and brake lights. Speed is held by the body's velocity in a scene
// without the physics world.
#include <cmath>

#include <gtest/gtest.h>

#include "bike_control_scene.hpp"

using namespace berm;
using bike_test::BikeScene;
using bike_test::kSpeedScale;
using bike_test::Motorbike;

namespace {

// A manual bike in third gear under touch control, rolling at `speed`.
struct BoostRig {
    explicit BoostRig(float speed = 67.5f, int gear = 3) : scene(false) {
        m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) {
            b.bikeSetting.automaticGear = false;
            b.activeControl = true;
            b.controlMode = ControlMode::touch;
        });
        // A manual bike starts in neutral, which gives no drive, so the gear is put in by hand
        // once makeMotorbike has returned.
        bike().NeutralGear = false;
        bike().currentGear = gear;
        bike().accelFwd = 1;
        // Converts display speed back to metres per second: the default 67.5 / 2.7 is 25 m/s along
        // z.
        m.body->setVelocity({0, 0, speed / kSpeedScale});
    }
    VKT_BikeControl& bike() { return *m.control; }
    // m only points at objects made in this scene's runtime, so its pointers are good for as long
    // as the rig lives.
    BikeScene scene;
    Motorbike m;
};

} // namespace

TEST(BikeBoost, DrainsInFiveSecondsRefillsAtTenPerSecondAndReArmsAboveTwenty) {
    BoostRig rig;
    VKT_BikeControl& b = rig.bike();
    rig.scene.step();
    EXPECT_TRUE(b.boostArmed());
    EXPECT_FALSE(b.boosting());

    b.shift = true;
    int steps = 0;
    // A full bar of 100 loses 0.4 a step, so about 250 steps of 0.02 s empty it. The cap of 1000
    // ends the loop if the bar never drains.
    while (b.powerShift > 0 && steps < 1000) {
        rig.scene.step();
        ++steps;
        // The step that empties the bar is left out, because the boost may already end within it.
        if (b.powerShift > 0) {
            EXPECT_TRUE(b.boosting());
            EXPECT_EQ(b.curTorque, 150);
        }
    }
    // 20 per second on the two wheel passes of each step.
    EXPECT_NEAR(steps * Time::kFixedDeltaTime, 5.0f, 0.03f);
    EXPECT_TRUE(rig.m.nitro->isPlaying());
    EXPECT_GT(rig.m.shift1->emission.rateOverTime, 30);

    // Empty: the boost ends although the button is still held.
    rig.scene.step(2);
    EXPECT_FALSE(b.boostArmed());
    EXPECT_FALSE(b.boosting());
    EXPECT_EQ(b.curTorque, 120);
    float level = b.powerShift;
    rig.scene.step(50);
    // 50 steps are one second of refill. The bar is then near 10, still under the mark of 20, so
    // the held button must not boost yet.
    EXPECT_NEAR(b.powerShift - level, 10, 0.01f);
    EXPECT_FALSE(b.boostArmed());

    // Armed again once above 20, and the held button boosts at once.
    int refill = 0;
    while (!b.boosting() && refill < 500) {
        rig.scene.step();
        ++refill;
    }
    // The step that re-arms may also spend up to 0.4 on the new boost, so the reading can sit
    // slightly under 20.
    EXPECT_GT(b.powerShift, 20 - 0.4f);
    EXPECT_LT(b.powerShift, 20.5f);

    // Released: the nitro fades out and stops, the exhaust flames die down.
    b.shift = false;
    rig.scene.step(50);
    EXPECT_FALSE(b.boosting());
    EXPECT_FALSE(rig.m.nitro->isPlaying());
    EXPECT_LT(rig.m.shift1->emission.rateOverTime, 0.1f);
}

TEST(BikeBoost, NeedsSecondGearAndSpeedAboveFifty) {
    struct Case {
        const char* what;
        int gear;
        float speed;
        bool boosts;
    } cases[] = {
        {"third at 67.5", 3, 67.5f, true},
        {"second at 60", 2, 60, true},
        {"first does nothing", 1, 67.5f, false},
        {"too slow", 3, 49, false},
    };
    for (const Case& c : cases) {
        BoostRig rig(c.speed, c.gear);
        rig.bike().shift = true;
        rig.scene.step(50);
        EXPECT_EQ(rig.bike().boosting(), c.boosts) << c.what;
        // The first boosting step costs 0.2 and the other 49 cost 0.4 each, so a boosting case
        // ends at 80.2. A refused boost must also leave the bar full.
        EXPECT_NEAR(rig.bike().powerShift, c.boosts ? 100 - 0.2f - 49 * 0.4f : 100, 0.01f)
            << c.what;
    }
}

TEST(BikeBoost, BoostTipsTheBodyIntoAWheelieThatFallsBackWhenReleased) {
    BoostRig rig(100);
    VKT_BikeControl& b = rig.bike();
    b.shift = true;
    rig.scene.run.seconds(1);
    // 30 degrees a second at speed 50, half that at 100.
    EXPECT_NEAR(b.wheelieAngle(), 15, 1);
    // Another 2.5 s at 15 degrees a second would bring the angle to 52.5, so the limit of 40 has
    // to stop it here.
    rig.scene.run.seconds(2.5); // the boost itself lasts 5 s
    EXPECT_LE(b.wheelieAngle(), 40 + 0.5f);
    EXPECT_GT(b.wheelieAngle(), 39);
    Vec3 e = rig.m.mainBody->localEulerAngles();
    // Euler angles read from 0 to 360, so a nose-up pitch of -40 comes back as 320.
    EXPECT_NEAR(e.x, 360 - b.wheelieAngle(), 0.5f); // nose up

    b.shift = false;
    // The fall from 40 takes about 0.51 s, so after one second the angle must rest at exactly 0
    // without overshooting.
    rig.scene.run.seconds(1);
    EXPECT_EQ(b.wheelieAngle(), 0); // 78 degrees a second back down
}

TEST(BikeBoost, WheelieStepAtAStandstillStaysFinite) {
    BoostRig rig;
    VKT_BikeControl& b = rig.bike();
    b.shift = true;
    rig.scene.step(5);
    ASSERT_TRUE(b.boosting());
    float before = b.wheelieAngle();
    // The wheelie pace falls as speed rises, so zero, negative zero and tiny speeds are the values
    // that could make the step infinite.
    struct Case {
        float speed;
    } cases[] = {{0}, {1e-30f}, {-0.0f}, {10}};
    for (const Case& c : cases) {
        b.speed = c.speed;
        // Update is called directly, since a physics step would take the speed from the body again
        // and replace the case's value.
        b.Update();
        EXPECT_TRUE(std::isfinite(b.wheelieAngle())) << c.speed;
        // Never faster than the pace of speed 50.
        EXPECT_LE(b.wheelieAngle() - before, 30 * (1.0f / 50) + 1e-4f) << c.speed;
        // The angle carries over from case to case, so each is measured against the one before.
        before = b.wheelieAngle();
    }
    EXPECT_TRUE(std::isfinite(rig.m.mainBody->localRotation().w));
}

TEST(BikeSteering, LockNarrowsWithSpeed) {
    struct Case {
        float speed;
        // The lock is 30 degrees up to speed 30, then 900 / speed, but not less than 1: 45 gives
        // 20, while 2000 would give 0.45 and is held at 1.
        float angle;
    } cases[] = {{0, 30}, {20, 30}, {30, 30}, {45, 20}, {60, 15}, {300, 3}, {900, 1}, {2000, 1}};
    for (const Case& c : cases) {
        BoostRig rig(c.speed, 1);
        rig.bike().steerAmount = 1;
        rig.scene.step(20); // the input reaches 1 in 15 steps of 0.07
        EXPECT_FLOAT_EQ(rig.bike().steer, 1);
        EXPECT_NEAR(rig.bike().wheelComponent(0).collider->steerAngle, c.angle, 1e-3f) << c.speed;
        EXPECT_EQ(rig.bike().wheelComponent(1).collider->steerAngle, 0) << c.speed;
    }
}

TEST(BikeSteering, BodyLeansIntoTheTurnWithSpeedAndTheHandlebarFollows) {
    struct Case {
        float speed;
        float lean; // MotorRotation at rest: steer * -30 * 1.5 * clamp01(speed / 100)
    } cases[] = {{0, 0}, {50, -22.5f}, {100, -45}, {200, -45}};
    for (const Case& c : cases) {
        BoostRig rig(c.speed, 1);
        rig.bike().steerAmount = 1;
        rig.scene.run.seconds(3);
        // steer2 settles at -30 whatever the speed; the speed factor enters only in bodyLean. At
        // 50 that is -30 * 1.5 * 0.5 = -22.5, and from 100 on it stays at -45.
        EXPECT_NEAR(rig.bike().steer2, -30, 0.01f) << c.speed;
        EXPECT_NEAR(rig.bike().bodyLean(), c.lean, 0.05f) << c.speed;
        float z = rig.m.mainBody->localEulerAngles().z;
        // deltaAngle turns a reading such as 337.5 back into -22.5 before the comparison.
        EXPECT_NEAR(deltaAngle(0, z), c.lean, 0.05f) << c.speed;
        float steerAngle = rig.bike().wheelComponent(0).collider->steerAngle;
        EXPECT_NEAR(deltaAngle(0, rig.m.handlebar->localEulerAngles().y), steerAngle, 0.05f);
    }
}

TEST(BikeInput, TouchForwardWinsUnlessExactlyZero) {
    struct Case {
        // The two inputs are not summed: 0.5 forward with -1 back gives 0.5, not -0.5.
        float fwd, back, accel;
    } cases[] = {{0.5f, -1, 0.5f}, {0, -1, -1}, {0, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        BoostRig rig(20, 1);
        rig.bike().accelFwd = c.fwd;
        rig.bike().accelBack = c.back;
        rig.scene.step();
        EXPECT_EQ(rig.bike().accel, c.accel) << c.fwd << " " << c.back;
    }
}

TEST(BikeInput, KeyboardAxesAndButtonsOnlyWithControl) {
    BoostRig rig(20, 1);
    VKT_BikeControl& b = rig.bike();
    b.controlMode = ControlMode::simple;
    Input& in = rig.scene.runtime.input();
    in.setAxis("Vertical", 0.75f);
    in.setAxis("Horizontal", -1);
    in.setButton("Jump", true);
    in.keyDown("right shift");
    rig.scene.step(3);
    EXPECT_FLOAT_EQ(b.accel, 0.75f);
    EXPECT_NEAR(b.steer, -0.3f, 1e-5f); // 0.1 a step
    EXPECT_TRUE(b.brake);
    EXPECT_TRUE(b.shift);

    // The keys and axes stay held, so the zeros below come from the crash flag and not from
    // released input.
    b.crash = true;
    rig.scene.step();
    EXPECT_EQ(b.steer, 0);
    EXPECT_EQ(b.accel, 0);
    // Cleared so that the next block tests activeControl alone.
    b.crash = false;

    b.activeControl = false;
    rig.scene.step();
    EXPECT_EQ(b.accel, 0);
    EXPECT_EQ(b.steer, 0);
    EXPECT_FALSE(b.brake);
    EXPECT_FALSE(b.shift);
}

TEST(BikeBrakes, PowerSlideSoftensTheRearTyreAndLightsShowBraking) {
    BoostRig rig(40, 1);
    VKT_BikeControl& b = rig.bike();
    rig.scene.run.seconds(8); // normal riding pulls the slip factor to 1
    const WheelCollider& rear = *b.wheelComponent(1).collider;
    EXPECT_NEAR(b.rearSlip(), 1, 0.01f);
    EXPECT_NEAR(rear.forwardFriction.stiffness, 1, 0.01f);
    EXPECT_NEAR(rig.m.brakeLight->intensity, 0, 0.01f);

    b.brake = true; // with forward throttle: power slide
    // The slip factor creeps towards 3, hence the long run. The rear stiffness is its inverse, 1 /
    // 3, while the front tyre keeps 1.
    rig.scene.run.seconds(12);
    EXPECT_NEAR(b.rearSlip(), 3, 0.05f);
    EXPECT_NEAR(rear.forwardFriction.stiffness, 1.0f / 3, 0.01f);
    EXPECT_NEAR(rear.sidewaysFriction.stiffness, 1.0f / 3, 0.01f);
    EXPECT_EQ(b.wheelComponent(0).collider->forwardFriction.stiffness, 1);

    b.brake = false;
    // Back throttle counts only while forward is exactly 0, so forward has to be cleared too.
    b.accelFwd = 0;
    b.accelBack = -1;
    rig.scene.run.seconds(2);
    EXPECT_NEAR(rig.m.brakeLight->intensity, 8, 0.01f);
}

TEST(BikeBrakes, ASlipFactorTunedToZeroKeepsTheTyreFinite) {
    BoostRig rig(40, 1);
    VKT_BikeControl& b = rig.bike();
    b.bikeSetting.slipBrake = 0;
    b.brake = true;
    // Stiffness is the inverse of the slip factor, which this long run brings towards 0. The limit
    // of 100 matches a factor of 0.01, and the extra 0.01 in the check is for rounding.
    rig.scene.run.seconds(30);
    float stiffness = b.wheelComponent(1).collider->forwardFriction.stiffness;
    EXPECT_TRUE(std::isfinite(stiffness));
    EXPECT_LE(stiffness, 100.01f);
}
