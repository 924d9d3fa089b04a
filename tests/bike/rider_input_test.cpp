/*
 * Drives the two rider mappings, keyboardControls for the player and myControls for computer
 * riders, and checks what they write to the bike's RiderInputHub. Input goes in as keys and axes
 * through the runtime, or as button calls such as gasDown; then frames run, and the hub, the
 * bike's physics and the controls' own ramp values are read. Ramps advance per frame, so the frame
 * counts are part of the expected results. Tests that call ride use the fixture's world, while
 * several table tests build a fresh BikeWorld per row so that speed and ramps cannot carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "platform/kits/touch_controls_panel.hpp"
#include "platform/kits/touch_input.hpp"
#include "platform/runtime/log.hpp"
#include "tests/platform/kits/bike_scene.hpp"

namespace {

using berm::KeyCode;
using berm::Vec3;

// The mapping divides a forward axis by 1.112, so a full axis of 1 reaches the hub as about 0.899.
constexpr float kFullForward = 1.0f / 1.112f; // 0.8992806
// Full reverse from the player's back button: a ramp value of 1 is multiplied by 4 before the
// division. A computer rider's reverse has no such factor and ends at kFullForward.
constexpr float kFullReverse = 4.0f / 1.112f; // 3.5971224

// A bike at rest on flat ground whose hub ("gameScenario") carries either the
// player's or a computer rider's mapping.
class RiderInput : public berm::testing::BikeScene {
protected:
    // Puts the mapping on the hub's own object and chooses keys or on-screen buttons before the
    // first frame runs, so the choice already holds while the bike settles.
    template <class T> T& ride(bool mobile) {
        bike_ = addBike();
        T& c = bike_.hub->gameObject().addComponent<T>();
        c.mobileControls = mobile;
        controls_ = &c;
        seconds(1); // settled on its wheels
        return c;
    }
    // A pressed key stays held across frames until it is lifted or releaseAll runs.
    void press(KeyCode k) { runtime().input().keyDown(berm::keyName(k)); }
    void lift(KeyCode k) { runtime().input().keyUp(berm::keyName(k)); }
    void axis(const char* name, float v) { runtime().input().setAxis(name, v); }

    berm::testing::Bike bike_;
    RiderControlsBase* controls_ = nullptr;
};

TEST_F(RiderInput, MappingConstants) {
    EXPECT_FLOAT_EQ(kFullForward, 0.8992806f);
    EXPECT_FLOAT_EQ(kFullReverse, 3.5971224f);
}

// ---------------- keys and axes ----------------

struct KeyCase {
    const char* name;
    // Pressed together after the earlier row's keys are released; an empty list leaves only the
    // axes in play.
    std::vector<KeyCode> held;
    float vertical, horizontal; // axis values
    float wantVertical, wantHorizontal;
    bool brake, restart, fullRestart;
};

// All rows run on one bike, so a row also proves that the brake and restart flags of the row
// before it went back to false.
TEST_F(RiderInput, KeysAndAxesMapToTheHub) {
    // Only a forward axis is divided: 0.5 becomes 0.5 / 1.112 = 0.45, while -1 stays -1. Key 2
    // writes a plain 1 and wins even over a backward axis.
    const KeyCase cases[] = {
        {"full forward axis", {}, 1, 0, kFullForward, 0, false, false, false},
        {"half axis", {}, 0.5f, 0, 0.5f / 1.112f, 0, false, false, false},
        {"backward axis is not divided", {}, -1, 0, -1, 0, false, false, false},
        {"key 2 is full power", {KeyCode::Alpha2}, 0, 0, 1, 0, false, false, false},
        {"key 2 beats a backward axis", {KeyCode::Alpha2}, -1, 0, 1, 0, false, false, false},
        {"steering axis", {}, 0, -0.6f, 0, -0.6f, false, false, false},
        {"X brakes", {KeyCode::X}, 0, 0, 0, 0, true, false, false},
        {"R restarts", {KeyCode::R}, 0, 0, 0, 0, false, true, false},
        {"right shift restarts fully", {KeyCode::RightShift}, 0, 0, 0, 0, false, false, true},
    };
    auto& keys = ride<keyboardControls>(false);
    berm::RiderInputHub& hub = *keys.hub();
    for (const KeyCase& c : cases) {
        runtime().input().releaseAll();
        for (KeyCode k : c.held)
            press(k);
        axis("Vertical", c.vertical);
        axis("Horizontal", c.horizontal);
        // The mapping runs after the frame's physics step, so the bike has not cleared them yet.
        frames(1);
        EXPECT_FLOAT_EQ(hub.Vertical, c.wantVertical) << c.name;
        EXPECT_FLOAT_EQ(hub.Horizontal, c.wantHorizontal) << c.name;
        EXPECT_EQ(hub.rearBrakeOn, c.brake) << c.name;
        EXPECT_EQ(hub.restartBike, c.restart) << c.name;
        EXPECT_EQ(hub.fullRestartBike, c.fullRestart) << c.name;
    }
}

// Keys held for a number of frames and the two mass shifts expected at the end: F and V move the
// forward one, E and Q the sideways one.
struct ShiftCase {
    const char* name;
    std::vector<KeyCode> held;
    int frames;
    float wantForward, wantSide;
};

TEST_F(RiderInput, WeightShiftRampsByATenthAFrame) {
    // Each frame adds or takes 0.1, so three frames of F give 0.3. The 12 and 15 frame rows run
    // past the ten needed for a full shift, which shows the limits of 1 and -1.
    const ShiftCase cases[] = {
        {"F three frames", {KeyCode::F}, 3, 0.3f, 0},
        {"F tops out at 1", {KeyCode::F}, 15, 1, 0},
        {"V bottoms out at -1", {KeyCode::V}, 15, -1, 0},
        {"F and V cancel", {KeyCode::F, KeyCode::V}, 4, 0, 0},
        {"E four frames", {KeyCode::E}, 4, 0, 0.4f},
        {"Q tops out at -1", {KeyCode::Q}, 12, 0, -1},
    };
    auto& keys = ride<keyboardControls>(false);
    berm::RiderInputHub& hub = *keys.hub();
    for (const ShiftCase& c : cases) {
        runtime().input().releaseAll();
        frames(1); // neither key: back to 0
        // Letting go resets the shift at once instead of easing it back, even from a full 1, so an
        // exact 0 is expected after a single frame.
        EXPECT_EQ(hub.VerticalMassShift, 0) << c.name;
        EXPECT_EQ(hub.HorizontalMassShift, 0) << c.name;
        for (KeyCode k : c.held)
            press(k);
        frames(c.frames);
        // Adding 0.1 repeatedly in float is not exact, hence the tolerance.
        EXPECT_NEAR(hub.VerticalMassShift, c.wantForward, 1e-5f) << c.name;
        EXPECT_NEAR(hub.HorizontalMassShift, c.wantSide, 1e-5f) << c.name;
    }
}

// Reverse follows the press itself, not the held key: the second frame must write false although C
// was not lifted.
TEST_F(RiderInput, CAsksForReverseOnlyInTheFrameItIsPressed) {
    auto& keys = ride<keyboardControls>(false);
    press(KeyCode::C);
    frames(1);
    EXPECT_TRUE(keys.hub()->reverse);
    frames(1); // still held
    EXPECT_FALSE(keys.hub()->reverse);
}

// ---------------- on-screen buttons ----------------

struct RampCase {
    const char* name;
    // True puts myControls on the hub, false keyboardControls.
    bool computer;
    int frames;
    // Vertical is derived from rev: the player's is rev * 4 / 1.112, the computer rider's rev /
    // 1.112.
    float wantVertical, wantRev;
};

// With the bike at rest, back means reverse rather than brake. The player's ramp jumps to 1 in one
// frame, while a computer rider's climbs by 0.1 a frame: one frame gives 0.1 / 1.112 = 0.09, ten
// give 0.899.
TEST_F(RiderInput, BackAtRestRampsIntoReverse) {
    const RampCase cases[] = {
        {"player: full reverse in the first frame", false, 1, kFullReverse, 1},
        {"player: stays at full", false, 5, kFullReverse, 1},
        {"computer: a tenth after one frame", true, 1, 0.1f / 1.112f, 0.1f},
        {"computer: full after ten frames", true, 10, kFullForward, 1},
        {"computer: stays at full", true, 15, kFullForward, 1},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<berm::testing::BikeWorld>();
        berm::testing::Bike bike = world->addBike();
        // The two branches yield pointers to different classes, so one is cast to the shared base
        // to give the conditional expression a common type.
        RiderControlsBase* controls =
            c.computer ? static_cast<RiderControlsBase*>(
                             &bike.hub->gameObject().addComponent<myControls>())
                       : &bike.hub->gameObject().addComponent<keyboardControls>();
        controls->mobileControls = true;
        world->seconds(1);
        // Held at rest: once the bike rolls back at walking pace the ramp waits.
        bike.body->setIsKinematic(true);
        controls->backDown();
        world->frames(c.frames);
        EXPECT_NEAR(bike.hub->Vertical, c.wantVertical, 1e-5f);
        EXPECT_NEAR(controls->rev, c.wantRev, 1e-5f);
        EXPECT_TRUE(bike.physics->isReverseOn);
        // Reverse and the rear brake exclude each other here; a brake left on would hold the bike
        // against its own reverse.
        EXPECT_FALSE(bike.hub->rearBrakeOn);
        EXPECT_TRUE(controls->b);
        EXPECT_FALSE(controls->f);
    }
}

TEST_F(RiderInput, GasRampsUpOverTenFramesAndLettingGoDiffers) {
    struct Case {
        bool computer;
        float afterOneRelease; // Vertical one frame after letting go
        int framesToZero;
    };
    for (const Case& c : {Case{false, 0, 1}, Case{true, 0.9f / 1.112f, 10}}) {
        SCOPED_TRACE(c.computer ? "computer" : "player");
        auto world = std::make_unique<berm::testing::BikeWorld>();
        berm::testing::Bike bike = world->addBike();
        RiderControlsBase* controls =
            c.computer ? static_cast<RiderControlsBase*>(
                             &bike.hub->gameObject().addComponent<myControls>())
                       : &bike.hub->gameObject().addComponent<keyboardControls>();
        controls->mobileControls = true;
        world->frames(1);
        controls->gasDown();
        world->frames(1);
        EXPECT_NEAR(bike.hub->Vertical, 0.1f / 1.112f, 1e-5f);
        // One frame plus these nine completes the ramp; the five after them show that it stays at
        // its limit.
        world->frames(9);
        EXPECT_NEAR(bike.hub->Vertical, kFullForward, 1e-5f);
        world->frames(5);
        EXPECT_NEAR(bike.hub->Vertical, kFullForward, 1e-5f);
        controls->gasUp();
        world->frames(1);
        EXPECT_NEAR(bike.hub->Vertical, c.afterOneRelease, 1e-5f);
        // For the player this runs zero frames, since the single frame above already brought
        // Vertical to 0.
        world->frames(c.framesToZero - 1);
        EXPECT_NEAR(bike.hub->Vertical, 0, 1e-5f);
        EXPECT_NEAR(controls->accer, 0, 1e-5f);
    }
}

// Back has three outcomes by speed: at 5 m/s it brakes, at 0.5 m/s it does nothing yet, and at
// rest, as BackAtRestRampsIntoReverse shows, it starts reverse.
TEST_F(RiderInput, BackBrakesARollingBikeAndWaitsBelowWalkingPace) {
    struct Case {
        const char* name;
        float speed; // m/s along the heading when back goes down
        bool brake, reverse;
    };
    const Case cases[] = {
        {"rolling", 5, true, false},
        {"slow", 0.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<berm::testing::BikeWorld>();
        berm::testing::Bike bike = world->addBike();
        auto& keys = bike.hub->gameObject().addComponent<keyboardControls>();
        keys.mobileControls = true;
        world->seconds(1);
        bike.body->setVelocity(bike.heading() * c.speed);
        // A marker value that no ramp here would produce, so finding it unchanged proves that the
        // mapping did not write Vertical.
        bike.hub->Vertical = 0.25f;
        keys.backDown();
        // Runs one frame as long as one physics step, so the speed is still close to the value
        // just set when the mapping reads it.
        world->runtime().frame(berm::Time::kFixedDeltaTime);
        EXPECT_EQ(bike.hub->rearBrakeOn, c.brake);
        EXPECT_EQ(bike.physics->isReverseOn, c.reverse);
        EXPECT_EQ(keys.rev, 0);
        EXPECT_EQ(bike.hub->Vertical, 0.25f); // pedalling is left alone
    }
}

// Three frames of gas leave accer near 0.3. Once back is held as well, both ramps and the hub's
// Vertical must keep their exact values, so they are compared without a tolerance.
TEST_F(RiderInput, GasAndBackTogetherMoveNeitherRamp) {
    auto& keys = ride<keyboardControls>(true);
    keys.gasDown();
    frames(3);
    const float accer = keys.accer;
    const float vertical = keys.hub()->Vertical;
    keys.backDown();
    frames(5);
    EXPECT_TRUE(keys.b);
    EXPECT_FALSE(keys.f);
    EXPECT_EQ(keys.accer, accer);
    EXPECT_EQ(keys.rev, 0);
    EXPECT_EQ(keys.hub()->Vertical, vertical);
}

// One frame of back takes the player's rev to 1; three frames after release it is 0.7. While
// easing off, Vertical is rev / 1.112 = 0.63, without the factor of 4 used while back is held, and
// the bike's reverse flag is already off.
TEST_F(RiderInput, LettingGoOfBackEasesReverseOff) {
    auto& keys = ride<keyboardControls>(true);
    keys.backDown();
    frames(1);
    keys.backUp();
    frames(3);
    EXPECT_NEAR(keys.rev, 0.7f, 1e-5f);
    EXPECT_NEAR(keys.hub()->Vertical, 0.7f / 1.112f, 1e-5f);
    EXPECT_FALSE(bike_.physics->isReverseOn);
    // Seven frames would reach 0; the extra ones check that the ramp stops exactly there and does
    // not turn negative.
    frames(10);
    EXPECT_EQ(keys.rev, 0);
    EXPECT_EQ(keys.hub()->Vertical, 0);
}

TEST_F(RiderInput, SteeringButtons) {
    struct Case {
        bool left, right;
        float want;
    };
    auto& keys = ride<keyboardControls>(true);
    berm::RiderInputHub& hub = *keys.hub();
    // The order of the rows matters, because holding both buttons keeps the last direction: after
    // left it stays -1, after right 1, and after neither 0.
    const Case cases[] = {{true, false, -1}, {true, true, -1},  {false, true, 1},
                          {true, true, 1},   {false, false, 0}, {true, true, 0}};
    for (const Case& c : cases) {
        keys.left = c.left;
        keys.right = c.right;
        frames(1);
        EXPECT_EQ(hub.Horizontal, c.want) << c.left << c.right; // both held: unchanged
    }
}

// The index starts at 0 and wraps after 2, so four calls give 1, 2, 0, 1.
TEST_F(RiderInput, CameraSwitcherCyclesThroughThree) {
    auto& keys = ride<keyboardControls>(true);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(keys.call("cameraSwitcher"));
        seen.push_back(keys.index);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// Goes the whole way from a pointer on the screen through the panel and bindRiderButtons to the
// controls, instead of calling the button methods directly.
TEST_F(RiderInput, TheSixOnScreenButtonsDriveTheMapping) {
    auto& keys = ride<keyboardControls>(true);
    berm::GameObject& canvas = runtime().createObject("controls");
    auto& panel = canvas.addComponent<berm::TouchControlsPanel>();
    std::vector<berm::Ref<berm::PointerButton>> b;
    for (const char* name : {"gas", "back", "left", "right", "brake", "camera"})
        b.push_back(runtime()
                        .createObject(name, &canvas.transform())
                        .addComponent<berm::PointerButton>()
                        .ref<berm::PointerButton>());
    // The arguments are positional, so the names in the loop above must keep this order.
    panel.setDefaultLayout(b[0], b[1], b[2], b[3], b[4], b[5]);
    bindRiderButtons(panel, keys);

    struct Case {
        const char* button;
        // A pointer to member lets one loop check a different flag per row. Both back and brake
        // set the same flag, back; whether that brakes or reverses is decided later from the
        // bike's speed.
        bool RiderControlsBase::*held; // nullptr: the camera button
    };
    const Case cases[] = {
        {"gas", &RiderControlsBase::gas},    {"back", &RiderControlsBase::back},
        {"left", &RiderControlsBase::left},  {"right", &RiderControlsBase::right},
        {"brake", &RiderControlsBase::back}, {"camera", nullptr},
    };
    const berm::Vec2 screen(runtime().app().screenWidth, runtime().app().screenHeight);
    for (const Case& c : cases) {
        const berm::TouchControl* control = panel.control(c.button);
        ASSERT_NE(control, nullptr) << c.button;
        const int indexBefore = keys.index;
        // Anchor and size are fractions of the screen, so anchor plus half the size, times the
        // screen size, is the button's centre in pixels.
        runtime().input().pointerDown((control->anchor + control->size * 0.5f) * screen);
        frames(1);
        if (c.held) {
            EXPECT_TRUE(keys.*c.held) << c.button;
        } else {
            EXPECT_EQ(keys.index, indexBefore + 1);
        }
        // The pointer is lifted at position 0 and not where it went down, and the held flag must
        // still clear.
        runtime().input().pointerUp(berm::Vec2(0));
        frames(1);
        if (c.held) {
            EXPECT_FALSE(keys.*c.held) << c.button;
        }
    }
    // Steering with the buttons reached the hub.
    keys.rightDown();
    frames(1);
    EXPECT_EQ(keys.hub()->Horizontal, 1);
}

// Two different buttons are reported, so a missing button does not stop the binding of the ones
// after it.
TEST_F(RiderInput, BindingToAPanelWithoutButtonsIsLogged) {
    auto& keys = ride<keyboardControls>(true);
    auto log = std::make_shared<berm::CaptureSink>();
    runtime().log().addSink(log);
    auto& panel = runtime().createObject("controls").addComponent<berm::TouchControlsPanel>();
    bindRiderButtons(panel, keys);
    EXPECT_TRUE(log->contains("the panel has no 'gas' button"));
    EXPECT_TRUE(log->contains("the panel has no 'camera' button"));
}

// ---------------- the locked brake ----------------

TEST_F(RiderInput, LockedBrakeOverridesEverythingAfterAFinish) {
    // Once brakee has been called, the locked mappings hold the rear brake and write nothing else.
    // A computer rider on keys is the exception and goes on mapping the axis as usual.
    struct Case {
        const char* name;
        bool computer, mobile;
        bool locked; // only the brake is written
    };
    const Case cases[] = {
        {"player on buttons", false, true, true},
        {"player on keys", false, false, true},
        {"computer on buttons", true, true, true},
        {"computer on keys goes on mapping keys", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<berm::testing::BikeWorld>();
        berm::testing::Bike bike = world->addBike();
        RiderControlsBase* controls =
            c.computer ? static_cast<RiderControlsBase*>(
                             &bike.hub->gameObject().addComponent<myControls>())
                       : &bike.hub->gameObject().addComponent<keyboardControls>();
        controls->mobileControls = c.mobile;
        world->frames(2);
        // The finish trigger finds the computer-style controls by name and calls `brakee`.
        EXPECT_TRUE(controls->call("brakee"));
        // Gas and a full axis are both requested, so whichever source the mapping reads, it has a
        // reason to change Vertical.
        controls->gasDown();
        world->runtime().input().setAxis("Vertical", 1);
        bike.hub->Vertical = 0.3f;
        world->frames(30);
        EXPECT_EQ(bike.hub->rearBrakeOn, c.locked);
        // In the locked rows the 0.3 survives 30 frames; in the unlocked row the axis of 1
        // overwrites it with 1 / 1.112.
        EXPECT_EQ(bike.hub->Vertical, c.locked ? 0.3f : kFullForward);
        EXPECT_TRUE(controls->brakeee); // never cleared
    }
}

// The class name is looked up as text, so a rename would still compile but the finish trigger
// would no longer find the controls.
TEST_F(RiderInput, FinishTriggerFindsTheComputerControlsByName) {
    auto& mine = ride<myControls>(true);
    EXPECT_EQ(berm::typeName(mine), "myControls");
}

// ---------------- computer riders' commands ----------------

TEST_F(RiderInput, GoForwardStartsPedallingOneSecondLater) {
    auto& mine = ride<myControls>(true);
    // Leaves a half-finished reverse behind, which goForward must wipe at once, before its delayed
    // start of gas.
    mine.back = true;
    mine.b = true;
    mine.rev = 0.5f;
    mine.accer = 0.4f;
    EXPECT_TRUE(mine.call("goForward"));
    EXPECT_FALSE(mine.back);
    EXPECT_FALSE(mine.b);
    EXPECT_EQ(mine.rev, 0);
    EXPECT_EQ(mine.accer, 0);
    // Brackets the delay: gas is still off at 0.95 s and on by 1.05 s.
    seconds(0.95);
    EXPECT_FALSE(mine.gas);
    seconds(0.1);
    EXPECT_TRUE(mine.gas);
    seconds(1);
    EXPECT_NEAR(mine.hub()->Vertical, kFullForward, 1e-5f);
    EXPECT_GT(bike_.physics->forwardSpeed(), 0.5f);
}

// Each turn command schedules its own goNeutral after turntime, and a later command does not
// cancel it. The left turn at 0 s ends at 1 s, so a right turn begun at about 0.5 s is cut to
// roughly half its time.
TEST_F(RiderInput, TurnCommandsLastTurntimeAndEarlierOnesStillFire) {
    auto& mine = ride<myControls>(true);
    mine.turntime = 1;
    mine.goLeft();
    frames(2);
    EXPECT_EQ(mine.hub()->Horizontal, -1);
    seconds(0.5);
    mine.goRight();
    frames(2);
    EXPECT_EQ(mine.hub()->Horizontal, 1);
    seconds(0.5); // the first goNeutral is due now
    EXPECT_FALSE(mine.right);
    EXPECT_EQ(mine.hub()->Horizontal, 0);
    mine.goBack();
    // Checked without running a frame: goBack sets the held flags inside the call.
    EXPECT_FALSE(mine.gas);
    EXPECT_TRUE(mine.back);
}

// ---------------- the rolling test's rigid body ----------------

TEST_F(RiderInput, SetRigidBodyFollowsTheChosenBike) {
    auto& keys = ride<keyboardControls>(true);
    EXPECT_EQ(keys.cycleBody(), bike_.body);
    berm::GameObject& other = berm::makeBicycle(runtime(), "other", Vec3(5, 0, 0));
    // Points the hub at another bike; setRigidBody then makes cycleBody return that bike's body.
    keys.hub()->currentBicycle = other.getComponent<berm::BikePhysics>()->ref<berm::BikePhysics>();
    EXPECT_TRUE(keys.call("setRigidBody"));
    EXPECT_EQ(keys.cycleBody(), other.getComponent<berm::Rigidbody>());
}

// Without a body there is no speed to choose between braking and reversing, so back leaves rev and
// Vertical alone. Five frames with back held must produce one message, not one per frame.
TEST_F(RiderInput, WithoutTheBikesBodyBackIsLoggedOnceAndChangesNothing) {
    auto log = std::make_shared<berm::CaptureSink>();
    runtime().log().addSink(log);
    auto& keys = ride<keyboardControls>(true);
    bike_.object->destroy();
    frames(1);
    keys.hub()->Vertical = 0.2f;
    keys.backDown();
    frames(5);
    EXPECT_EQ(keys.rev, 0);
    EXPECT_EQ(keys.hub()->Vertical, 0.2f);
    EXPECT_EQ(log->count("no rigid body of the hub's bike"), 1);
}

TEST_F(RiderInput, WithoutAHubNothingRunsAndItIsLogged) {
    // The sink is added before the components, so messages from their first frames are caught as
    // well.
    auto log = std::make_shared<berm::CaptureSink>();
    runtime().log().addSink(log);
    auto& keys = runtime().createObject("keys").addComponent<keyboardControls>();
    auto& mine = runtime().createObject("ai").addComponent<myControls>();
    keys.mobileControls = true;
    // Gas is held while frames run, so the mapping would have something to write if it did not
    // stop at the null hub.
    keys.gasDown();
    frames(3);
    EXPECT_EQ(keys.hub(), nullptr);
    EXPECT_EQ(mine.hub(), nullptr);
    EXPECT_TRUE(log->contains("keyboardControls on 'keys': no RiderInputHub to drive"));
    EXPECT_TRUE(log->contains("myControls on 'ai': no RiderInputHub to drive"));
    EXPECT_TRUE(keys.call("resestcycle")); // logged, no crash
}

TEST_F(RiderInput, ResetButtonsAskTheHubForRestarts) {
    auto& keys = ride<keyboardControls>(true);
    keys.resestcycle();
    EXPECT_TRUE(keys.hub()->restartBike);
    EXPECT_FALSE(keys.hub()->fullRestartBike);
    // No frame has run yet, so restartBike is still set from the call before; the new effect seen
    // here is fullRestartBike.
    keys.straight();
    EXPECT_TRUE(keys.hub()->restartBike);
    EXPECT_TRUE(keys.hub()->fullRestartBike);
    frames(2); // the bike carries them out and clears them
    EXPECT_FALSE(keys.hub()->restartBike);
}

} // namespace
