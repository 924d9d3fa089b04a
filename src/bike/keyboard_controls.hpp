#pragma once
// Maps rider input to an input hub. `keyboardControls` drives the player's
// bike from keys and axes, or from the on-screen buttons on phones; the
// computer riders' `myControls` (my_controls.hpp) shares the button mapping
// with ramps of its own.
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/operations.hpp"
#include "platform/runtime/ref.hpp"

namespace berm {
class Rigidbody;
class TouchControlsPanel;
} // namespace berm

// The button-and-key mapping both rider controls share. The two differ in how
// fast the pedalling ramps move and how hard reverse pedals.
class RiderControlsBase : public berm::Behaviour {
public:
    // Forward pedalling ramps up by this much a frame while gas is held.
    static constexpr float kGasStep = 0.1f;
    // Weight shift per frame while its key is held.
    static constexpr float kMassShiftStep = 0.1f;
    // Forward pedalling tops out at 1 / kPedalDivisor unless the full-power key is held.
    static constexpr float kPedalDivisor = 1.112f;
    // Back held: above this speed it brakes, below kReverseSpeed it pedals backwards.
    static constexpr float kBrakeSpeed = 1.0f;
    static constexpr float kReverseSpeed = 0.1f;
    // Reverse pedalling eases off by this much a frame once back is let go.
    static constexpr float kReverseRelease = 0.1f;

    struct Ramp {
        float step;        // rise of `rev` under back, fall of `accer` once gas is let go
        float reverseGain; // `Vertical` at full reverse times 1.112
    };

protected:
    berm::Ref<berm::GameObject> ctrlHub;
    berm::Ref<berm::RiderInputHub> outsideControls;

public:
    bool mobileControls = false; // true: on-screen buttons; false: keys and axes
    bool gas = false;
    bool back = false;
    bool left = false;
    bool right = false;
    float accer = 0;      // forward pedalling ramp, 0 to 1
    float rev = 0;        // reverse pedalling ramp, 0 to 1
    bool brakeee = false; // a finish or stop has locked the rear brake on for good
    bool f = false;       // last movement was forward
    bool b = false;       // last movement was backward
    int index = 0;        // camera choice 0, 1 or 2

    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void gasDown() { gas = true; }
    void gasUp() { gas = false; }
    void backDown() { back = true; }
    void backUp() { back = false; }
    void leftDown() { left = true; }
    void leftUp() { left = false; }
    void rightDown() { right = true; }
    void rightUp() { right = false; }
    void brakee() { brakeee = true; }
    void cameraSwitcher();

    berm::RiderInputHub* hub() const { return outsideControls.get(); }
    // The rigid body used to tell whether the bike still rolls.
    berm::Rigidbody* cycleBody() const { return cycle.get(); }

protected:
    virtual Ramp ramp() const = 0;
    // The object carrying the hub this mapping drives.
    virtual berm::GameObject* hubObject() = 0;
    // Whether the locked brake overrides the mapping this frame.
    virtual bool brakeLocked() const = 0;
    // Takes the rigid body of the hub's current bike.
    void takeRigidBody();

private:
    void mapKeys(berm::RiderInputHub& hub);
    void mapButtons(berm::RiderInputHub& hub);
    void setReverse(berm::RiderInputHub& hub, bool on);

    berm::Ref<berm::Rigidbody> cycle;
    bool rollingUnknownLogged_ = false;
};

class keyboardControls : public RiderControlsBase {
public:
    static inline berm::Ref<keyboardControls> instance;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void resestcycle();
    void straight();
    // Called once the player's bike is chosen: takes that bike's rigid body
    // for the rolling test (the first frame takes it too).
    void setRigidBody();

protected:
    Ramp ramp() const override { return {1.1f, 4.0f}; }
    berm::GameObject* hubObject() override;
    bool brakeLocked() const override { return brakeee; }
};

// Binds the six riding buttons of `panel` (gas, back, left, right, brake,
// camera) to the operations of `controls`. The brake button works as back does:
// it brakes a rolling bike. A missing button is logged and skipped.
void bindRiderButtons(berm::TouchControlsPanel& panel, berm::Behaviour& controls);

template <> struct berm::RefTypeName<keyboardControls> {
    static const char* name() { return "keyboardControls"; }
};
