#include "content/scenes/rider_touch_controls.hpp"

#include <string>

#include "bike/keyboard_controls.hpp"

namespace content {

void RiderControlsSwitch::Start() {
    touch_ = runtime().app().touchScreen;
    apply();
}

void RiderControlsSwitch::Update() {
    const berm::Input& input = runtime().input();
    const bool wasTouch = touch_;
    if (input.touchBegan())
        touch_ = true;
    else if (input.anyKeyDown())
        touch_ = false;
    if (touch_ != wasTouch)
        apply();
}

void RiderControlsSwitch::apply() {
    if (berm::TouchControlsPanel* p = panel.get())
        touch_ ? p->show() : p->hide();
    // Hiding the panel lets go of its buttons, so nothing they held drives on.
    if (keyboardControls* c = controls.get())
        c->mobileControls = touch_;
}

berm::TouchControlsPanel& riderTouchControls(berm::Runtime& rt, berm::Transform& parent,
                                             keyboardControls& controls) {
    berm::GameObject& root = rt.createObject("TouchControls", &parent);
    auto& panel = root.addComponent<berm::TouchControlsPanel>();
    auto button = [&](const char* name) {
        return rt.createObject(std::string(name) + "Button", &root.transform())
            .addComponent<berm::PointerButton>()
            .ref<berm::PointerButton>();
    };
    panel.setDefaultLayout(button("Gas"), button("Back"), button("Left"), button("Right"),
                           button("Brake"), button("Camera"));
    // Clear of the race HUD (the reset button and its count at the bottom left,
    // the minimap and speed at the bottom right, pause at the top right) and
    // above the bottom banner's slot.
    struct Place {
        const char* name;
        berm::Vec2 anchor, size;
    };
    static constexpr Place kPlaces[] = {
        {"left", {0.02f, 0.24f}, {0.10f, 0.20f}}, {"right", {0.13f, 0.24f}, {0.10f, 0.20f}},
        {"back", {0.52f, 0.15f}, {0.11f, 0.17f}}, {"brake", {0.52f, 0.34f}, {0.11f, 0.11f}},
        {"gas", {0.64f, 0.15f}, {0.11f, 0.30f}},  {"camera", {0.70f, 0.85f}, {0.08f, 0.10f}},
    };
    for (berm::TouchControl& c : panel.controls)
        for (const Place& p : kPlaces)
            if (c.name == p.name) {
                c.anchor = p.anchor;
                c.size = p.size;
            }
    bindRiderButtons(panel, controls);
    auto& modes = root.addComponent<RiderControlsSwitch>();
    modes.panel = panel.ref<berm::TouchControlsPanel>();
    modes.controls = controls.ref<keyboardControls>();
    // As the switch will start, so the first frames agree with it.
    panel.visible = rt.app().touchScreen;
    controls.mobileControls = rt.app().touchScreen;
    return panel;
}

} // namespace content
