#pragma once
// Screen rectangles of UI objects. A canvas covers the window; a RectTransform
// sits at its anchored position from the centre of its parent's rectangle (y
// up), with its size, around its pivot. Sizes are in reference pixels of a
// 1280 × 720 screen, scaled so that the reference screen fits the window.
#include "platform/runtime/object.hpp"

namespace app {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0; // window pixels from the top left

    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

// Reference pixels to window pixels for a window of the given size.
float uiScale(float windowWidth, float windowHeight);

// The rectangle of `object` inside `parent` (an object without a RectTransform
// takes its parent's rectangle).
UiRect layoutRect(const berm::GameObject& object, const UiRect& parent, float scale);

} // namespace app
