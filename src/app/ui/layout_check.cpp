/*
 * Checks a finished layout for elements that collide, are covered or leave the window, and words
 * each finding as a line of text. It first gathers the visible nodes of the top layer and the
 * touch buttons' rectangles, then tests each node against the buttons, the banners and the window,
 * and lastly against the other nodes. The layout is only read, and the same pixel tolerance serves
 * all the rectangle tests.
 */
#include "app/ui/layout_check.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/kits/touch_controls_panel.hpp"

namespace app {

namespace {

// Overlaps thinner than this (rounding, touching edges) are not overlaps.
constexpr float kSlack = 1.5f;

// The shared area must exceed the slack in both directions: a strip 1 pixel wide and 200 tall does
// not count.
bool overlaps(const UiRect& a, const UiRect& b) {
    const UiRect i = a.intersected(b);
    return i.w > kSlack && i.h > kSlack;
}

// The slack works in the inner rectangle's favour, so one that sticks out by 1 pixel still counts
// as inside.
bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

std::string describe(const UiRect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.w, r.h);
}

// The on-screen riding buttons of the touch kit's panels shown in the top
// layer, where the kit draws them (shares of the window).
std::vector<std::pair<std::string, UiRect>> touchButtons(const UiLayout& layout) {
    std::vector<std::pair<std::string, UiRect>> out;
    const UiRect& w = layout.frame.window;
    // Clamped before the cast, since a negative index would become a huge unsigned one and skip
    // every node.
    for (std::size_t i = static_cast<std::size_t>(std::max(layout.topLayer(), 0));
         i < layout.nodes.size(); ++i) {
        const auto* touch = layout.nodes[i].object
                                ? layout.nodes[i].object->getComponent<berm::TouchControlsPanel>()
                                : nullptr;
        if (!touch || !touch->visible || !touch->isActiveAndEnabled())
            continue;
        // Anchors are measured from the bottom left, while rectangles start at the top. In a
        // window 1000 high at y 0, an anchor y of 0.1 and a height of 0.2 give a top of 700 and a
        // height of 200.
        for (const berm::TouchControl& c : touch->controls)
            out.emplace_back(c.name,
                             UiRect{w.x + c.anchor.x * w.w, w.y + (1 - c.anchor.y - c.size.y) * w.h,
                                    c.size.x * w.w, c.size.y * w.h});
    }
    return out;
}

} // namespace

std::string nodePath(const UiLayout& layout, int node) {
    const auto& nodes = layout.nodes;
    if (node < 0 || node >= static_cast<int>(nodes.size()))
        return "?";
    const UiNode& n = nodes[static_cast<std::size_t>(node)];
    std::string path = n.object ? n.object->name() : "?";
    // Only the direct parent is named, and only if it has a parent itself, so a root's name never
    // prefixes its children's.
    if (n.parent >= 0) {
        const UiNode& p = nodes[static_cast<std::size_t>(n.parent)];
        if (p.object && p.parent >= 0)
            path = p.object->name() + "/" + path;
    }
    return path;
}

std::vector<std::string> layoutProblems(const UiLayout& layout,
                                        const std::vector<UiRect>& banners) {
    std::vector<std::string> problems;
    std::vector<int> shown;
    for (int i = layout.topLayer(); i < static_cast<int>(layout.nodes.size()); ++i) {
        const UiNode& n = layout.nodes[static_cast<std::size_t>(i)];
        // Covers and nodes that drew nothing are left out here, so none of the tests below see
        // them.
        if (!n.cover && !n.drawn.empty())
            shown.push_back(i);
    }
    const auto touch = touchButtons(layout);
    for (int i : shown) {
        const UiNode& n = layout.nodes[static_cast<std::size_t>(i)];
        for (const auto& [name, rect] : touch)
            if (overlaps(n.drawn, rect))
                problems.push_back(fmt::format("{} {} is under the touch button {} {}",
                                               nodePath(layout, i), describe(n.drawn), name,
                                               describe(rect)));
        for (const UiRect& banner : banners)
            if (overlaps(n.drawn, banner))
                problems.push_back(fmt::format("{} {} is under the banner {}", nodePath(layout, i),
                                               describe(n.drawn), describe(banner)));
        if (!inside(n.drawn, layout.frame.window))
            problems.push_back(fmt::format("{} {} reaches out of the window", nodePath(layout, i),
                                           describe(n.drawn)));
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            // Indices in shown rise, so i comes before j in the layout. The ancestor test is asked
            // in that order only, and the backdrop exemption goes only to the earlier node: a
            // later picture that hides an unrelated earlier element is still reported.
            const int i = shown[a], j = shown[b];
            const UiNode& x = layout.nodes[static_cast<std::size_t>(i)];
            const UiNode& y = layout.nodes[static_cast<std::size_t>(j)];
            if (layout.isAncestor(i, j) || !overlaps(x.drawn, y.drawn))
                continue;
            // A plain picture under something it wholly holds is that thing's
            // backdrop (a highlight behind a tile), as a parent's picture is.
            if (x.backdrop && inside(y.drawn, x.drawn))
                continue;
            problems.push_back(fmt::format("{} {} overlaps {} {}", nodePath(layout, i),
                                           describe(x.drawn), nodePath(layout, j),
                                           describe(y.drawn)));
        }
    // Empty when no test found anything; one element may appear in several messages.
    return problems;
}

} // namespace app
