/*
 * Turns pointer and finger positions into presses and releases of buttons. Update marks the
 * controls that have a point on them this frame, compares the marks with held_ from the frame
 * before, and acts only on the differences. held_ matches controls by index, so the two have to be
 * brought to the same length before they are compared.
 */
#include "platform/kits/touch_controls_panel.hpp"

#include "platform/runtime/runtime.hpp"

namespace berm {

bool TouchControl::contains(Vec2 point, Vec2 screen) const {
    Vec2 lo = anchor * screen;
    Vec2 hi = (anchor + size) * screen;
    // Lower edges count as inside and upper edges as outside, so neighbours sharing an edge do not
    // both claim a point. On a 1000 by 500 screen, "left" takes x from 20 up to 140 and y from 20
    // up to 120.
    return point.x >= lo.x && point.x < hi.x && point.y >= lo.y && point.y < hi.y;
}

void TouchControlsPanel::setDefaultLayout(Ref<PointerButton> gas, Ref<PointerButton> back,
                                          Ref<PointerButton> left, Ref<PointerButton> right,
                                          Ref<PointerButton> brake, Ref<PointerButton> camera) {
    // Has to come before the list is replaced: held_ only stores indexes, and afterwards they
    // would lead to the new buttons, not the ones to release.
    letGo();
    // Steering under the left thumb, pedals and brake under the right, the
    // camera switch at the top.
    controls = {
        {"left", Vec2(0.02f, 0.04f), Vec2(0.12f, 0.2f), std::move(left)},
        {"right", Vec2(0.16f, 0.04f), Vec2(0.12f, 0.2f), std::move(right)},
        {"brake", Vec2(0.58f, 0.04f), Vec2(0.12f, 0.2f), std::move(brake)},
        {"back", Vec2(0.72f, 0.04f), Vec2(0.12f, 0.2f), std::move(back)},
        {"gas", Vec2(0.86f, 0.04f), Vec2(0.12f, 0.28f), std::move(gas)},
        {"camera", Vec2(0.9f, 0.86f), Vec2(0.08f, 0.1f), std::move(camera)},
    };
}

const TouchControl* TouchControlsPanel::control(std::string_view name) const {
    for (const TouchControl& c : controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

int TouchControlsPanel::controlAt(Vec2 point) const {
    const AppServices& app = runtime().app();
    Vec2 screen(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
    if (!(screen.x > 0 && screen.y > 0))
        return -1;
    // Where controls overlap, the one earlier in the list wins.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].contains(point, screen))
            return static_cast<int>(i);
    return -1;
}

bool TouchControlsPanel::isHeld(std::string_view name) const {
    // The list is public and can change length between updates, so the index is checked against
    // both sizes.
    for (std::size_t i = 0; i < held_.size() && i < controls.size(); ++i)
        if (held_[i] && controls[i].name == name)
            return true;
    return false;
}

int TouchControlsPanel::heldControl() const {
    for (std::size_t i = 0; i < held_.size() && i < controls.size(); ++i)
        if (held_[i])
            return static_cast<int>(i);
    return -1;
}

int TouchControlsPanel::heldCount() const {
    int count = 0;
    for (std::size_t i = 0; i < held_.size() && i < controls.size(); ++i)
        count += held_[i] ? 1 : 0;
    return count;
}

// A button that is no longer held gets no second release, and the flag is cleared even when the
// control has no button.
void TouchControlsPanel::letGo(std::size_t index) {
    if (index < held_.size() && held_[index] && index < controls.size())
        if (PointerButton* b = controls[index].button.get())
            if (b->held())
                b->release();
    if (index < held_.size())
        held_[index] = false;
}

void TouchControlsPanel::letGo() {
    for (std::size_t i = 0; i < held_.size(); ++i)
        letGo(i);
    // Also resizes the flags to the current list, which Update needs before it indexes held_ by
    // control.
    held_.assign(controls.size(), false);
}

void TouchControlsPanel::hide() {
    visible = false;
    letGo();
}

void TouchControlsPanel::Update() {
    const Input& input = runtime().input();
    if (!visible) {
        letGo();
        return;
    }
    // Controls the content replaced since the last frame start free.
    if (held_.size() != controls.size())
        letGo();
    // One flag per control, so the primary pointer and a touch on the same control count as a
    // single hold.
    std::vector<bool> under(controls.size(), false);
    auto hold = [&](Vec2 point) {
        const int i = controlAt(point);
        if (i >= 0)
            under[static_cast<std::size_t>(i)] = true;
    };
    if (input.GetMouseButton(0))
        hold(input.mousePosition());
    for (const TouchPoint& t : input.touches())
        hold(t.position);
    // Let go first, so a finger sliding from one control to the next releases
    // the first before it presses the second.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (held_[i] && !under[i])
            letGo(i);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // A control that stays under a finger is pressed once, not every frame.
        if (!under[i] || held_[i])
            continue;
        held_[i] = true;
        if (PointerButton* b = controls[i].button.get())
            b->press();
    }
}

void TouchControlsPanel::listOperations(Operations& ops) {
    ops.add("show", &TouchControlsPanel::show);
    ops.add("hide", &TouchControlsPanel::hide);
}

} // namespace berm
