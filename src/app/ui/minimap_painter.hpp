#pragma once
// The race's minimap, drawn in the HUD's "Minimap" panel: the standings'
// waypoint loop as the track's outline (north up, fitted into the panel) and
// one arrow per rider turned to its heading, the opponents in the standings'
// enemy colour and the player's in its own colour on top. Nothing is drawn
// without standings, or with a loop of fewer than two distinct waypoints.
#include <imgui.h>

#include "app/ui/ui_layout.hpp"
#include "platform/runtime/runtime.hpp"

namespace app {

// Draws the minimap of the scene's standings into `panel`; `scale` is the
// UI's reference-to-window scale.
void paintMinimap(berm::Runtime& runtime, ImDrawList& list, const UiRect& panel, float scale);

} // namespace app
