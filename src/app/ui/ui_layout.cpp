/*
 * Turns the runtime's canvases into one flat list of nodes in drawing order. layoutCanvases picks
 * and sorts the outermost canvases, and Builder walks each one depth first, passing every child
 * its parent's rectangle and node index. Rectangles come from layoutRect, text extents from the
 * caller's measure function, and all sizes share the scale held in the frame. Because a parent is
 * stored before its children, a subtree is a contiguous range of indices, which the cards and the
 * ancestor lookup rely on.
 */
#include "app/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/touch_controls_panel.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace app {

namespace {

bool finite(const UiRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Starts at the parent, so a canvas does not count as being under itself.
bool underCanvas(const berm::GameObject& object) {
    for (const berm::Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<berm::Canvas>())
            return true;
    return false;
}

// The strongest alpha of the pictures it shows; 0 when it shows none.
float pictureAlpha(berm::GameObject& object) {
    float alpha = 0;
    for (const auto* image : object.getComponents<berm::Image>())
        if (image->isVisible())
            alpha = std::max(alpha, image->color.a);
    for (const auto* raw : object.getComponents<berm::RawImage>())
        if (raw->isVisible())
            alpha = std::max(alpha, raw->color.a);
    return alpha;
}

bool coversScreen(const UiRect& r, const UiRect& screen) {
    // One pixel of slack on each edge keeps float rounding from stopping a full-screen picture
    // from counting as a cover.
    constexpr float slack = 1;
    return r.x <= screen.x + slack && r.y <= screen.y + slack &&
           r.x + r.w >= screen.x + screen.w - slack && r.y + r.h >= screen.y + screen.h - slack;
}

// Room kept around what a card holds, in reference pixels.
constexpr float kCardPadding = 24;
// A cover this opaque hides what is under it without a card.
constexpr float kOpaque = 0.995f;

struct Builder {
    const CanvasFrame& frame;
    const TextMeasure& measure;
    std::vector<UiNode>& nodes;

    void add(berm::GameObject& object, const UiRect& parentRect, int parent) {
        if (!object.activeInHierarchy())
            return;
        const bool isCanvas = object.getComponent<berm::Canvas>() != nullptr;
        UiNode node;
        node.object = &object;
        node.rect = isCanvas ? parentRect : layoutRect(object, parentRect, frame.scale);
        node.parent = parent;
        node.control = controlOf(object);
        const float alpha = pictureAlpha(object);
        UiRect drawn;
        // A control claims its rectangle even without a visible picture, and so does the minimap
        // panel, which is recognised by name alone. Other objects start empty and grow only by
        // their texts.
        if (alpha > 0 || node.control || object.name() == kMinimapPanelName)
            drawn = node.rect;
        bool hasText = false;
        const bool onButton = labelsAButton(object);
        for (const auto* text : object.getComponents<berm::Text>()) {
            if (!text->isVisible() || text->text.empty() || !measure)
                continue;
            hasText = true;
            const TextSetting set = textSetting(*text, node.rect, onButton, frame.scale, measure);
            const berm::Vec2 m = measure(text->text, set.pixels, set.wrap, set.display);
            drawn = drawn.united(textExtent(node.rect, m));
        }
        // A single NaN or infinite edge would spread through the unions that size a card, so such
        // a node counts as painting nothing.
        node.drawn = finite(drawn) ? drawn : UiRect{};
        node.backdrop = alpha > 0 && !node.control && !hasText;
        node.cover =
            !isCanvas && alpha > 0 && !node.control && coversScreen(node.rect, frame.screen);
        const int index = static_cast<int>(nodes.size());
        // The touch kit's panel places, paints and operates its own controls:
        // its buttons are not laid out as children.
        const bool ownLayout = object.getComponent<berm::TouchControlsPanel>() != nullptr;
        if (ownLayout) {
            node.drawn = {};
            node.control = nullptr;
            node.cover = false;
        }
        // Adding children can reallocate the vector, so the rectangle is copied out, and the node
        // is looked up again by index afterwards instead of being held by reference.
        nodes.push_back(node);
        const UiRect rect = node.rect;
        for (int i = 0; i < object.transform().childCount() && !ownLayout; ++i)
            add(object.transform().child(i).gameObject(), rect, index);
        UiNode& done = nodes[static_cast<std::size_t>(index)];
        done.subtreeEnd = static_cast<int>(nodes.size());
        // This has to wait until the children are laid out, since the card wraps what they draw.
        // At scale 0.5 the padding is 12, so contents at 100, 100 sized 200 by 50 give a card at
        // 88, 88 sized 224 by 74, then clipped to the safe area.
        if (done.cover && alpha < kOpaque) {
            UiRect held;
            for (int k = index + 1; k < done.subtreeEnd; ++k)
                held = held.united(nodes[static_cast<std::size_t>(k)].drawn);
            if (!held.empty()) {
                const float pad = kCardPadding * frame.scale;
                done.card = UiRect{held.x - pad, held.y - pad, held.w + 2 * pad, held.h + 2 * pad}
                                .intersected(frame.area);
            }
        }
    }
};

} // namespace

// The array order is the priority. A disabled button does not hide an enabled slider on the same
// object, because the search goes on past it.
berm::Selectable* controlOf(berm::GameObject& object) {
    berm::Selectable* kinds[] = {
        object.getComponent<berm::Button>(), object.getComponent<berm::PointerButton>(),
        object.getComponent<berm::Slider>(), object.getComponent<berm::InputField>()};
    for (berm::Selectable* s : kinds)
        if (s && s->isActiveAndEnabled())
            return s;
    return nullptr;
}

// An empty rectangle leaves the other unchanged, so a union can start from a default UiRect
// without pulling in the origin.
UiRect UiRect::united(const UiRect& o) const {
    if (o.empty())
        return *this;
    if (empty())
        return o;
    const float left = std::min(x, o.x), top = std::min(y, o.y);
    const float right = std::max(x + w, o.x + o.w), bottom = std::max(y + h, o.y + o.h);
    return {left, top, right - left, bottom - top};
}

UiRect UiRect::intersected(const UiRect& o) const {
    const float left = std::max(x, o.x), top = std::max(y, o.y);
    const float right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    if (!(right > left && bottom > top))
        return {};
    return {left, top, right - left, bottom - top};
}

// The smaller ratio makes the whole reference screen fit: 1920 by 1200 gives min(1.5, 1.667) =
// 1.5. The floor of 0.05 also replaces zero, negative and NaN results, so the scale is always
// positive.
float uiScale(float areaWidth, float areaHeight) {
    float s = std::min(areaWidth / kReferenceWidth, areaHeight / kReferenceHeight);
    return std::isfinite(s) && s > 0.05f ? s : 0.05f;
}

CanvasFrame canvasFrame(float windowWidth, float windowHeight, const UiRect& safeArea) {
    CanvasFrame f;
    f.window = {0, 0, std::max(0.f, windowWidth), std::max(0.f, windowHeight)};
    // An empty or non-finite safe area falls back to the whole window. For an area of 1920 by 1200
    // the fitted screen is 1920 by 1080, placed 60 below the area's top.
    f.area = finite(safeArea) && !safeArea.empty() ? safeArea : f.window;
    f.scale = uiScale(f.area.w, f.area.h);
    const float w = kReferenceWidth * f.scale, h = kReferenceHeight * f.scale;
    f.screen = {f.area.x + (f.area.w - w) * 0.5f, f.area.y + (f.area.h - h) * 0.5f, w, h};
    return f;
}

UiRect layoutRect(const berm::GameObject& object, const UiRect& parent, float scale) {
    const auto* rt = object.getComponent<berm::RectTransform>();
    if (!rt)
        return parent;
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    float w = std::max(0.f, finite(rt->sizeDelta.x, 0)) * scale;
    float h = std::max(0.f, finite(rt->sizeDelta.y, 0)) * scale;
    // The y offset is subtracted because anchored positions go up and window pixels go down. In a
    // 1280 by 720 parent at scale 1, a 200 by 100 object at (50, 30) with a centred pivot has its
    // pivot at (690, 330) and its corner at (590, 280).
    float cx = parent.x + parent.w * 0.5f + finite(rt->anchoredPosition.x, 0) * scale;
    float cy = parent.y + parent.h * 0.5f - finite(rt->anchoredPosition.y, 0) * scale;
    float px = std::clamp(finite(rt->pivot.x, 0.5f), 0.f, 1.f);
    float py = std::clamp(finite(rt->pivot.y, 0.5f), 0.f, 1.f);
    // Pivot y counts from the bottom edge, so 1 - py is the share of the height above the pivot.
    return {cx - px * w, cy - (1 - py) * h, w, h};
}

float textPixels(const berm::Text& text, float scale) {
    // The clamp applies before scaling, so the limits are in reference pixels: font size 2 at
    // scale 0.5 gives 4 * 0.5 = 2 window pixels.
    return std::clamp(static_cast<float>(text.fontSize), 4.f, 300.f) * scale;
}

UiRect textExtent(const UiRect& box, berm::Vec2 measured) {
    // Non-finite measurements count as zero. A text larger than its box keeps its size and sticks
    // out equally on both sides.
    const float w = std::isfinite(measured.x) ? std::max(0.f, measured.x) : 0;
    const float h = std::isfinite(measured.y) ? std::max(0.f, measured.y) : 0;
    return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

TextSetting textSetting(const berm::Text& text, const UiRect& box, bool onButton, float scale,
                        const TextMeasure& measure) {
    TextSetting set;
    set.pixels = textPixels(text, scale);
    // Decided before any shrinking, so a label keeps its face when it is set smaller below.
    set.display = onButton || set.pixels >= 30 * scale;
    set.wrap = box.w > 1 ? box.w : 0;
    if (onButton && set.wrap > 0 && measure) {
        // A 200 by 40 button at scale 1 has margins of 10 and room for 180. A label 240 wide at 32
        // pixels is set at 32 * 180 / 240 = 24, never below 4 reference pixels.
        const float room = box.w - 2 * std::min(box.h * 0.25f, 12 * scale);
        const float line = measure(text.text, set.pixels, 0, set.display).x;
        if (room > 0 && std::isfinite(line) && line > room)
            set.pixels = std::max(set.pixels * room / line, 4.f * scale);
    }
    return set;
}

bool labelsAButton(berm::GameObject& object) {
    auto isButton = [](berm::GameObject& o) {
        const auto* button = o.getComponent<berm::Button>();
        return button && button->isActiveAndEnabled();
    };
    // The label may sit on the button or on a child of its own.
    if (isButton(object))
        return true;
    berm::Transform* up = object.transform().parent();
    // Only the direct parent is asked, and a child that is a control itself is not taken for a
    // label.
    return up && !controlOf(object) && isButton(up->gameObject());
}

int UiLayout::topLayer() const {
    // Searches from the end because later nodes are drawn on top. An empty list also gives 0, so
    // check the list before using the result as an index.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i)
        if (nodes[static_cast<std::size_t>(i)].cover)
            return i;
    return 0;
}

bool UiLayout::isAncestor(int ancestor, int node) const {
    // A node is not its own ancestor, and a negative node has none. The walk ends at a canvas,
    // whose parent is -1.
    for (int p = node >= 0 ? nodes[static_cast<std::size_t>(node)].parent : -1; p >= 0;
         p = nodes[static_cast<std::size_t>(p)].parent)
        if (p == ancestor)
            return true;
    return false;
}

UiLayout layoutCanvases(berm::Runtime& runtime, const CanvasFrame& frame,
                        const TextMeasure& measure) {
    std::vector<berm::Canvas*> canvases;
    // Nested canvases are skipped here because the walk reaches them through their parents;
    // listing them would add their nodes twice.
    for (auto* c : runtime.findObjectsOfType<berm::Canvas>())
        if (c->isActiveAndEnabled() && !underCanvas(c->gameObject()) &&
            c->renderMode != berm::RenderMode::WorldSpace)
            canvases.push_back(c);
    // The stable sort keeps canvases of equal sorting order in the order the runtime returned
    // them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const berm::Canvas* x, const berm::Canvas* y) {
                         return x->sortingOrder < y->sortingOrder;
                     });
    UiLayout layout;
    layout.frame = frame;
    Builder builder{frame, measure, layout.nodes};
    for (berm::Canvas* c : canvases)
        builder.add(c->gameObject(), frame.area, -1);
    return layout;
}

} // namespace app
