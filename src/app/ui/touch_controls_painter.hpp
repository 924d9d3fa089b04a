#pragma once
// Draws the touch kit's on-screen riding controls where the panel says they
// are (shares of the screen from the bottom left): a translucent key per
// control with its sign, brighter while a finger holds it. The panel itself
// reads the fingers from the runtime's input; this only shows it.
#include <imgui.h>

#include "platform/kits/touch_controls_panel.hpp"

namespace app {

void paintTouchControls(const berm::TouchControlsPanel& panel, ImDrawList& list, ImFont& font,
                        float width, float height, float uiScale);

} // namespace app
