#pragma once
// The pointer as the UI sees it in one frame: position in window pixels from
// the top left, held, pressed and released this frame. A layer drawn on top
// takes the pointer by setting `taken`, so the layers below ignore it.
#include "platform/runtime/math.hpp"

namespace app {

struct PointerState {
    berm::Vec2 position{-1};
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool taken = false;

    bool inside(float x, float y, float w, float h) const {
        return position.x >= x && position.y >= y && position.x < x + w && position.y < y + h;
    }
};

} // namespace app
