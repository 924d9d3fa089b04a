#pragma once
// The on-screen riding controls: where each button sits on the screen and
// whether it is held. Each frame every finger on the screen, and the primary
// pointer, holds the control under it: several at once (pedal and steer
// together). A control no finger is on any more is let go; a finger sliding
// from one control to another lets go of the first and presses the second.
// Each button is a held-and-released PointerButton whose events the content
// binds to the rider mapping.
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_controls.hpp"

namespace berm {

class TouchControlsPanel;
template <> struct RefTypeName<TouchControlsPanel> {
    static const char* name() { return "TouchControlsPanel"; }
};

struct TouchControl {
    std::string name;      // "gas", "back", "left", "right", "brake", "camera", …
    Vec2 anchor{0};        // lower left corner, as a share of the screen (0 to 1)
    Vec2 size{0.1f, 0.1f}; // as a share of the screen
    Ref<PointerButton> button;

    bool contains(Vec2 point, Vec2 screen) const;
};

class TouchControlsPanel : public Behaviour {
public:
    // ---- editor surface ----
    std::vector<TouchControl> controls;
    bool visible = true; // hidden panels take no input and let go of their buttons

    // The standard six buttons of the riding screen, each bound to its button.
    void setDefaultLayout(Ref<PointerButton> gas, Ref<PointerButton> back, Ref<PointerButton> left,
                          Ref<PointerButton> right, Ref<PointerButton> brake,
                          Ref<PointerButton> camera);
    // The control with that name, or null.
    const TouchControl* control(std::string_view name) const;
    // Index of the control under a screen point (pixels from the bottom left), or -1.
    int controlAt(Vec2 point) const;
    bool isHeld(std::string_view name) const;
    // Index of the first control held, or -1.
    int heldControl() const;
    // How many controls are held.
    int heldCount() const;

    void Update() override;
    void OnDisable() override { letGo(); }
    void listOperations(Operations& ops) override;
    void show() { visible = true; }
    void hide();

private:
    void letGo();
    void letGo(std::size_t index);
    std::vector<bool> held_; // by control index
};

} // namespace berm
