/*
 * Turns the panel's controls into ImGui draw commands for one frame and keeps no state of its own.
 * Each control's shares of the screen become a pixel box, which is filled and outlined in held or
 * idle colours. A sign then goes on top: an arrow for left and right, an arrow over a word for gas
 * and back, and a centred word for the rest.
 */
#include "app/ui/touch_controls_painter.hpp"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

// A triangle pointing left (-1), right (1), up (2) or down (-2) in the box.
void arrow(ImDrawList& list, ImVec2 a, ImVec2 b, int direction, ImU32 colour) {
    const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.28f;
    // The corners run clockwise on screen in each case, as ImGui's anti-aliased fills expect, so
    // keep that order when changing a shape. A 100 by 60 box gives r = 16.8.
    switch (direction) {
    case -1:
        list.AddTriangleFilled({c.x - r, c.y}, {c.x + r * 0.7f, c.y - r}, {c.x + r * 0.7f, c.y + r},
                               colour);
        break;
    case 1:
        list.AddTriangleFilled({c.x + r, c.y}, {c.x - r * 0.7f, c.y + r}, {c.x - r * 0.7f, c.y - r},
                               colour);
        break;
    case 2:
        list.AddTriangleFilled({c.x, c.y - r}, {c.x + r, c.y + r * 0.7f}, {c.x - r, c.y + r * 0.7f},
                               colour);
        break;
    default:
        list.AddTriangleFilled({c.x, c.y + r}, {c.x - r, c.y - r * 0.7f}, {c.x + r, c.y - r * 0.7f},
                               colour);
        break;
    }
}

const char* labelOf(std::string_view name) {
    if (name == "gas")
        return "PEDAL";
    if (name == "back")
        return "BACK";
    if (name == "brake")
        return "BRAKE";
    if (name == "camera")
        return "CAM";
    return nullptr;
}

} // namespace

void paintTouchControls(const berm::TouchControlsPanel& panel, ImDrawList& list, ImFont& font,
                        float width, float height, float uiScale) {
    if (!panel.visible || !panel.isActiveAndEnabled() || width < 1 || height < 1)
        return;
    for (std::size_t i = 0; i < panel.controls.size(); ++i) {
        const berm::TouchControl& c = panel.controls[i];
        // Controls measure y up from the bottom and ImGui down from the top, so the control's
        // upper edge becomes a.y: anchor 0.1 with size 0.2 on a 720 high screen spans 504 to 648.
        const ImVec2 a{c.anchor.x * width, (1 - c.anchor.y - c.size.y) * height};
        const ImVec2 b{(c.anchor.x + c.size.x) * width, (1 - c.anchor.y) * height};
        // The negated test skips NaN corners as well as zero or negative sizes.
        if (!(b.x > a.x && b.y > a.y))
            continue;
        const bool held = panel.isHeld(c.name);
        const float rounding = std::min(b.x - a.x, b.y - a.y) * 0.18f;
        list.AddRectFilled(a, b, held ? IM_COL32(255, 255, 255, 120) : IM_COL32(20, 24, 32, 90),
                           rounding);
        list.AddRect(a, b, IM_COL32(255, 255, 255, held ? 230 : 150), rounding, 0,
                     std::max(1.5f, 3 * uiScale));
        const ImU32 ink = IM_COL32(255, 255, 255, held ? 255 : 210);
        if (c.name == "left" || c.name == "right") {
            arrow(list, a, b, c.name == "left" ? -1 : 1, ink);
            continue;
        }
        const char* label = labelOf(c.name);
        if (!label)
            label = c.name.c_str();
        const float size = std::clamp(26 * uiScale, 10.f, 48.f);
        const ImVec2 ts = font.CalcTextSizeA(size, FLT_MAX, 0, label);
        if (c.name == "gas" || c.name == "back") {
            // The pedal's sign above its word: up for forward, down for back.
            const float gap = (b.y - a.y - ts.y) * 0.5f;
            // On a key 100 high with a word 26 high, gap is 37: the arrow is centred in the top
            // 66.6 and the word starts at 61.05.
            arrow(list, {a.x, a.y}, {b.x, b.y - ts.y - gap * 0.2f}, c.name == "gas" ? 2 : -2, ink);
            list.AddText(&font, size, {(a.x + b.x - ts.x) * 0.5f, b.y - ts.y - gap * 0.35f}, ink,
                         label);
            continue;
        }
        list.AddText(&font, size, {(a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f}, ink,
                     label);
    }
}

} // namespace app
