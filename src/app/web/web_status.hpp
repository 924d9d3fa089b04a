#pragma once
// What the page (and its browser test) can read of the running game: the
// scene, the frame, the player's bike, the saved values, and the buttons on
// screen with their places (the game's, from the layout the last frame was
// drawn with, and the ad layer's, as "ad:LABEL"), as JSON.
#include <string>

#include "app/ui/ad_layer.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/runtime/runtime.hpp"

namespace app {

std::string webStatusJson(berm::Runtime& runtime, double framesPerSecond, const UiLayout& layout,
                          const std::vector<AdLayer::ShownButton>& adButtons);

} // namespace app
