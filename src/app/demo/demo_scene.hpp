#pragma once
// "WindowDemo": a small race-like scene of the window's own, for screenshots,
// the window's tests and frame-rate measurements while the content's race
// scenes are being written: an oval track with ramps, gates and coins, four
// riders going round it, a chase camera and a HUD canvas.
#include "platform/runtime/runtime.hpp"

namespace app {

inline constexpr const char* kDemoSceneName = "WindowDemo";

void registerDemoScene(berm::Runtime& runtime);

} // namespace app
