/*
 * Alternates two groups of lights on a timer, with leftLit_ deciding which one is lit.
 */
#include "bike/police_light_bar.hpp"

#include "platform/runtime/runtime.hpp"

void PoliceLightBar::light(std::vector<berm::Ref<berm::Light>>& group, bool on) {
    for (const auto& l : group)
        if (berm::Light* lamp = l.get())
            lamp->setEnabled(on);
}

void PoliceLightBar::Update() {
    if (!activeLight) {
        clock_ = 0;
        leftLit_ = true;
        light(leftLights, false);
        light(rightLights, false);
        return;
    }
    clock_ += runtime().time().deltaTime();
    // An interval of zero or less never swaps, so the current group stays lit.
    if (flashInterval > 0 && clock_ >= flashInterval) {
        clock_ = 0;
        leftLit_ = !leftLit_;
    }
    light(leftLights, leftLit_);
    light(rightLights, !leftLit_);
}
