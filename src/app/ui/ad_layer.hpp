#pragma once
// The ad networks' pieces of the screen: banner views, the full-screen ad on
// show (with its close button and call to action) and the consent form. Drawn
// on top of the game's canvases; a full-screen ad or the consent form takes
// every press, a banner the presses on it.
#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui/pointer.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/sdk/environment.hpp"

namespace app {

class AdLayer {
public:
    struct ShownButton {
        std::string label;
        UiRect rect;
    };

    // Draws into `list` and answers the pointer; sets pointer.taken when it used it.
    void paint(berm::sdk::SdkEnvironment& sdk, ImDrawList& list, ImFont& font, float width,
               float height, PointerState& pointer);
    // The buttons the last paint drew (the consent form's, a full-screen ad's).
    const std::vector<ShownButton>& buttons() const { return buttons_; }

private:
    std::vector<ShownButton> buttons_;
};

} // namespace app
