/*
 * Turns a button's label into an icon and paints that icon from a few filled shapes and one
 * stroked arc. Label matching ignores case and outer spaces but otherwise needs the whole label to
 * match. Drawing runs the same shape routine twice, first grown and darkened as an outline, then
 * at its true size in the caller's colour, so the order of the two passes matters. No state is
 * kept between calls.
 */
#include "app/ui/canvas_painter_icons.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;

// The cast to unsigned char matters because toupper is undefined for negative values, which bytes
// of accented text can be. " Retry " becomes "RETRY"; only spaces are trimmed, not tabs.
std::string upper(std::string_view s) {
    std::string out;
    for (char c : s)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Trim the ends.
    const auto first = out.find_first_not_of(' ');
    const auto last = out.find_last_not_of(' ');
    // A blank label has no first non-space, and substr from npos would throw, so it gives an empty
    // string instead.
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

ImVec2 at(ImVec2 c, float s, float x, float y) {
    return {c.x + x * s, c.y + y * s};
}

// The shape of `icon` in a unit box round (0, 0), grown by `grow` (for the outline).
void shape(ImDrawList& list, Icon icon, ImVec2 c, float s, float grow, ImU32 colour) {
    // The growth is in pixels while the coordinates are shares of the size, hence the g / s below:
    // at size 40 a growth of 2 is 0.05 of the box, which at() turns back into 2 pixels.
    const float g = grow;
    switch (icon) {
    case Icon::Pause:
        for (float x : {-0.22f, 0.22f})
            list.AddRectFilled(at(c, s, x - 0.12f - g / s, -0.4f - g / s),
                               at(c, s, x + 0.12f + g / s, 0.4f + g / s), colour, s * 0.05f + g);
        break;
    case Icon::Play:
    case Icon::Next: {
        const float x0 = icon == Icon::Next ? -0.3f : -0.25f;
        list.AddTriangleFilled(at(c, s, x0 - g / s, -0.42f - g / s), at(c, s, 0.4f + g / s, 0),
                               at(c, s, x0 - g / s, 0.42f + g / s), colour);
        if (icon == Icon::Next)
            list.AddRectFilled(at(c, s, 0.28f - g / s, -0.4f - g / s),
                               at(c, s, 0.42f + g / s, 0.4f + g / s), colour);
        break;
    }
    case Icon::Back:
        list.AddTriangleFilled(at(c, s, 0.1f + g / s, -0.42f - g / s), at(c, s, -0.42f - g / s, 0),
                               at(c, s, 0.1f + g / s, 0.42f + g / s), colour);
        list.AddRectFilled(at(c, s, 0.0f, -0.15f - g / s), at(c, s, 0.42f + g / s, 0.15f + g / s),
                           colour);
        break;
    case Icon::Home: {
        // A roof and a house with a door.
        list.AddTriangleFilled(at(c, s, -0.48f - g / s, -0.02f), at(c, s, 0, -0.46f - g / s),
                               at(c, s, 0.48f + g / s, -0.02f), colour);
        list.AddRectFilled(at(c, s, -0.32f - g / s, -0.08f), at(c, s, 0.32f + g / s, 0.42f + g / s),
                           colour);
        break;
    }
    case Icon::Restart: {
        // Most of a circle, ending in an arrowhead.
        const float r = 0.32f * s, w = 0.12f * s + 2 * g;
        // With screen y growing down, angles run clockwise: the arc goes from -63° (upper right)
        // to 216°, leaving a gap of 81° before its start.
        const float start = -kPi * 0.35f, end = start + kPi * 1.55f;
        list.PathArcTo(c, r, start, end, 24);
        list.PathStroke(colour, 0, w);
        const ImVec2 tip{c.x + std::cos(start) * r, c.y + std::sin(start) * r};
        const ImVec2 d{-std::sin(start), std::cos(start)}; // along the arc at its start
        const ImVec2 out{std::cos(start), std::sin(start)};
        // The head's point lies back from the arc's start, against its direction, so the arrow
        // points anticlockwise into the gap.
        const float h = 0.24f * s + g, b = 0.2f * s + g;
        list.AddTriangleFilled({tip.x - d.x * h, tip.y - d.y * h},
                               {tip.x + out.x * b + d.x * 0.05f * s, tip.y + out.y * b},
                               {tip.x - out.x * b + d.x * 0.05f * s, tip.y - out.y * b}, colour);
        break;
    }
    }
}

} // namespace

std::optional<Icon> iconForLabel(std::string_view label) {
    const std::string u = upper(label);
    if (u == "PAUSE" || u == "II")
        return Icon::Pause;
    if (u == "RESUME" || u == "CONTINUE")
        return Icon::Play;
    if (u == "RESTART" || u == "RETRY" || u == "RESET")
        return Icon::Restart;
    if (u == "HOME" || u == "MENU" || u == "MAIN MENU")
        return Icon::Home;
    if (u == "BACK")
        return Icon::Back;
    if (u == "NEXT" || u == "NEXT LEVEL" || u == "NEXT STAGE")
        return Icon::Next;
    return std::nullopt;
}

bool iconKeepsWord(Icon icon) {
    return icon != Icon::Pause;
}

void drawIcon(ImDrawList& list, Icon icon, ImVec2 centre, float size, ImU32 colour) {
    // Written as a negation so that NaN is refused too; the growth is divided by the size, so zero
    // must not get through.
    if (!(size > 1))
        return;
    const ImU32 alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    // The outline's alpha follows the icon's, so both fade together: 255 gives 114.
    const ImU32 outline = IM_COL32(0, 0, 0, static_cast<int>(alpha * 0.45f));
    shape(list, icon, {centre.x, centre.y + size * 0.04f}, size, std::max(1.0f, size * 0.05f),
          outline);
    shape(list, icon, centre, size, 0, colour);
}

} // namespace app
