#pragma once
// The icons the painter draws on buttons where players expect a picture
// rather than a word: pause, play, restart, home, back and next. A button
// whose label is one of those words shows its icon, with the word beside it
// when the button is wide enough (a square button shows the icon alone).
#include <optional>
#include <string_view>

#include <imgui.h>

namespace app {

enum class Icon { Pause, Play, Restart, Home, Back, Next };

// The icon a button label stands for (case ignored), if any.
std::optional<Icon> iconForLabel(std::string_view label);
// Whether the word goes with the icon (false: the icon says it all).
bool iconKeepsWord(Icon icon);
// Draws `icon` centred on `centre`, `size` pixels tall, with a soft dark
// outline under it so it reads over any colour.
void drawIcon(ImDrawList& list, Icon icon, ImVec2 centre, float size, ImU32 colour);

} // namespace app
