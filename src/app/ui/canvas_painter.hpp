#pragma once
// Draws every canvas of the runtime with Dear ImGui's draw lists, from the UI
// models: texts, images (with their sprites' pictures and fill amount), raw
// images, buttons, on-screen press/release buttons, sliders and input fields,
// and the race's minimap in its panel; then the immediate-mode labels.
// World-space canvases are drawn where their objects stand, seen through the
// active camera. It also operates the controls with the pointer and routes
// typing to the focused field.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include <imgui.h>

#include "app/render/gl_resources.hpp"
#include "app/ui/pointer.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace app {

// Measures texts as `font` draws them, and as `display` draws the display
// face's (null: `font` for both).
TextMeasure measureWith(ImFont& font, ImFont* display = nullptr);

class CanvasPainter {
public:
    // Draws into `list` with `font`, the canvases laid out in `frame`, and
    // operates the controls under the pointer (unless another layer took it).
    void paint(berm::Runtime& runtime, ImDrawList& list, ImFont& font, const CanvasFrame& frame,
               PointerState& pointer, double realTime);
    // The layout of the last frame painted.
    const UiLayout& layout() const { return layout_; }

    // The bolder face of the same family for buttons, titles and big numbers
    // (null: the one font for everything).
    void setDisplayFont(ImFont* font) { display_ = font; }

    // How long a panel that opens takes to fade and slide in, seconds.
    static constexpr double kOpening = 0.22;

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
    // Draws one object's own pieces at `alpha`; its pictures fill `pictureRect`.
    void paintNode(Walk& walk, const UiNode& node, const UiRect& pictureRect, float alpha);
    void paintWorldObject(Walk& walk, berm::GameObject& object, const UiRect& parentRect);
    void paintWorldCanvas(Walk& walk, berm::Canvas& canvas, float width, float height);
    void operate(berm::Runtime& runtime, PointerState& pointer, const std::vector<Hit>& hits);
    // The texture of the picture named `name` for a rectangle of `w` × `h`
    // pixels, painted on first use; 0 when there is none (no GL, no area).
    ImTextureID pictureFor(const std::string& name, float w, float h);

    // When each panel on a canvas was first seen since it last opened; the
    // ones already there when the scene began do not fade in.
    struct Opened {
        berm::Ref<berm::GameObject> object;
        double since = 0;
        bool fromStart = false;
        bool seen = false;
    };
    std::map<const berm::GameObject*, Opened> opened_;
    // How far a panel on a canvas has opened, 0 to 1.
    float openingOf(Walk& walk, berm::GameObject& panel);
    ImFont* display_ = nullptr;

    // Pictures by name and pixel size, kept while the painter lives.
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<GpuTexture>> pictures_;
    UiLayout layout_;

    berm::Ref<berm::Button> pressedButton_;
    berm::Ref<berm::PointerButton> heldButton_;
    berm::Ref<berm::Slider> dragged_;
    UiRect draggedRect_;
    berm::Ref<berm::InputField> focused_;
    berm::Ref<berm::Behaviour> hovered_;
};

} // namespace app
