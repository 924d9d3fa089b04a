#include "platform/kits/touch_controls_panel.hpp"

#include "platform/runtime/runtime.hpp"

namespace berm {

bool TouchControl::contains(Vec2 point, Vec2 screen) const {
    Vec2 lo = anchor * screen;
    Vec2 hi = (anchor + size) * screen;
    return point.x >= lo.x && point.x < hi.x && point.y >= lo.y && point.y < hi.y;
}

void TouchControlsPanel::setDefaultLayout(Ref<PointerButton> gas, Ref<PointerButton> back,
                                          Ref<PointerButton> left, Ref<PointerButton> right,
                                          Ref<PointerButton> brake, Ref<PointerButton> camera) {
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
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].contains(point, screen))
            return static_cast<int>(i);
    return -1;
}

bool TouchControlsPanel::isHeld(std::string_view name) const {
    return held_ >= 0 && static_cast<size_t>(held_) < controls.size() &&
           controls[static_cast<size_t>(held_)].name == name;
}

void TouchControlsPanel::letGo() {
    if (held_ >= 0 && static_cast<size_t>(held_) < controls.size())
        if (PointerButton* b = controls[static_cast<size_t>(held_)].button.get())
            if (b->held())
                b->release();
    held_ = -1;
}

void TouchControlsPanel::hide() {
    visible = false;
    letGo();
}

void TouchControlsPanel::Update() {
    const Input& input = runtime().input();
    if (!visible || !input.GetMouseButton(0)) {
        letGo();
        return;
    }
    // The pointer holds the control under it; sliding off one lets it go and
    // sliding onto another presses that one.
    int under = controlAt(input.mousePosition());
    if (under == held_)
        return;
    letGo();
    if (under < 0)
        return;
    held_ = under;
    if (PointerButton* b = controls[static_cast<size_t>(under)].button.get())
        b->press();
}

void TouchControlsPanel::listOperations(Operations& ops) {
    ops.add("show", &TouchControlsPanel::show);
    ops.add("hide", &TouchControlsPanel::hide);
}

} // namespace berm
