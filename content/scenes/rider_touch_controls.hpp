#pragma once
// The riding screens' on-screen controls: the touch kit's panel with its six
// buttons, bound to the player's mapping, placed clear of the race HUD, and
// the switch between riding by touch and riding by keys.
#include "platform/kits/touch_controls_panel.hpp"
#include "platform/runtime/runtime.hpp"

class keyboardControls;

namespace content {

// Shows the on-screen controls while the player rides by touch and hides
// them once the player uses the keyboard; the player's mapping follows
// (`mobileControls`: buttons or keys). It starts from the device's kind: on
// a touch screen with the buttons.
class RiderControlsSwitch : public berm::Behaviour {
public:
    berm::Ref<berm::TouchControlsPanel> panel;
    berm::Ref<keyboardControls> controls;

    void Start() override;
    void Update() override;
    bool touchMode() const { return touch_; }

private:
    void apply();
    bool touch_ = false;
};

// Builds "TouchControls" under `parent` (active with it): the kit's panel
// with the buttons "GasButton", "BackButton", "LeftButton", "RightButton",
// "BrakeButton" and "CameraButton", and the switch.
berm::TouchControlsPanel& riderTouchControls(berm::Runtime& rt, berm::Transform& parent,
                                             keyboardControls& controls);

} // namespace content
