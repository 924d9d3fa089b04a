#pragma once
// Screen rectangles of UI objects. The canvases are laid out inside the safe
// area the host reports (the window less the shown banners): the 1280 × 720
// reference screen is fitted into it, centred, and a RectTransform sits at its
// anchored position from the centre of its parent's rectangle (y up), with its
// size, around its pivot, in reference pixels times the fit's scale.
//
// The layout of a whole frame is a list of nodes in drawing order. A node
// whose picture covers the screen is a cover: it hides or dims everything
// drawn before it, which then takes no pointer; its picture reaches to the
// window's edges, and a translucent one gets an opaque card behind what it
// holds, so that nothing under it shows through its texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.hpp"
#include "platform/runtime/object.hpp"

namespace berm {
class Runtime;
class Selectable;
class Text;
} // namespace berm

namespace app {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0; // window pixels from the top left

    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    bool empty() const { return !(w > 0 && h > 0); }
    // Shares an area (touching edges do not count).
    bool intersects(const UiRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // The smallest rectangle holding both; an empty one holds nothing.
    UiRect united(const UiRect& o) const;
    UiRect intersected(const UiRect& o) const;
};

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

// The HUD panel the race's minimap is drawn in.
inline constexpr std::string_view kMinimapPanelName = "Minimap";

// Reference pixels to window pixels for an area of the given size.
float uiScale(float areaWidth, float areaHeight);

// Where the canvases of a frame are laid out.
struct CanvasFrame {
    UiRect window; // the whole window
    UiRect area;   // the safe area: the canvases' rectangle
    UiRect screen; // the reference screen fitted into the area, centred
    float scale = 1;
};
CanvasFrame canvasFrame(float windowWidth, float windowHeight, const UiRect& safeArea);

// The rectangle of `object` inside `parent` (an object without a RectTransform
// takes its parent's rectangle).
UiRect layoutRect(const berm::GameObject& object, const UiRect& parent, float scale);

// The control an object is: the first of a button, an on-screen press button,
// a slider and an input field on it that is active and enabled; null for none.
berm::Selectable* controlOf(berm::GameObject& object);

// Width and height of `text` drawn at `size` pixels in the body face or, with
// `display`, the bolder display face, wrapped at `wrapWidth` (0: not wrapped).
using TextMeasure =
    std::function<berm::Vec2(const std::string& text, float size, float wrapWidth, bool display)>;

// A text's size in window pixels, and where it is drawn in its box: centred,
// wrapped at the box's width.
float textPixels(const berm::Text& text, float scale);
UiRect textExtent(const UiRect& box, berm::Vec2 measured);

// How a text is set in its box. Buttons' labels, titles and big numbers (30
// reference pixels and more) are in the display face; a button's label stays on
// one line clear of the button's rim, set smaller when it would run into it.
struct TextSetting {
    float pixels = 0;
    bool display = false;
    float wrap = 0; // the wrap width; 0: not wrapped
};
TextSetting textSetting(const berm::Text& text, const UiRect& box, bool onButton, float scale,
                        const TextMeasure& measure);
// Whether `object`'s texts are a button's label: it has an active, enabled
// button, or it is a plain child of one.
bool labelsAButton(berm::GameObject& object);

struct UiNode {
    berm::GameObject* object = nullptr;
    UiRect rect;                         // its laid-out rectangle
    UiRect drawn;                        // what it paints, texts included; empty: nothing
    int parent = -1;                     // index of its parent's node; -1 for a canvas
    int subtreeEnd = 0;                  // one past the last node of its subtree
    berm::Selectable* control = nullptr; // the control it is, if any (active or not)
    bool cover = false;                  // its picture covers the screen
    bool backdrop = false;               // only a picture: what lies on it is drawn later
    UiRect card;                         // a translucent cover's card; empty: none
};

struct UiLayout {
    CanvasFrame frame;
    std::vector<UiNode> nodes; // drawing order: canvases by sorting order, parents first

    // The first node of the top layer: the last cover, or 0 without one.
    int topLayer() const;
    bool isAncestor(int ancestor, int node) const;
};

// Lays out every active screen-space canvas of `runtime` (world-space ones are
// drawn in the scene, not here).
UiLayout layoutCanvases(berm::Runtime& runtime, const CanvasFrame& frame,
                        const TextMeasure& measure);

} // namespace app
