// The motorbike's gearbox, engine speed, torque efficiency, brakes and speed
// limiters. Speed is held by setting the body's velocity in a scene without the
// physics world, so each physics step sees exactly the speed a case asks for.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bike_control_scene.hpp"

using namespace berm;
using bike_test::BikeScene;
using bike_test::kSpeedScale;
using bike_test::Motorbike;

namespace {

// Neutral is a flag beside the gear number, and currentGear 0 without it means reverse. Neutral
// with a leftover gear prints as "N2", for example, so a case expecting plain "N" fails instead of
// hiding the mismatch.
std::string gearState(const VKT_BikeControl& c) {
    if (c.NeutralGear)
        return c.currentGear == 0 ? "N" : "N" + std::to_string(c.currentGear);
    return c.currentGear == 0 ? "R" : std::to_string(c.currentGear);
}

// Touch input, so a case writes the throttle and brake directly.
void takeControl(VKT_BikeControl& c) {
    c.activeControl = true;
    c.controlMode = ControlMode::touch;
}

} // namespace

TEST(BikeGearbox, ShiftCallsStepThroughTheGearsWithTheirLocks) {
    // U = ShiftUp(), D = ShiftDown(), '.' = 1.05 s later, ',' = 0.15 s later.
    struct Case {
        const char* what;
        bool automatic;
        // The lock after a change holds in both directions. In "UUD" the first U reaches first
        // gear, and the second U and the D both fall inside its one-second lock, so the result is
        // "1" with one sound.
        const char* ops;
        // On a manual bike neutral lies between reverse and first, so "U.D" ends in "N". The
        // automatic bike has no neutral step, and the same calls end in "R".
        const char* expected;
        // Only a change that goes through plays the sound. Seven up-shifts from neutral give five
        // sounds, because the last two meet the top gear.
        int sounds;
    } cases[] = {
        {"manual starts in neutral", false, "", "N", 0},
        {"manual N up to first", false, "U", "1", 1},
        {"manual N, 1, 2", false, "U.U", "2", 2},
        {"manual N down to reverse", false, "D", "R", 1},
        {"manual reverse is the bottom", false, "D,D", "R", 1},
        {"manual reverse up to neutral", false, "D,U", "N", 2},
        {"manual first down to neutral", false, "U.D", "N", 2},
        {"manual second down to first", false, "U.U.D", "1", 3},
        {"manual up to the top gear and no further", false, "U.U.U.U.U.U.U", "5", 5},
        {"an up-shift locks changes for a second", false, "UUD", "1", 1},
        {"a down-shift locks changes for 0.1 s", false, "U.U.U.DD", "2", 4},
        {"0.15 s after a down-shift the next one goes", false, "U.U.U.D,D", "1", 5},
        {"automatic starts in reverse", true, "", "R", 0},
        {"automatic reverse up to first", true, "U", "1", 1},
        {"automatic reverse is the bottom", true, "D", "R", 0},
        {"automatic first down to reverse", true, "U.D", "R", 2},
        {"automatic top gear", true, "U.U.U.U.U.U.U", "5", 5},
    };
    for (const Case& c : cases) {
        BikeScene scene(false);
        Motorbike m = scene.makeMotorbike(
            {0, 1, 0}, [&](VKT_BikeControl& b) { b.bikeSetting.automaticGear = c.automatic; });
        // The automatic gearbox would act on its own in the physics step.
        m.control->setEnabled(false);
        scene.run.seconds(0.5);
        for (const char* op = c.ops; *op; ++op) {
            switch (*op) {
            case 'U':
                m.control->ShiftUp();
                break;
            case 'D':
                m.control->ShiftDown();
                break;
            case '.':
                // Just past the one-second lock of an up-shift.
                scene.run.seconds(1.05);
                break;
            case ',':
                // Just past the 0.1 s lock of a down-shift, but far too short after an up-shift,
                // so the cases use ',' only after a D.
                scene.run.seconds(0.15);
                break;
            }
        }
        EXPECT_EQ(gearState(*m.control), c.expected) << c.what;
        EXPECT_EQ(m.switchGear->playCount(), c.sounds) << c.what;
    }
}

TEST(BikeGearbox, ShiftsByNameAndByThePageKeysOnAManualBike) {
    BikeScene scene(false);
    Motorbike m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) {
        b.bikeSetting.automaticGear = false;
        b.activeControl = true;
    });
    scene.run.seconds(0.2);
    // The method is reached through its name as a string, so renaming it in the code alone would
    // break such callers.
    EXPECT_TRUE(m.control->call("ShiftUp"));
    EXPECT_EQ(gearState(*m.control), "1");
    // Waits out the one-second lock of the up-shift; otherwise the key press would be refused.
    scene.run.seconds(1.1);
    scene.runtime.input().keyDown("page up");
    // The key is down for a single frame and then let go, so it counts as one press and the next
    // key is tested on its own.
    scene.run.frames(1);
    scene.runtime.input().keyUp("page up");
    EXPECT_EQ(gearState(*m.control), "2");
    scene.run.seconds(1.1);
    scene.runtime.input().keyDown("page down");
    scene.run.frames(1);
    scene.runtime.input().keyUp("page down");
    EXPECT_EQ(gearState(*m.control), "1");

    // Without control the keys do nothing.
    m.control->activeControl = false;
    // Longer than the lock of the down-shift above, so if the gear stays put the reason is the
    // missing control and not the lock.
    scene.run.seconds(0.5);
    scene.runtime.input().keyDown("page up");
    scene.run.frames(1);
    EXPECT_EQ(gearState(*m.control), "1");
}

TEST(BikeGearbox, AutomaticGearboxRulesInOnePhysicsStep) {
    struct Case {
        const char* what;
        int gear;
        // Changing between first and reverse needs the bike almost at rest: 6 is too fast to
        // engage first and 2 too fast to select reverse. An up-shift needs speed instead: 8 is too
        // slow and 20 is enough.
        float speed;
        // 4500 is above the up-shift mark and 1400 below the down-shift mark. Exactly 4000 does
        // not shift, so the upper comparison is strict.
        float rpm;
        float accel;
        bool brake;
        int expected;
    } cases[] = {
        {"throttle at rest engages first", 0, 0, 0, 1, false, 1},
        {"throttle rolling at 6 stays in reverse", 0, 6, 0, 1, false, 0},
        {"back throttle at rest in first selects reverse", 1, 0, 0, -1, false, 0},
        {"back throttle rolling in first stays", 1, 2, 0, -1, false, 1},
        {"high rpm, throttle, speed 20: up", 1, 20, 4500, 1, false, 2},
        {"the brake holds the gear", 1, 20, 4500, 1, true, 1},
        {"too slow to shift up", 1, 8, 4500, 1, false, 1},
        {"rpm not above shiftUpRPM", 1, 20, 4000, 1, false, 1},
        {"no throttle, no up-shift", 2, 20, 4500, 0, false, 2},
        {"low rpm shifts down from third", 3, 20, 1400, 0, false, 2},
        {"low rpm never shifts down from first", 1, 20, 1400, 0, false, 1},
        {"top gear holds", 5, 100, 4500, 1, false, 5},
    };
    for (const Case& c : cases) {
        BikeScene scene(false);
        Motorbike m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) { takeControl(b); });
        VKT_BikeControl& b = *m.control;
        // Set-up and the first steps are over before the case overwrites the gear and engine
        // speed.
        scene.run.seconds(0.2);
        b.currentGear = c.gear;
        b.motorRPM = c.rpm;
        // The signed throttle is split over the two touch inputs. Back throttle keeps its minus
        // sign, so -1 becomes accelFwd 0 and accelBack -1.
        b.accelFwd = c.accel > 0 ? c.accel : 0;
        b.accelBack = c.accel < 0 ? c.accel : 0;
        b.brake = c.brake;
        m.body->setVelocity({0, 0, c.speed / kSpeedScale});
        // Exactly one step, because the engine speed is worked out anew in each step and later
        // ones would no longer see the case's rpm.
        scene.step();
        EXPECT_EQ(b.currentGear, c.expected) << c.what;
        // The automatic gearbox must not pass through neutral, not even when it changes between
        // first and reverse.
        EXPECT_FALSE(b.NeutralGear) << c.what;
    }
}

TEST(BikeEngine, RpmFollowsTheDrivenWheelAndDropsFromTheRedline) {
    // In neutral the engine speed comes from the throttle alone: the driven
    // wheel contributes idleRPM * 2 * accel on reverse's ratio of -10, so each
    // step adds |1400 * accel * -10| * 0.05 to 0.95 of the last value.
    struct Case {
        // From 5000 at full throttle: 4750 + 700 = 5450. From 6000 with no throttle: 5700, which
        // is still over 5500, so the engine speed is set to 5200.
        float before;
        float accel;
        float after;
    } cases[] = {
        {0, 1, 700},     {5000, 1, 5450},    {5100, 1, 5200}, // 5545 is over 5500
        {4000, 0, 3800}, {5300, 0.5f, 5385}, {6000, 0, 5200},
    };
    for (const Case& c : cases) {
        BikeScene scene(false);
        Motorbike m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) {
            // Only the manual bike starts in neutral, and the sums above hold for neutral alone;
            // the assertion below guards that.
            b.bikeSetting.automaticGear = false;
            takeControl(b);
        });
        VKT_BikeControl& b = *m.control;
        scene.run.seconds(0.2);
        ASSERT_EQ(gearState(b), "N");
        b.motorRPM = c.before;
        b.accelFwd = c.accel;
        scene.step();
        EXPECT_NEAR(b.motorRPM, c.after, 0.5f) << c.before << " " << c.accel;
    }
}

TEST(BikeEngine, EfficiencyBandsByEngineSpeed) {
    struct Case {
        // The values come in pairs around the band edges, which lie at multiples of 250: 249 gives
        // 0.6 and 250 gives 0.65. Negative speeds use the first band and speeds past the table the
        // last. NaN must be caught before it becomes an index, since converting it to an integer
        // is undefined in C++.
        float rpm;
        float efficiency;
    } cases[] = {
        {-50, 0.6f},  {0, 0.6f},     {249, 0.6f},   {250, 0.65f},  {1749, 0.9f},
        {1750, 1.0f}, {2249, 1.0f},  {2250, 0.95f}, {2500, 0.8f},  {4000, 0.36f},
        {5249, 0.1f}, {5250, 0.05f}, {5500, 0.05f}, {9000, 0.05f}, {NAN, 0.6f},
    };
    BikeScene scene(false);
    Motorbike m = scene.makeMotorbike();
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m.control->efficiencyAt(c.rpm), c.efficiency) << c.rpm;
}

TEST(BikeEngine, DriveTorqueBrakesAndSpeedLimiters) {
    // One step from rest (wheel rpm 0, motorRPM 0: efficiency 0.6), with
    // speedmultiplayer 2, so drive torque = ratio * 120 * 0.6 * 2.
    struct Case {
        const char* what;
        // With 120 * 0.6 * 2 = 144, the expected torques follow from the ratios: 9 in first gives
        // 1296, 6 in second gives 864, 4.5 in third gives 648 and -10 in reverse gives -1440.
        const char* gear; // "N", "R" or a forward gear
        bool backward;
        // Cases sit just either side of the limits, 220 forward and 60 in reverse. Over the limit
        // the drive is cut and the rear wheel is braked with 20000.
        float speed;
        float accelFwd, accelBack;
        bool brake;
        // The brake values tell the causes apart: 3000 is the idle brake, 8000 the back throttle
        // or hand brake, and 20000 the speed limiter. The hand brake raises only the rear to 8000.
        float motor, frontBrake, rearBrake;
    } cases[] = {
        {"first below the forward limit", "1", false, 219, 1, 0, false, 1296, 0, 0},
        {"first at the forward limit", "1", false, 220.5f, 1, 0, false, 0, 0, 20000},
        {"third below the limit", "3", false, 100, 1, 0, false, 4.5f * 144, 0, 0},
        {"reverse: back input drives backwards", "R", true, 59, 0, -1, false, -1440, 0, 0},
        {"reverse at its limit", "R", true, 60.5f, 0, -1, false, 0, 0, 20000},
        // Above 100 the back input is not inverted: it brakes, and the limiter holds the rear.
        {"reverse above 100 brakes", "R", true, 110, 0, -1, false, 0, 8000, 20000},
        // The standing wheel (rpm 0) is not above the zeroed target, so the drive still
        // pushes against the brake.
        {"back throttle in a forward gear brakes both wheels", "2", false, 50, 0, -1, false, 864,
         8000, 8000},
        {"no throttle: idle brake", "2", false, 50, 0, 0, false, 0, 3000, 3000},
        {"neutral gives no drive", "N", false, 50, 1, 0, false, 0, 0, 0},
        {"hand brake with throttle: rear only", "1", false, 50, 1, 0, true, 0, 3000, 8000},
    };
    for (const Case& c : cases) {
        BikeScene scene(false);
        Motorbike m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) {
            b.bikeSetting.automaticGear = false;
            b.speedmultiplayer = 2;
            takeControl(b);
        });
        VKT_BikeControl& b = *m.control;
        scene.run.seconds(0.2); // no throttle yet: both wheels hold the idle brake
        std::string gear = c.gear;
        b.NeutralGear = gear == "N";
        // Neutral and reverse share index 0 and differ only in the flag, so just the forward gears
        // are parsed as numbers.
        b.currentGear = (gear == "N" || gear == "R") ? 0 : std::stoi(gear);
        b.Backward = c.backward;
        b.accelFwd = c.accelFwd;
        b.accelBack = c.accelBack;
        b.brake = c.brake;
        // The steps above have already moved the engine speed, so it is zeroed to land in the 0.6
        // efficiency band.
        b.motorRPM = 0;
        m.body->setVelocity({0, 0, c.speed / kSpeedScale});
        scene.step();
        const WheelCollider& front = *b.wheelComponent(0).collider;
        const WheelCollider& rear = *b.wheelComponent(1).collider;
        // The torque is a product of floats and needs a tolerance; the brake torques are fixed
        // amounts and are compared exactly.
        EXPECT_NEAR(rear.motorTorque, c.motor, 0.01f) << c.what;
        EXPECT_EQ(front.motorTorque, 0) << c.what;
        EXPECT_EQ(front.brakeTorque, c.frontBrake) << c.what;
        EXPECT_EQ(rear.brakeTorque, c.rearBrake) << c.what;
        // A front brake of 8000 marks the cases where back throttle brakes the bike. Braking this
        // way also zeroes the wanted engine speed.
        if (c.frontBrake == 8000) {
            EXPECT_EQ(b.wantedEngineRPM(), 0) << c.what;
        }
    }
}

TEST(BikeEngine, GearIndexOutsideTheRatiosIsLoggedAndChangesNothing) {
    BikeScene scene(false);
    auto capture = std::make_shared<CaptureSink>();
    scene.runtime.log().addSink(capture);
    Motorbike m = scene.makeMotorbike({0, 1, 0}, [](VKT_BikeControl& b) {
        b.bikeSetting.automaticGear = false;
        takeControl(b);
    });
    scene.run.seconds(0.2);
    VKT_BikeControl& b = *m.control;
    // The top gear is 5, so index 9 lies beyond the ratios.
    b.currentGear = 9;
    b.NeutralGear = false;
    b.motorRPM = 1234;
    b.accelFwd = 1;
    scene.step();
    EXPECT_TRUE(capture->contains("gears"));
    EXPECT_EQ(b.motorRPM, 1234);
    // accelFwd is 1, yet accel is still 0: the step gives up before it takes in the throttle, and
    // the engine speed keeps its value too.
    EXPECT_EQ(b.accel, 0);
}

TEST(BikeControlSetUp, BuildsTwoWheelCollidersWithTheWheelSettings) {
    BikeScene scene(false);
    Motorbike m = scene.makeMotorbike();
    VKT_BikeControl& b = *m.control;
    // No step has run yet, so the colliders must exist as soon as makeMotorbike returns. The
    // assertion stops the test before the loop uses wheels that are not there.
    ASSERT_TRUE(b.wheelsBuilt());
    // Each name is that of the visible wheel with "WheelCollider" added. Index 0 is the front
    // wheel and 1 the rear throughout these tests.
    const char* names[] = {"FrontWheelWheelCollider", "RearWheelWheelCollider"};
    for (int i = 0; i < 2; ++i) {
        const auto& w = b.wheelComponent(i);
        ASSERT_TRUE(w.collider);
        const WheelCollider& c = *w.collider;
        EXPECT_EQ(c.gameObject().name(), names[i]);
        EXPECT_EQ(c.gameObject().layer(), "TransparentFX");
        // The collider hangs on the root and not on the axle, so moving the axle with the
        // suspension does not drag the collider along.
        EXPECT_EQ(c.transform().parent(), &m.root->transform());
        EXPECT_EQ(c.transform().localPosition().x, 0);
        EXPECT_FLOAT_EQ(c.radius, 0.3f);
        EXPECT_FLOAT_EQ(c.mass, 1000);
        EXPECT_FLOAT_EQ(c.suspensionDistance, 0.2f);
        EXPECT_FLOAT_EQ(c.suspensionSpring.spring, 35000);
        EXPECT_FLOAT_EQ(c.suspensionSpring.damper, 4000);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumSlip, 0.4f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteSlip, 0.8f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteValue, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumSlip, 0.2f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteSlip, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteValue, 0.75f);
    }
    // The front wheel steers without drive, and the rear wheel drives without steering.
    EXPECT_FALSE(b.wheelComponent(0).drive);
    EXPECT_TRUE(b.wheelComponent(1).drive);
    EXPECT_FLOAT_EQ(b.wheelComponent(0).maxSteer, 30);
    EXPECT_FLOAT_EQ(b.wheelComponent(1).maxSteer, 0);
    EXPECT_FALSE(b.NeutralGear); // automatic gearbox
}

TEST(BikeControlSetUp, MissingWheelTransformsAreLoggedAndTheBikeStaysIdle) {
    BikeScene scene(false);
    // The sink is added before the bike is built, so that messages from set-up are caught as well.
    auto capture = std::make_shared<CaptureSink>();
    scene.runtime.log().addSink(capture);
    Motorbike m = scene.makeMotorbike(
        {0, 1, 0}, [](VKT_BikeControl& b) { b.bikeWheels.wheels.AxleBack.reset(); });
    // Physics and frame steps must also run without wheels, not just the set-up.
    scene.run.seconds(0.5);
    EXPECT_FALSE(m.control->wheelsBuilt());
    EXPECT_TRUE(capture->contains("AxleBack"));
    // The rear collider must not be left behind as a half-built object.
    EXPECT_EQ(scene.runtime.find("RearWheelWheelCollider"), nullptr);
}
