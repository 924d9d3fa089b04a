#pragma once
// Draws every canvas of the runtime with Dear ImGui's draw lists, from the UI
// models: texts, images (with fill amount), buttons, on-screen press/release
// buttons, sliders and input fields; then the immediate-mode labels. It also
// operates the controls with the pointer and routes typing to the focused field.
#include <string_view>

#include <imgui.h>

#include "app/ui/pointer.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace app {

class CanvasPainter {
public:
    // Draws into `list` with `font` for a window of `width` × `height` pixels
    // and operates the controls under the pointer (unless another layer took it).
    void paint(berm::Runtime& runtime, ImDrawList& list, ImFont& font, float width, float height,
               PointerState& pointer, double realTime);

    // Typing for the focused input field; false when no field has the focus.
    bool typing() const { return focused_.get() != nullptr; }
    void type(std::string_view characters);
    void backspace();
    void submit();

private:
    struct Hit {
        UiRect rect;
        berm::Ref<berm::Behaviour> control;
    };
    struct Walk;
    void paintObject(Walk& walk, berm::GameObject& object, const UiRect& parentRect);
    void operate(berm::Runtime& runtime, PointerState& pointer, const std::vector<Hit>& hits);

    berm::Ref<berm::Button> pressedButton_;
    berm::Ref<berm::PointerButton> heldButton_;
    berm::Ref<berm::Slider> dragged_;
    UiRect draggedRect_;
    berm::Ref<berm::InputField> focused_;
    berm::Ref<berm::Behaviour> hovered_;
};

} // namespace app
