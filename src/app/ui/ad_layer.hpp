#pragma once
// The ad networks' pieces of the screen: banner views, the full-screen ad on
// show (with its close button and call to action) and the consent form. Drawn
// on top of the game's canvases; a full-screen ad or the consent form takes
// every press, a banner the presses on it.
#include <imgui.h>

#include "app/ui/pointer.hpp"
#include "platform/sdk/environment.hpp"

namespace app {

class AdLayer {
public:
    // Draws into `list` and answers the pointer; sets pointer.taken when it used it.
    void paint(berm::sdk::SdkEnvironment& sdk, ImDrawList& list, ImFont& font, float width,
               float height, PointerState& pointer);
};

} // namespace app
