/*
 * Turns held keys or button flags into the pedalling, steering and brake values of a
 * RiderInputHub, once per frame. Start must find the hub first; without it Update does nothing.
 * The on-screen buttons only set flags through operations called by name, and mapButtons later
 * reads those flags and moves the accer and rev ramps, so pedalling can build up over frames.
 * myControls runs the same code with a different Ramp, hub object and brake rule, supplied through
 * the virtual methods.
 */
#include "bike/keyboard_controls.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/kits/touch_controls_panel.hpp"
#include "platform/kits/touch_input.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

// ---------------- the shared mapping ----------------

void RiderControlsBase::Start() {
    berm::GameObject* object = hubObject();
    ctrlHub = object ? object->ref() : berm::Ref<berm::GameObject>();
    berm::RiderInputHub* hub = object ? object->getComponent<berm::RiderInputHub>() : nullptr;
    outsideControls = hub ? hub->ref<berm::RiderInputHub>() : berm::Ref<berm::RiderInputHub>();
    if (!hub) {
        runtime().log().error(fmt::format("{} on '{}': no RiderInputHub to drive",
                                          berm::typeName(*this), gameObject().name()));
        return;
    }
    takeRigidBody();
}

void RiderControlsBase::takeRigidBody() {
    // The body is reached through the hub's current bike; a gap anywhere in that chain leaves
    // cycle empty, which mapButtons reports when back is held. Clearing the flag below lets that
    // report appear once more for the newly taken bike.
    const berm::RiderInputHub* hub = outsideControls.get();
    const berm::BikePhysics* bike = hub ? hub->currentBicycle.get() : nullptr;
    berm::Rigidbody* rb = bike ? bike->body() : nullptr;
    cycle = rb ? rb->ref<berm::Rigidbody>() : berm::Ref<berm::Rigidbody>();
    rollingUnknownLogged_ = false;
}

void RiderControlsBase::cameraSwitcher() {
    index = index >= 2 ? 0 : index + 1;
}

void RiderControlsBase::listOperations(berm::Operations& ops) {
    ops.add("gasDown", &RiderControlsBase::gasDown);
    ops.add("gasUp", &RiderControlsBase::gasUp);
    ops.add("backDown", &RiderControlsBase::backDown);
    ops.add("backUp", &RiderControlsBase::backUp);
    ops.add("leftDown", &RiderControlsBase::leftDown);
    ops.add("leftUp", &RiderControlsBase::leftUp);
    ops.add("rightDown", &RiderControlsBase::rightDown);
    ops.add("rightUp", &RiderControlsBase::rightUp);
    ops.add("brakee", &RiderControlsBase::brakee);
    ops.add("cameraSwitcher", &RiderControlsBase::cameraSwitcher);
}

void RiderControlsBase::Update() {
    berm::RiderInputHub* hub = outsideControls.get();
    if (!hub)
        return;
    // A locked brake is written again each frame and the mapping is skipped, so pedalling and
    // steering keep the values last written.
    if (brakeLocked()) {
        hub->rearBrakeOn = true;
        return;
    }
    if (mobileControls)
        mapButtons(*hub);
    else
        mapKeys(*hub);
}

void RiderControlsBase::mapKeys(berm::RiderInputHub& hub) {
    using berm::KeyCode;
    berm::TouchInput input(runtime().input());
    const bool fullPower = input.GetKey(KeyCode::Alpha2);
    if (!fullPower) {
        float axis = input.GetAxis("Vertical");
        // Full forward axis gives 1 / 1.112, about 0.9, which leaves room for the full-power key
        // to reach 1; negative input passes through undivided.
        hub.Vertical = axis < 0 ? axis : axis / kPedalDivisor;
    }
    hub.Horizontal = input.GetAxis("Horizontal");
    if (fullPower)
        hub.Vertical = 1;

    const bool forward = input.GetKey(KeyCode::F);
    const bool backward = input.GetKey(KeyCode::V);
    // The shift builds from 0 to 1 over about ten frames and drops to 0 at once when neither key
    // is held. With both held, the two steps cancel away from the limits.
    if (forward)
        hub.VerticalMassShift = std::min(hub.VerticalMassShift + kMassShiftStep, 1.0f);
    if (backward)
        hub.VerticalMassShift = std::max(hub.VerticalMassShift - kMassShiftStep, -1.0f);
    if (!forward && !backward)
        hub.VerticalMassShift = 0;

    const bool toRight = input.GetKey(KeyCode::E);
    const bool toLeft = input.GetKey(KeyCode::Q);
    if (toRight)
        hub.HorizontalMassShift = std::min(hub.HorizontalMassShift + kMassShiftStep, 1.0f);
    if (toLeft)
        hub.HorizontalMassShift = std::max(hub.HorizontalMassShift - kMassShiftStep, -1.0f);
    if (!toRight && !toLeft)
        hub.HorizontalMassShift = 0;

    hub.rearBrakeOn = input.GetKey(KeyCode::X);
    hub.restartBike = input.GetKey(KeyCode::R);
    hub.fullRestartBike = input.GetKey(KeyCode::RightShift);
    // GetKeyDown is true only in the frame the key goes down, so one press gives one reverse
    // request however long it is held.
    hub.reverse = input.GetKeyDown(KeyCode::C);
}

void RiderControlsBase::setReverse(berm::RiderInputHub& hub, bool on) {
    if (berm::BikePhysics* bike = hub.currentBicycle.get())
        bike->isReverseOn = on;
}

void RiderControlsBase::mapButtons(berm::RiderInputHub& hub) {
    const Ramp r = ramp();
    if (gas) {
        // f and b outlive the buttons: once gas and back are both up, they tell which ramp still
        // has to run down.
        f = true;
        b = false;
        if (back) {
            // Both held: back wins and neither ramp moves.
            f = false;
            b = true;
        } else {
            accer = std::min(accer + kGasStep, 1.0f);
            hub.Vertical = accer / kPedalDivisor;
        }
    } else if (back) {
        f = false;
        b = true;
        const berm::Rigidbody* rb = cycle.get();
        if (!rb) {
            // Without the bike's body there is no telling whether it still rolls.
            if (!rollingUnknownLogged_)
                runtime().log().error(fmt::format("{} on '{}': no rigid body of the hub's bike",
                                                  berm::typeName(*this), gameObject().name()));
            rollingUnknownLogged_ = true;
        } else {
            const float v = rb->speed();
            // Speeds from 0.1 to 1.0 match neither case, so a brake set while rolling faster stays
            // on until the bike is almost still and reverse can begin.
            if (v > kBrakeSpeed) {
                hub.rearBrakeOn = true;
            } else if (v < kReverseSpeed) {
                hub.rearBrakeOn = false;
                setReverse(hub, true);
                // The player's step of 1.1 passes 1 in a single frame, giving Vertical 4 / 1.112,
                // about 3.6, at once. A computer rider's step of 0.1 starts at about 0.09 and
                // builds to about 0.9.
                rev += r.step;
                if (rev > 1) {
                    rev = 1;
                    hub.Vertical = r.reverseGain / kPedalDivisor;
                } else {
                    hub.Vertical = rev * r.reverseGain / kPedalDivisor;
                }
            }
        }
    } else {
        if (f && !b) {
            // The same step sets the fall: the player's accer goes from 1 to 0 in one frame, a
            // computer rider's loses 0.1 a frame.
            accer = std::max(accer - r.step, 0.0f);
            hub.Vertical = accer / kPedalDivisor;
        }
        if (b && !f) {
            hub.rearBrakeOn = false;
            setReverse(hub, false);
            // The fall uses no reverseGain: for the player, Vertical goes from about 3.6 to 0.9 /
            // 1.112, about 0.81, in the first frame and then fades.
            rev -= kReverseRelease;
            if (rev < 0) {
                rev = 0;
                hub.Vertical = 0;
            } else {
                hub.Vertical = rev / kPedalDivisor;
            }
        }
    }

    if (left && right) {
        // both held: the steering stays where it is
    } else if (left) {
        hub.Horizontal = -1;
    } else if (right) {
        hub.Horizontal = 1;
    } else {
        hub.Horizontal = 0;
    }
}

// ---------------- the player's mapping ----------------

void keyboardControls::Awake() {
    instance = ref<keyboardControls>();
}

void keyboardControls::Start() {
    RiderControlsBase::Start();
    // With f set from the start, the release branch of mapButtons writes Vertical as 0 before a
    // button has been pressed.
    f = true;
}

berm::GameObject* keyboardControls::hubObject() {
    return runtime().find("gameScenario");
}

void keyboardControls::listOperations(berm::Operations& ops) {
    RiderControlsBase::listOperations(ops);
    ops.add("resestcycle", &keyboardControls::resestcycle);
    ops.add("straight", &keyboardControls::straight);
    ops.add("setRigidBody", &keyboardControls::setRigidBody);
}

void keyboardControls::resestcycle() {
    if (berm::RiderInputHub* hub = outsideControls.get())
        hub->restartBike = true;
    else
        runtime().log().error("keyboardControls: no RiderInputHub to restart the bike with");
}

void keyboardControls::straight() {
    if (berm::RiderInputHub* hub = outsideControls.get()) {
        hub->restartBike = true;
        hub->fullRestartBike = true;
    } else {
        runtime().log().error("keyboardControls: no RiderInputHub to straighten the bike with");
    }
}

void keyboardControls::setRigidBody() {
    // Before the first frame the hub is not known yet; the first frame takes the body.
    if (outsideControls)
        takeRigidBody();
}

// ---------------- on-screen buttons ----------------

void bindRiderButtons(berm::TouchControlsPanel& panel, berm::Behaviour& controls) {
    struct Binding {
        const char* button;
        const char* down;
        const char* up; // nullptr: the press alone acts
    };
    static constexpr Binding kBindings[] = {
        {"gas", "gasDown", "gasUp"},     {"back", "backDown", "backUp"},
        {"left", "leftDown", "leftUp"},  {"right", "rightDown", "rightUp"},
        {"brake", "backDown", "backUp"}, {"camera", "cameraSwitcher", nullptr},
    };
    berm::Ref<berm::Behaviour> target = controls.ref();
    for (const Binding& bind : kBindings) {
        const berm::TouchControl* control = panel.control(bind.button);
        berm::PointerButton* button = control ? control->button.get() : nullptr;
        if (!button) {
            panel.runtime().log().error(
                fmt::format("bindRiderButtons: the panel has no '{}' button", bind.button));
            continue;
        }
        // Bindings are added, not replaced, so a second call for the same panel and controls would
        // make each press act twice.
        button->onDown.bindings.push_back({target, bind.down, {}});
        if (bind.up)
            button->onUp.bindings.push_back({target, bind.up, {}});
    }
}
