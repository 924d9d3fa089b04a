/*
 * Paints UI sprites from nothing but their name and size. The name is split into lower-case words,
 * an ordered list of word tests picks a kind of picture, and paintSprite runs that kind's painter
 * on a Canvas whose pixels are then turned into RGBA bytes. Painters describe shapes as signed
 * distances and lay them over one another from back to front, so the order of their fills decides
 * what is seen. Their measures are mostly fractions of the canvas, with minimum widths for thin
 * edges. Portraits also read the riders' looks from the game's content.
 */
#include "app/ui/sprite_art.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "content/riders/looks.hpp"
#include "content/riders/riders.hpp"
#include "platform/runtime/name_hash.hpp"

namespace app {

namespace {

using glm::vec2;

// Channels run from 0 to 1 and the colour is not multiplied by alpha. The default is fully
// transparent, which is how a new canvas starts.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba grey(float v, float a = 1) {
    return {v, v, v, a};
}

// Brightens or darkens the colour and leaves alpha alone. Channels stop at 1, so 0.95 scaled by
// 1.15 gives 1 and not 1.0925; a strong k therefore shifts the hue.
Rgba scaled(const Rgba& c, float k) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

// ---- names ----

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes outside ASCII can have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits at each character that is neither letter nor digit, and drops empty pieces:
// "Button_Play-2" gives button, play, 2. A change of case does not split, so "StarEmpty" is the
// single word starempty.
std::vector<std::string> wordsOf(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : lower(name)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // The last word has no separator after it to push it out.
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Matches whole words, so "starting" does not count as "star". The words are lower case already,
// and w must be too.
bool hasWord(const std::vector<std::string>& words, std::string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// The remainder by 8 picks the entry, so a name keeps its colour from run to run as long as its
// hash does. Reordering or resizing the table recolours the sprites that use it.
Rgba paletteColour(std::uint32_t h) {
    static const std::array<Rgba, 8> palette = {{
        {0.86f, 0.24f, 0.22f, 1},
        {0.18f, 0.52f, 0.90f, 1},
        {0.20f, 0.70f, 0.36f, 1},
        {0.95f, 0.60f, 0.12f, 1},
        {0.58f, 0.32f, 0.82f, 1},
        {0.10f, 0.68f, 0.70f, 1},
        {0.90f, 0.36f, 0.62f, 1},
        {0.50f, 0.56f, 0.62f, 1},
    }};
    return palette[h % palette.size()];
}

// ---- a float canvas with coverage-based shapes ----

class Canvas {
public:
    // Neither side may be negative, as both are cast to an unsigned size; paintSprite checks them
    // first. Pixels are stored row by row from the top.
    Canvas(int w, int h)
        : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

    float w() const { return static_cast<float>(w_); }
    float h() const { return static_cast<float>(h_); }
    float side() const { return std::min(w(), h()); }
    vec2 centre() const { return {w() * 0.5f, h() * 0.5f}; }

    // Paints where the signed distance `sdf` (pixels, negative inside) is
    // below zero, antialiased over one pixel, in the colour `colourAt`.
    template <class Sdf, class Colour> void fillWith(Sdf sdf, Colour colourAt) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Distances are measured at the pixel's centre, hence the half. Pixel 0 spans 0 to
                // 1 and is sampled at 0.5.
                const vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // An edge running through the pixel's centre gives distance 0 and coverage 0.5;
                // half a pixel inside gives 1 and half a pixel outside gives 0. Shapes must
                // therefore return true pixel distances near their edge, or it turns out too soft
                // or too hard.
                const float coverage = std::clamp(0.5f - sdf(p), 0.f, 1.f);
                if (coverage > 0)
                    blend(px_[static_cast<std::size_t>(y) * w_ + x], colourAt(p), coverage);
            }
    }
    template <class Sdf> void fill(Sdf sdf, Rgba colour) {
        fillWith(sdf, [colour](vec2) { return colour; });
    }

    SpritePicture picture() const {
        SpritePicture out;
        out.width = w_;
        out.height = h_;
        out.rgba.reserve(px_.size() * 4);
        auto byte = [](float v) {
            // Clamped before scaling, so a gradient that leaves 0 to 1 saturates instead of
            // wrapping round in the byte. A value of 0.5 becomes 127.5 and rounds to 128.
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        };
        for (const Rgba& p : px_) {
            out.rgba.push_back(byte(p.r));
            out.rgba.push_back(byte(p.g));
            out.rgba.push_back(byte(p.b));
            out.rgba.push_back(byte(p.a));
        }
        return out;
    }

private:
    // Straight-alpha "over".
    static void blend(Rgba& dst, const Rgba& src, float coverage) {
        // Coverage acts as extra transparency: a colour of alpha 0.8 on a half-covered pixel is
        // laid on with 0.4.
        const float sa = std::clamp(src.a, 0.f, 1.f) * coverage;
        const float oa = sa + dst.a * (1 - sa);
        // Both layers are fully transparent here, and going on would divide by zero.
        if (oa <= 0)
            return;
        // Weights each colour by its share of the resulting alpha. White at coverage 0.5 on an
        // empty pixel gives sa 0.5 and oa 0.5, so the colour stays white and only alpha is halved;
        // edges get no dark fringe from the empty canvas.
        auto mix = [&](float s, float d) { return (s * sa + d * dst.a * (1 - sa)) / oa; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), oa};
    }

    int w_, h_;
    std::vector<Rgba> px_;
};

// ---- signed distances, in pixels ----

float circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// Takes half extents, not full sizes. The radius is limited to the shorter half side, so passing a
// large one gives fully round ends.
float box(vec2 p, vec2 c, vec2 half, float radius) {
    radius = std::min({radius, half.x, half.y});
    const vec2 q = glm::abs(p - c) - half + radius;
    // The first term is the distance outside the core left after taking the radius off, the second
    // the negative depth inside it. One of them is always zero, and subtracting the radius grows
    // the core back with round corners.
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// A line with round ends and half width r. Clamping t keeps the nearest point between a and b, and
// a segment of no length becomes a circle.
float segment(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float t = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * t) - r;
}

// Handles concave outlines and either winding. The list must not be empty, since v[0] is read, and
// neighbouring points must differ, since each edge's squared length is a divisor.
float polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        // Compares squared distances, so a single square root at the end is enough.
        d = std::min(d, glm::dot(b, b));
        // Tests whether this edge crosses the horizontal line through p on one particular side of
        // p. Each crossing flips the sign, so an odd number of them leaves it negative, which
        // means inside.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// Ten points alternating between the outer and the inner radius, 36 degrees apart. The first lies
// at minus 90 degrees, which is straight up because y grows downwards.
std::vector<vec2> starPoints(vec2 c, float outer, float inner) {
    std::vector<vec2> v;
    for (int k = 0; k < 10; ++k) {
        const float angle = -1.5707963f + static_cast<float>(k) * 0.62831853f;
        const float r = k % 2 ? inner : outer;
        v.push_back(c + vec2(std::cos(angle), std::sin(angle)) * r);
    }
    return v;
}

// ---- a 5 × 7 block font for initials, numbers and titles ----

const std::array<std::uint8_t, 7>* glyph(char c) {
    struct Glyph {
        char c;
        std::array<std::uint8_t, 7> rows;
    };
    static const Glyph glyphs[] = {
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
        {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
        {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
        {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
        {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
        {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
        {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
        {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
        {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
        {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
        {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
        {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
        {'?', {14, 17, 1, 2, 4, 0, 4}},      {'!', {4, 4, 4, 4, 4, 0, 4}},
        {'$', {4, 15, 20, 14, 5, 30, 4}},    {'-', {0, 0, 0, 31, 0, 0, 0}},
    };
    // The table holds capitals only, so lower-case letters are drawn as capitals.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : glyphs)
        if (g.c == u)
            return &g.rows;
    return nullptr; // a space, or a character the font lacks: a gap
}

// Each character takes six columns, the last of them the gap to the next. Column 8 is thus
// character 1, column 2. Cells outside the text are unlit, which lets the caller probe past its
// edges.
bool lit(const std::string& text, int cx, int cy) {
    // Negative columns must be turned away before the division, which rounds towards zero and
    // would count column -1 as part of the first character.
    if (cy < 0 || cy >= 7 || cx < 0)
        return false;
    const std::size_t index = static_cast<std::size_t>(cx / 6);
    const int col = cx % 6;
    if (index >= text.size() || col == 5)
        return false;
    const auto* rows = glyph(text[index]);
    // The leftmost of the five columns is the highest bit: column 0 shifts by 4, column 4 by 0.
    // The null test comes first, so characters without a glyph read as unlit.
    return rows && ((*rows)[static_cast<std::size_t>(cy)] >> (4 - col)) & 1;
}

// The distance to `text` set in blocks fitted into the box at `c` of `size`.
struct TextShape {
    std::string text;
    vec2 origin{0};
    float cell = 0;

    TextShape(std::string t, vec2 c, vec2 size) : text(std::move(t)) {
        // The gap after the last character is not counted, so two characters are 11 columns wide.
        // Empty text would give -1, hence the minimum of 1.
        const float cols = std::max(1.f, static_cast<float>(text.size()) * 6 - 1);
        // The tighter direction sets the block size: "GO" in a box of 88 by 42 could have 8 by
        // width but gets 6 by height. Blocks never go below half a pixel, so very long text can
        // run past its box.
        cell = std::max(0.5f, std::min(size.x / cols, size.y / 7));
        origin = c - vec2(cols, 7) * cell * 0.5f;
    }
    float operator()(vec2 p) const {
        const vec2 local = (p - origin) / cell;
        const int cx = static_cast<int>(std::floor(local.x));
        const int cy = static_cast<int>(std::floor(local.y));
        float d = 1e9f;
        const vec2 half(cell * 0.5f + 0.5f); // neighbouring blocks overlap: no seams
        // Looks at the point's own cell and its eight neighbours, which keeps the cost independent
        // of the text's length. Farther away the result is just a huge number, so the distance is
        // useful for edges and thin outlines but not for wide glows.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit(text, cx + dx, cy + dy))
                    d = std::min(d, box(p,
                                        origin + (vec2(static_cast<float>(cx + dx),
                                                       static_cast<float>(cy + dy)) +
                                                  0.5f) *
                                                     cell,
                                        half, 0));
        return d;
    }
};

void outlinedText(Canvas& cv, const std::string& text, vec2 c, vec2 size, Rgba colour,
                  Rgba outline) {
    TextShape shape(text, c, size);
    // The outline is the same shape grown by t, about a third of a block and at least one pixel.
    // It is painted first, so the letters cover its middle and just the surplus shows.
    const float t = std::max(1.f, shape.cell * 0.35f);
    cv.fill([&](vec2 p) { return shape(p) - t; }, outline);
    cv.fill(shape, colour);
}

// ---- the pictures ----

// A rounded panel in white and greys, raised like a key: a dark base under
// it, a body lighter at the top, a thin bright rim and a gloss over its upper half.
void panel(Canvas& cv, float radius) {
    // Half a pixel short of the canvas edge, so the straight sides run through the centres of the
    // border pixels and come out half covered, which softens them.
    const vec2 c = cv.centre(), half = c - 0.5f;
    const float h = cv.h();
    const float border = std::max(1.f, cv.side() * 0.05f);
    const float base = std::max(1.f, cv.side() * 0.07f); // the raised edge's depth
    cv.fill([&](vec2 p) { return box(p, c, half, radius); }, grey(0.32f));
    // Moved up and shortened by the same amount, so the body's top meets the base's top and the
    // dark base shows as a strip below. On a side of 100 that strip is 7 pixels.
    const vec2 bodyC = c - vec2(0, base * 0.5f), bodyHalf = half - vec2(0, base * 0.5f);
    cv.fill([&](vec2 p) { return box(p, bodyC, bodyHalf - border * 0.5f, radius); }, grey(0.92f));
    cv.fillWith([&](vec2 p) { return box(p, bodyC, bodyHalf - border, radius - border); },
                [h](vec2 p) { return grey(1.0f - 0.24f * p.y / h); });
    // The larger of two distances is the overlap of their shapes: here the inset body and the part
    // above 46 percent of the height. The gloss fades from alpha 0.45 at the top to 0.10 at that
    // line, where it ends.
    cv.fillWith(
        [&](vec2 p) {
            return std::max(box(p, bodyC, bodyHalf - border * 1.6f, radius - border * 1.6f),
                            p.y - h * 0.46f);
        },
        [h](vec2 p) { return grey(1, 0.45f - 0.35f * p.y / (h * 0.46f)); });
}

void backdrop(Canvas& cv) {
    const float s = std::max(8.f, cv.side() * 0.12f), h = cv.h();
    const vec2 c = cv.centre();
    const float reach = glm::length(c);
    // A constant distance of -1 is inside everywhere, so the whole canvas is covered with no soft
    // edge.
    cv.fillWith([](vec2) { return -1.f; },
                [&](vec2 p) {
                    // x + y is constant along a diagonal, so each stripe is s wide measured along
                    // a row and the pattern repeats after 2s.
                    const bool stripe = std::fmod((p.x + p.y) / s, 2.f) < 1.f;
                    // Falls from 1 at the centre to 0.75 in the corners, as reach is the distance
                    // from centre to corner.
                    const float vignette = 1 - 0.25f * glm::length(p - c) / reach;
                    return grey((0.92f - 0.15f * p.y / h + (stripe ? 0.06f : 0.f)) * vignette);
                });
}

void coin(Canvas& cv) {
    const vec2 c = cv.centre();
    const float r = cv.side() * 0.46f;
    cv.fill([&](vec2 p) { return circle(p, c, r); }, {0.78f, 0.52f, 0.05f, 1});
    cv.fillWith([&](vec2 p) { return circle(p, c, r * 0.86f); },
                [&](vec2 p) {
                    // Runs from 0 at the top of the whole coin to 1 at its bottom. The face is
                    // smaller than the coin, so it uses about 0.07 to 0.93 of that range.
                    const float t = (p.y - (c.y - r)) / (2 * r);
                    return Rgba{1.0f, 0.86f - 0.16f * t, 0.30f - 0.2f * t, 1};
                });
    // Taking the absolute value of a distance turns a filled shape into its outline; subtracting
    // gives the line its half width. This makes a thin ring at 70 percent of the radius.
    cv.fill([&](vec2 p) { return std::abs(circle(p, c, r * 0.70f)) - r * 0.03f; },
            {0.85f, 0.60f, 0.08f, 1});
    TextShape dollar("$", c, vec2(r * 0.9f));
    cv.fill(dollar, {0.80f, 0.52f, 0.04f, 1});
}

void star(Canvas& cv, bool filled) {
    // Lowered a little because a star reaches its full radius above its centre but only about 81
    // percent of it below.
    const vec2 c = cv.centre() + vec2(0, cv.side() * 0.03f);
    const float outer = cv.side() * 0.47f;
    const auto points = starPoints(c, outer, outer * 0.45f);
    const float edge = std::max(1.f, cv.side() * 0.045f);
    const Rgba rim = filled ? Rgba{0.78f, 0.42f, 0.0f, 1} : grey(0.62f);
    cv.fill([&](vec2 p) { return polygon(p, points); }, rim);
    if (filled) {
        // Adding to a distance shrinks the shape, so the rim colour underneath stays visible as a
        // border.
        cv.fillWith([&](vec2 p) { return polygon(p, points) + edge; },
                    [&](vec2 p) {
                        const float t = std::clamp((p.y - (c.y - outer)) / (2 * outer), 0.f, 1.f);
                        return Rgba{1.0f, 0.90f - 0.2f * t, 0.25f - 0.2f * t, 1};
                    });
    } else {
        cv.fill([&](vec2 p) { return polygon(p, points) + edge; }, {0.16f, 0.16f, 0.19f, 0.92f});
    }
}

void lock(Canvas& cv) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    const vec2 bodyC = c + vec2(0, s * 0.16f), bodyHalf(s * 0.32f, s * 0.24f);
    const vec2 loopC = c - vec2(0, s * 0.08f), loopHalf(s * 0.2f, s * 0.24f);
    // The outline of a box with fully round ends. grow widens the line on both sides, and the
    // first, dark pass uses it to leave an edge round the second.
    auto shackle = [&](vec2 p, float grow) {
        return std::abs(box(p, loopC, loopHalf, s * 0.2f)) - s * 0.055f - grow;
    };
    cv.fill([&](vec2 p) { return shackle(p, s * 0.03f); }, grey(0.2f));
    cv.fill([&](vec2 p) { return shackle(p, 0); }, {0.78f, 0.80f, 0.84f, 1});
    // Painted after the shackle to hide its lower part: the body starts 0.08 of the side above the
    // centre, while the loop reaches 0.16 below it.
    cv.fill([&](vec2 p) { return box(p, bodyC, bodyHalf, s * 0.06f); }, {0.55f, 0.36f, 0.05f, 1});
    cv.fillWith([&](vec2 p) { return box(p, bodyC, bodyHalf - s * 0.035f, s * 0.04f); },
                [&](vec2 p) {
                    const float t = (p.y - (bodyC.y - bodyHalf.y)) / (2 * bodyHalf.y);
                    return Rgba{1.0f, 0.80f - 0.15f * t, 0.25f - 0.15f * t, 1};
                });
    const Rgba hole{0.25f, 0.16f, 0.04f, 1};
    // The keyhole is a circle and a short slot in one opaque colour, so their overlap does not
    // show.
    cv.fill([&](vec2 p) { return circle(p, bodyC - vec2(0, s * 0.05f), s * 0.06f); }, hole);
    cv.fill([&](vec2 p) { return segment(p, bodyC, bodyC + vec2(0, s * 0.1f), s * 0.028f); }, hole);
}

void trophy(Canvas& cv) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    const vec2 bowlC = c - vec2(0, s * 0.24f);
    // A circle with its top cut off flat. Uncut it would reach 0.51 of the side above the centre,
    // beyond a square canvas; the cut is at 0.40.
    auto bowl = [&](vec2 p) {
        return std::max(circle(p, bowlC, s * 0.27f), (c.y - s * 0.40f) - p.y);
    };
    auto handles = [&](vec2 p) {
        return std::min(std::abs(circle(p, bowlC + vec2(-s * 0.27f, -s * 0.04f), s * 0.1f)),
                        std::abs(circle(p, bowlC + vec2(s * 0.27f, -s * 0.04f), s * 0.1f))) -
               s * 0.03f;
    };
    auto stand = [&](vec2 p) {
        return std::min(box(p, c + vec2(0, s * 0.12f), vec2(s * 0.05f, s * 0.12f), 0),
                        box(p, c + vec2(0, s * 0.34f), vec2(s * 0.2f, s * 0.08f), s * 0.03f));
    };
    // The smallest distance is the union of the parts. Filling them as one shape gives the trophy
    // one rim round its outside and one gradient, with no border where the parts meet.
    auto whole = [&](vec2 p) { return std::min({bowl(p), handles(p), stand(p)}); };
    const float edge = std::max(1.f, s * 0.025f);
    cv.fill([&](vec2 p) { return whole(p) - edge; }, {0.55f, 0.34f, 0.02f, 1});
    cv.fillWith(whole, [&](vec2 p) {
        const float t = std::clamp((p.y - (c.y - s * 0.45f)) / (s * 0.9f), 0.f, 1.f);
        return Rgba{1.0f, 0.84f - 0.2f * t, 0.22f - 0.15f * t, 1};
    });
    const auto points = starPoints(bowlC + vec2(0, s * 0.04f), s * 0.1f, s * 0.045f);
    cv.fill([&](vec2 p) { return polygon(p, points); }, {1, 0.97f, 0.8f, 1});
}

void gift(Canvas& cv) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    const Rgba red{0.86f, 0.20f, 0.26f, 1}, dark{0.62f, 0.10f, 0.16f, 1},
        ribbon{1.0f, 0.84f, 0.25f, 1};
    // The two loops of the bow come first, so the lid drawn later covers their lower ends. The
    // upright ribbon comes last because it has to run over both lid and box.
    cv.fill([&](vec2 p) { return circle(p, c + vec2(-s * 0.11f, -s * 0.31f), s * 0.1f); }, ribbon);
    cv.fill([&](vec2 p) { return circle(p, c + vec2(s * 0.11f, -s * 0.31f), s * 0.1f); }, ribbon);
    cv.fill([&](vec2 p) { return box(p, c + vec2(0, s * 0.12f), vec2(s * 0.34f, s * 0.28f), 4); },
            red);
    cv.fill([&](vec2 p) { return box(p, c - vec2(0, s * 0.18f), vec2(s * 0.4f, s * 0.08f), 4); },
            dark);
    cv.fill([&](vec2 p) { return box(p, c + vec2(0, s * 0.04f), vec2(s * 0.06f, s * 0.36f), 0); },
            ribbon);
}

// At most two capitals, skipping the words that merely say what the sprite is: "rider_red_fox"
// gives RF. The result is empty when nothing else is left, and the caller must handle that.
std::string initialsOf(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        if (w != "opponent" && w != "rider" && w != "picture" && w != "portrait" && !w.empty())
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    return out.substr(0, 2);
}

// The result is always opaque; the source colour's own alpha is not read.
Rgba rgbaOf(const berm::Color& c, float k = 1) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), 1};
}

// The rider's look a portrait's sprite names: an opponent's picture, or the player's.
const content::RiderLook* lookOfPicture(std::string_view name,
                                        const std::vector<std::string>& words) {
    // Opponents are matched by the whole name, ignoring case, and before the word "player" is
    // tried. The index is the element's distance from the start of the list, so opponents() has to
    // give the same contiguous storage on each call.
    for (const content::OpponentSpec& o : content::opponents())
        if (lower(o.picture) == lower(name))
            return &content::opponentLook(static_cast<int>(&o - content::opponents().data()));
    if (hasWord(words, "player"))
        return &content::playerLook();
    // Null is an expected answer: portrait then falls back to a shadow figure or initials.
    return nullptr;
}

// A rider's portrait from their own look: the helmet in its colours and
// design with the visor, the jersey's shoulders with its number, on a disc in
// the jersey's colour.
void lookPortrait(Canvas& cv, const content::RiderLook& look, bool you) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    const float r = s * 0.47f, inner = r - std::max(1.f, s * 0.045f);
    // Cuts a shape to the inner disc, so that the shoulders do not paint over the pale rim.
    auto inDisc = [&](float d, vec2 p) { return std::max(d, circle(p, c, inner)); };
    cv.fill([&](vec2 p) { return circle(p, c, r); }, grey(0.96f));
    cv.fillWith([&](vec2 p) { return circle(p, c, inner); },
                [&](vec2 p) {
                    const float t = (p.y - (c.y - r)) / (2 * r);
                    // Brightness goes from about 0.8 of the jersey's colour at the top to 0.55 at
                    // the bottom, which keeps the disc darker than the jersey painted on it.
                    return rgbaOf(look.jersey, 0.55f + 0.25f * (1 - t));
                });
    // Shoulders and chest, with the accent's side panels and the number.
    const vec2 chest = c + vec2(0, s * 0.42f);
    cv.fill([&](vec2 p) { return inDisc(circle(p, chest, s * 0.31f), p); },
            rgbaOf(look.jerseyAccent));
    // Smaller than the accent circle beneath it, so the accent shows as a margin along the
    // shoulders.
    cv.fill([&](vec2 p) { return inDisc(circle(p, chest + vec2(0, s * 0.02f), s * 0.24f), p); },
            rgbaOf(look.jersey));
    if (!you) // the player's portrait says YOU there instead
        outlinedText(cv, std::to_string(look.number), chest - vec2(0, s * 0.1f),
                     vec2(s * 0.22f, s * 0.1f), rgbaOf(look.jerseyAccent), grey(0.05f, 0.6f));
    // The helmet: shell, its design, chin bar and the dark visor.
    const vec2 head = c - vec2(0, s * 0.06f);
    const float hr = s * 0.24f;
    // The designs below take the larger of this distance and their own, which trims each pattern
    // to the helmet's edge. A new design needs the same, or it would spill onto the disc.
    auto shell = [&](vec2 p) { return circle(p, head, hr); };
    cv.fill([&](vec2 p) { return shell(p) - std::max(1.f, s * 0.012f); }, grey(0.08f, 0.8f));
    cv.fill(shell, rgbaOf(look.helmet));
    const Rgba accent = rgbaOf(look.helmetAccent);
    // Adds the pattern over the plain shell. A design without a case here leaves the shell in one
    // colour.
    switch (look.design) {
    case content::HelmetDesign::Stripes:
        // The offsets are fractions of the canvas side, not of the helmet's radius as in the dots
        // below.
        for (float x : {-0.08f, 0.08f})
            cv.fill(
                [&](vec2 p) {
                    return std::max(shell(p), std::abs(p.x - (head.x + x * s)) - s * 0.025f);
                },
                accent);
        break;
    case content::HelmetDesign::Split:
        // Negative to the right of the helmet's centre, so that half takes the accent.
        cv.fill([&](vec2 p) { return std::max(shell(p), head.x - p.x); }, accent);
        break;
    case content::HelmetDesign::Band:
        cv.fill(
            [&](vec2 p) {
                // A level band centred 0.45 of the radius above the helmet's centre, with half
                // height 0.16 of the radius.
                return std::max(shell(p), std::abs(p.y - (head.y - hr * 0.45f)) - hr * 0.16f);
            },
            accent);
        break;
    case content::HelmetDesign::Dots:
        // Positions in units of the helmet's radius, with negative y upwards. Dots near the edge
        // are cut by the shell.
        for (vec2 d : {vec2(-0.5f, -0.55f), vec2(0.35f, -0.65f), vec2(0.6f, -0.1f),
                       vec2(-0.7f, 0.05f), vec2(0.05f, -0.25f)})
            cv.fill(
                [&](vec2 p) { return std::max(shell(p), circle(p, head + d * hr, hr * 0.14f)); },
                accent);
        break;
    }
    // The chin bar under the visor, and the visor with a glint.
    cv.fill(
        [&](vec2 p) {
            return std::max(shell(p), box(p, head + vec2(0, hr * 0.62f),
                                          vec2(hr * 0.6f, hr * 0.26f), hr * 0.2f));
        },
        rgbaOf(look.helmet, 0.8f));
    // Painted after the design and the chin bar so that it covers both. It needs no trimming: its
    // farthest corner would be 0.72 across and 0.39 down in helmet radii, about 0.82 from the
    // centre.
    const vec2 visorC = head + vec2(0, hr * 0.15f);
    cv.fill([&](vec2 p) { return box(p, visorC, vec2(hr * 0.72f, hr * 0.24f), hr * 0.2f); },
            rgbaOf(look.visor));
    cv.fill(
        [&](vec2 p) {
            return box(p, visorC + vec2(-hr * 0.3f, -hr * 0.08f), vec2(hr * 0.22f, hr * 0.05f),
                       hr * 0.05f);
        },
        grey(1, 0.5f));
    // Comes last, so the label lies over the chest, where the number is left out for the player.
    if (you)
        outlinedText(cv, "YOU", c + vec2(0, s * 0.33f), vec2(r * 0.7f, r * 0.16f), grey(1),
                     grey(0.1f, 0.8f));
}

// Tries three pictures in turn: the rider's own look if the name has one, a shadow figure for
// names with the word "grid", and otherwise initials. The last two stand on a disc whose colour
// comes from the name.
void portrait(Canvas& cv, std::string_view name, const std::vector<std::string>& words) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    const float r = s * 0.47f;
    if (const content::RiderLook* look = lookOfPicture(name, words)) {
        lookPortrait(cv, *look, hasWord(words, "player"));
        return;
    }
    // Hashes the name as given, case included, so two spellings that wordsOf treats alike may get
    // different colours.
    const Rgba colour = paletteColour(berm::nameHash(name));
    cv.fill([&](vec2 p) { return circle(p, c, r); }, grey(0.96f));
    // The factor falls from 1.15 to 0.85 over the full disc, a light top and a darker foot.
    cv.fillWith([&](vec2 p) { return circle(p, c, r - std::max(1.f, s * 0.045f)); },
                [&](vec2 p) { return scaled(colour, 1.15f - 0.3f * (p.y - (c.y - r)) / (2 * r)); });
    if (hasWord(words, "grid")) {
        // A rider not yet drawn: head and shoulders in shadow, clipped to the disc.
        const Rgba shadow = scaled(colour, 0.55f);
        const float inner = r - std::max(1.f, s * 0.045f);
        cv.fill(
            [&](vec2 p) {
                return std::max(circle(p, c + vec2(0, s * 0.42f), s * 0.3f), circle(p, c, inner));
            },
            shadow);
        cv.fill([&](vec2 p) { return circle(p, c - vec2(0, s * 0.06f), s * 0.17f); }, shadow);
        // A pale visor bar. Subtracting a negative x moves it to the right by 0.05 of the side, so
        // the head seems to look that way.
        cv.fill(
            [&](vec2 p) {
                return box(p, c - vec2(-s * 0.05f, s * 0.06f), vec2(s * 0.13f, s * 0.04f), 2);
            },
            grey(0.92f, 0.85f));
        return;
    }
    const std::string initials = initialsOf(words);
    // When the name holds nothing but skipped words, a question mark stands in for the initials.
    outlinedText(cv, initials.empty() ? std::string(1, '?') : initials, c, vec2(r * 1.1f, r * 0.8f),
                 grey(1), grey(0.1f, 0.7f));
}

// Builds the side view in units of the wheel radius r. The name's hash sets both the frame's
// colour and the seat's height, so differently named bikes tend to differ while one name gives the
// same picture each time.
void bike(Canvas& cv, std::string_view name) {
    const std::uint32_t h = berm::nameHash(name);
    const Rgba frame = paletteColour(h);
    // Takes the smaller of two limits, so wide and tall canvases alike get a wheel scaled to their
    // tighter direction.
    const float r = std::min(cv.h() * 0.3f, cv.w() * 0.21f);
    const float ground = cv.h() * 0.5f + r * 0.9f;
    const vec2 rear(cv.w() * 0.5f - r * 1.75f, ground - r),
        front(cv.w() * 0.5f + r * 1.75f, rear.y);
    // Uses bits above those that pick the colour, so height and colour vary apart from each other.
    // The four steps are 0.75, 0.85, 0.95 and 1.05 wheel radii above the axle.
    const float rise = 0.75f + 0.1f * static_cast<float>((h >> 8) % 4); // seat height varies
    const vec2 crank(cv.w() * 0.5f - r * 0.15f, rear.y + r * 0.1f);
    const vec2 seat(crank.x - r * 0.35f, rear.y - r * rise);
    const vec2 head(front.x - r * 0.55f, rear.y - r * (rise + 0.05f));
    const float tube = std::max(1.f, r * 0.1f), spoke = std::max(0.6f, r * 0.03f);
    for (vec2 hub : {rear, front}) {
        // The tyre is a ring from 0.77 to 0.99 of the radius.
        cv.fill([&](vec2 p) { return std::abs(circle(p, hub, r * 0.88f)) - r * 0.11f; },
                grey(0.16f));
        // Three full diameters 60 degrees apart look like six spokes.
        for (int k = 0; k < 3; ++k) {
            const float a = static_cast<float>(k) * 1.0471976f;
            const vec2 d(std::cos(a) * r * 0.8f, std::sin(a) * r * 0.8f);
            cv.fill([&](vec2 p) { return segment(p, hub - d, hub + d, spoke); }, grey(0.55f));
        }
    }
    const std::pair<vec2, vec2> tubes[] = {{rear, crank},
                                           {rear, seat},
                                           {crank, seat},
                                           {crank, head},
                                           {seat, head},
                                           {head, front},
                                           {head, head + vec2(-r * 0.1f, -r * 0.3f)}};
    // The frame is painted after both wheels so that its tubes pass in front of them.
    for (const auto& ends : tubes)
        cv.fill([&](vec2 p) { return segment(p, ends.first, ends.second, tube); }, frame);
    // The same point as the end of the last tube above; change the two together or the handlebar
    // comes off its stem.
    const vec2 bar = head + vec2(-r * 0.1f, -r * 0.3f);
    cv.fill(
        [&](vec2 p) { return segment(p, bar - vec2(r * 0.2f, 0), bar + vec2(r * 0.1f, 0), tube); },
        grey(0.2f));
    cv.fill(
        [&](vec2 p) {
            return segment(p, seat - vec2(r * 0.25f, r * 0.08f), seat + vec2(r * 0.1f, -r * 0.08f),
                           tube * 1.2f);
        },
        grey(0.2f));
    // Painted last, to cover the joint where the tubes meet.
    cv.fill([&](vec2 p) { return circle(p, crank, r * 0.16f); }, grey(0.3f));
}

void arrow(Canvas& cv) {
    const float s = cv.side();
    const vec2 c = cv.centre();
    // Points up. The third point is the notch in the tail, 0.22 of the side below the centre while
    // the tips are at 0.42, so the outline is concave.
    const std::vector<vec2> v = {c + vec2(0, -s * 0.45f), c + vec2(s * 0.36f, s * 0.42f),
                                 c + vec2(0, s * 0.22f), c + vec2(-s * 0.36f, s * 0.42f)};
    cv.fill([&](vec2 p) { return polygon(p, v); }, grey(0.35f));
    cv.fill([&](vec2 p) { return polygon(p, v) + std::max(1.f, s * 0.05f); }, grey(1));
}

void bigText(Canvas& cv, const std::string& text, Rgba colour) {
    const vec2 c = cv.centre();
    outlinedText(cv, text, c, vec2(cv.w() * 0.8f, cv.h() * 0.8f), colour,
                 {0.08f, 0.06f, 0.04f, 0.9f});
}

void disc(Canvas& cv, Rgba colour) {
    const vec2 c = cv.centre();
    const float r = cv.side() * 0.47f;
    cv.fill([&](vec2 p) { return circle(p, c, r); }, grey(1));
    // One pixel or 5 percent of the side stays white as a rim, and the face darkens from about 1.1
    // to 0.8 of the colour.
    cv.fillWith([&](vec2 p) { return circle(p, c, r - std::max(1.f, cv.side() * 0.05f)); },
                [&](vec2 p) { return scaled(colour, 1.1f - 0.3f * (p.y - (c.y - r)) / (2 * r)); });
}

// A ribbon with notched ends.
std::vector<vec2> ribbon(const Canvas& cv) {
    // The notch is limited by both sides so that a short ribbon does not get overlong points: at
    // 400 by 60 it is the smaller of 32 and 24.
    const float w = cv.w(), h = cv.h(), notch = std::min(w * 0.08f, h * 0.4f);
    // The points go once round the outline: top edge, right notch, bottom edge, left notch.
    // polygon needs them in that sequence, since it joins neighbours.
    return {{0.5f, h * 0.1f},     {w - 0.5f, h * 0.1f}, {w - notch, h * 0.5f},
            {w - 0.5f, h * 0.9f}, {0.5f, h * 0.9f},     {notch, h * 0.5f}};
}

void titleBanner(Canvas& cv, const std::vector<std::string>& words) {
    const auto v = ribbon(cv);
    cv.fill([&](vec2 p) { return polygon(p, v); }, {0.45f, 0.05f, 0.06f, 1});
    const float h = cv.h();
    cv.fillWith([&](vec2 p) { return polygon(p, v) + std::max(1.f, h * 0.05f); },
                [h](vec2 p) {
                    return Rgba{0.92f - 0.25f * p.y / h, 0.18f, 0.16f, 1};
                });
    std::string title;
    // Starts at 1 because word 0 is "title" itself: "title_choose_track" shows CHOOSE TRACK.
    // Separators in the name come out as single spaces, which the font draws as gaps.
    for (std::size_t k = 1; k < words.size(); ++k)
        title += (k > 1 ? " " : "") + words[k];
    outlinedText(cv, title, cv.centre(), vec2(cv.w() * 0.72f, h * 0.5f), grey(1), grey(0.1f, 0.8f));
}

void banner(Canvas& cv) {
    const auto v = ribbon(cv);
    const float h = cv.h();
    // The title ribbon's shape in greys and without text.
    cv.fill([&](vec2 p) { return polygon(p, v); }, grey(0.5f));
    cv.fillWith([&](vec2 p) { return polygon(p, v) + std::max(1.f, h * 0.05f); },
                [h](vec2 p) { return grey(1.0f - 0.25f * p.y / h); });
}

// Layers a dark disc, an orange ring, four diameters 45 degrees apart as eight spokes, and a hub
// that hides their crossing. The measures scale with r, apart from a minimum spoke width that
// keeps small emblems readable.
void wheelEmblem(Canvas& cv, vec2 c, float r) {
    const Rgba orange{1.0f, 0.60f, 0.10f, 1};
    cv.fill([&](vec2 p) { return circle(p, c, r); }, grey(0.1f, 0.85f));
    cv.fill([&](vec2 p) { return std::abs(circle(p, c, r * 0.8f)) - r * 0.12f; }, orange);
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * 0.7853982f;
        const vec2 d(std::cos(a) * r * 0.7f, std::sin(a) * r * 0.7f);
        cv.fill([&](vec2 p) { return segment(p, c - d, c + d, std::max(0.6f, r * 0.04f)); },
                grey(0.9f));
    }
    cv.fill([&](vec2 p) { return circle(p, c, r * 0.14f); }, orange);
}

void logo(Canvas& cv) {
    const float w = cv.w(), h = cv.h();
    const Rgba white = grey(1), ink{0.1f, 0.08f, 0.06f, 0.9f};
    // A wide canvas gives the emblem the square at its left and centres the text in the rest. At
    // 300 by 100 the emblem sits at (50, 50) and the text at (200, 50), in a box of 170 by 60.
    // Narrower canvases stack the two.
    if (w >= h * 1.5f) {
        wheelEmblem(cv, {h * 0.5f, h * 0.5f}, h * 0.44f);
        outlinedText(cv, "BERM", {h + (w - h) * 0.5f, h * 0.5f}, vec2((w - h) * 0.85f, h * 0.6f),
                     white, ink);
    } else {
        wheelEmblem(cv, {w * 0.5f, h * 0.36f}, std::min(w, h) * 0.32f);
        outlinedText(cv, "BERM", {w * 0.5f, h * 0.82f}, vec2(w * 0.8f, h * 0.22f), white, ink);
    }
}

void splash(Canvas& cv) {
    const vec2 c = cv.centre();
    const float s = cv.side(), h = cv.h();
    cv.fillWith([&](vec2 p) { return box(p, c, c - 0.5f, s * 0.08f); },
                [h](vec2 p) {
                    // Only blue changes, from 0.17 at the top to 0.12 at the bottom.
                    return Rgba{0.10f, 0.12f, 0.17f - 0.05f * p.y / h, 1};
                });
    wheelEmblem(cv, c - vec2(0, h * 0.12f), s * 0.28f);
    outlinedText(cv, "BERM STUDIO", c + vec2(0, h * 0.33f), vec2(cv.w() * 0.7f, h * 0.13f),
                 grey(0.95f), grey(0, 0.8f));
}

// For names no rule knows: a panel with the name's first letter or digit as a capital. A name with
// neither leaves the panel bare.
void fallback(Canvas& cv, std::string_view name) {
    panel(cv, cv.side() * 0.2f);
    std::string initial;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            initial = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            break;
        }
    if (!initial.empty())
        cv.fill(TextShape(initial, cv.centre(), vec2(cv.side() * 0.55f)), grey(0.3f, 0.85f));
}

} // namespace

// The first matching rule wins, so the order of the tests is part of their meaning: "star_panel"
// is a panel and "coin_button" a coin. Check a new rule against the ones above it, which may
// already claim its names.
SpriteArt spriteArtFor(std::string_view name) {
    const auto words = wordsOf(name);
    // Must come before words.front(), which needs at least one word.
    if (words.empty())
        return SpriteArt::Fallback;
    const std::string& first = words.front();
    if (first == "button" || hasWord(words, "bar") || hasWord(words, "panel"))
        return SpriteArt::Panel;
    if (hasWord(words, "background") || hasWord(words, "backdrop"))
        return SpriteArt::Backdrop;
    // Holds for these words alone; "black_star" goes on to the star rule, where "black" means an
    // empty star.
    if (words.size() == 1 && (first == "black" || first == "white" || first == "solid"))
        return SpriteArt::Solid;
    if (hasWord(words, "coin") || hasWord(words, "coins"))
        return SpriteArt::Coin;
    if (hasWord(words, "star"))
        return hasWord(words, "black") || hasWord(words, "empty") || hasWord(words, "grey") ||
                       hasWord(words, "off")
                   ? SpriteArt::StarEmpty
                   : SpriteArt::StarFilled;
    if (hasWord(words, "lock"))
        return SpriteArt::Lock;
    if (hasWord(words, "trophy") || hasWord(words, "cup"))
        return SpriteArt::Trophy;
    if (hasWord(words, "daily") || hasWord(words, "reward") || hasWord(words, "gift"))
        return SpriteArt::Gift;
    // Counts just as the first word, and after the rules above, so "bike_coin" is a coin.
    if (first == "bike")
        return SpriteArt::Bike;
    if (hasWord(words, "opponent") || hasWord(words, "rider") || hasWord(words, "player") ||
        hasWord(words, "portrait"))
        return SpriteArt::Portrait;
    if (hasWord(words, "arrow"))
        return SpriteArt::Arrow;
    // Exactly two words, because paintSprite reads the second one as the text to draw.
    if (first == "count" && words.size() == 2)
        return SpriteArt::Count;
    if (words.size() == 1 && first == "go")
        return SpriteArt::Go;
    if (hasWord(words, "versus") || hasWord(words, "vs"))
        return SpriteArt::Versus;
    // Has to stand before the next rule, which would also match "title" and drop the words after
    // it. "title" alone does fall through to the plain banner.
    if (first == "title" && words.size() > 1)
        return SpriteArt::TitleBanner;
    if (hasWord(words, "title") || hasWord(words, "banner"))
        return SpriteArt::Banner;
    if (hasWord(words, "logo"))
        return SpriteArt::Logo;
    if (hasWord(words, "splash"))
        return SpriteArt::Splash;
    return SpriteArt::Fallback;
}

SpritePicture paintSprite(std::string_view name, int width, int height) {
    // Turned down before any memory is taken. The caller gets a default picture, so it has to
    // check for one without pixels.
    if (width < 1 || height < 1 || width > kMaxSpriteSide || height > kMaxSpriteSide)
        return {};
    Canvas cv(width, height);
    const auto words = wordsOf(name);
    switch (spriteArtFor(name)) {
    case SpriteArt::Panel:
        // Half the shorter side gives bars fully round ends, while other panels get modest
        // corners.
        panel(cv, cv.side() * (hasWord(words, "bar") ? 0.5f : 0.2f));
        break;
    case SpriteArt::Backdrop:
        backdrop(cv);
        break;
    case SpriteArt::Solid:
        // Covers every pixel with opaque white, also when the name says "black".
        cv.fill([](vec2) { return -1.f; }, grey(1));
        break;
    case SpriteArt::Coin:
        coin(cv);
        break;
    case SpriteArt::StarFilled:
        star(cv, true);
        break;
    case SpriteArt::StarEmpty:
        star(cv, false);
        break;
    case SpriteArt::Lock:
        lock(cv);
        break;
    case SpriteArt::Trophy:
        trophy(cv);
        break;
    case SpriteArt::Gift:
        gift(cv);
        break;
    case SpriteArt::Portrait:
        portrait(cv, name, words);
        break;
    case SpriteArt::Bike:
        bike(cv, name);
        break;
    case SpriteArt::Arrow:
        arrow(cv);
        break;
    case SpriteArt::Count: {
        // The second word exists because the count rule requires exactly two: "count_3" draws 3.
        std::string digits = words[1];
        for (char& ch : digits)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        bigText(cv, digits, {1.0f, 0.82f, 0.18f, 1});
        break;
    }
    case SpriteArt::Go:
        bigText(cv, "GO", {0.35f, 0.92f, 0.35f, 1});
        break;
    case SpriteArt::Versus:
        disc(cv, {0.90f, 0.30f, 0.12f, 1});
        outlinedText(cv, "VS", cv.centre(), vec2(cv.side() * 0.6f), grey(1), grey(0.1f, 0.8f));
        break;
    case SpriteArt::TitleBanner:
        titleBanner(cv, words);
        break;
    case SpriteArt::Banner:
        banner(cv);
        break;
    case SpriteArt::Logo:
        logo(cv);
        break;
    case SpriteArt::Splash:
        splash(cv);
        break;
    case SpriteArt::Fallback:
        fallback(cv, name);
        break;
    }
    return cv.picture();
}

} // namespace app
