/*
 * Paints the surface patterns as square RGBA pictures, computed pixel by pixel without any image
 * files. paintPattern checks its arguments, turns each pixel into a point of the unit square and
 * passes it to the painter for the layer, then packs the colour into bytes. The painters are built
 * from a few helpers: hash gives repeatable random numbers, noise and fbm blend them into smooth
 * variation, and spots scatters round marks. Nothing is remembered between pixels, so the same
 * layer and size give the same picture each time. The helpers wrap their lattices at the edges so
 * that copies join without a seam.
 */
#include "app/render/scene/surface_textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

namespace {

// Channels may stray outside 0 to 1 while a painter works on them; paintPattern clamps them when
// it makes the bytes.
struct Rgb {
    float r, g, b;
};

Rgb grey(float v) {
    return {v, v, v};
}

Rgb mixed(const Rgb& a, const Rgb& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb& c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// An integer hash of a lattice point and a seed, as a number in [0, 1).
float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
    // rounds up to 1. The table lookups in crowd count on that.
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

int wrapped(int i, int period) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 with period
    // 4 gives -1, then 3. The period must be above zero.
    return ((i % period) + period) % period;
}

// Value noise on a lattice of `px` × `py` cells over the unit square, so it
// tiles; smooth between the lattice points.
float noise(float u, float v, int px, int py, int seed) {
    const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wrapping the indices makes the picture tile. With px = 4 and u = 0.99, x is 3.96, so the
    // right-hand neighbour is column 4, which reads column 0, the same values that the next copy
    // starts with.
    auto at = [&](int i, int j) { return hash(wrapped(i, px), wrapped(j, py), seed); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Octaves of noise from `base` cells, each twice as fine and half as strong.
float fbm(float u, float v, int base, int octaves, int seed, int stretch = 1) {
    float sum = 0, amplitude = 0.5f, total = 0;
    int cells = base;
    for (int o = 0; o < octaves; ++o) {
        // The seed shifts with each octave so that the finer layers are not built from the same
        // random values as the coarser ones.
        sum += noise(u, v, cells, cells * stretch, seed + o * 101) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    // Dividing by the summed weights keeps the result between 0 and 1 for any number of octaves:
    // three of them weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or this
    // divides zero by zero.
    return sum / total;
}

// Round spots scattered one per cell of a `cells` grid (those whose hash
// passes `chance`): how far inside the nearest spot (0 outside, 1 at its centre).
float spots(float u, float v, int cells, float radius, float chance, int seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float best = 0;
    // A spot can reach over its cell's border, so the neighbours are searched too. Centres keep
    // 0.2 away from the borders, which puts a spot two cells off at least 1.2 away; a radius above
    // 1.2 would need a wider search.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = wrapped(cx + i, cells), gy = wrapped(cy + j, cells);
            if (hash(gx, gy, seed) > chance)
                continue;
            // The random values come from the wrapped cell but the position from the unwrapped
            // one. A spot cut by the picture's edge thus continues at the opposite edge, and the
            // distance stays short.
            const float ox = static_cast<float>(cx + i) + 0.2f + 0.6f * hash(gx, gy, seed + 1);
            const float oy = static_cast<float>(cy + j) + 0.2f + 0.6f * hash(gx, gy, seed + 2);
            const float d = std::hypot(x - ox, y - oy) / radius;
            best = std::max(best, 1 - d);
        }
    return std::clamp(best, 0.0f, 1.0f);
}

Rgb asphalt(float u, float v, int px, int py) {
    const float grain = fbm(u, v, 16, 4, 11);
    const float fine = hash(px, py, 12);
    float g = 0.47f + (grain - 0.5f) * 0.14f + (fine - 0.5f) * 0.09f;
    // Comparing with a threshold gives stones a hard edge. A value above 0.2 means within 80% of
    // the radius, here 0.28 of a cell.
    g += spots(u, v, 48, 0.35f, 0.25f, 13) > 0.2f ? 0.12f : 0.0f; // light aggregate
    g -= spots(u, v, 40, 0.3f, 0.2f, 14) > 0.3f ? 0.09f : 0.0f;   // dark stones
    g -= std::max(0.0f, fbm(u, v, 2, 3, 15) - 0.58f) * 0.4f;      // patched tar
    return {g * 0.98f, g, g * 1.03f};
}

Rgb dirt(float u, float v, int px, int py) {
    const float clumps = fbm(u, v, 6, 5, 21);
    const float fine = hash(px, py, 22);
    float g = 0.5f + (clumps - 0.5f) * 0.3f + (fine - 0.5f) * 0.08f;
    const float stone = spots(u, v, 28, 0.4f, 0.3f, 23);
    if (stone > 0.25f)
        g = 0.6f + stone * 0.08f;
    else if (stone > 0.1f)
        g *= 0.8f; // the stone's shadowed rim
    // Ruts come after the stones, so they darken the stones lying in them as well.
    const float ruts = std::max(0.0f, fbm(u, v, 3, 2, 24) - 0.6f);
    g -= ruts * 0.5f;
    return {g * 1.02f, g, g * 0.95f};
}

Rgb grass(float u, float v, int px, int py) {
    const float patches = fbm(u, v, 4, 4, 31);
    const float blades = noise(u, v, 128, 32, 32); // short upright streaks
    const float fine = hash(px, py, 33);
    const Rgb dark{0.4f, 0.47f, 0.38f}, light{0.58f, 0.58f, 0.44f};
    // The weight can leave the range 0 to 1, as with patches at 0.05, which gives -0.04; mixed
    // clamps it.
    Rgb c = mixed(dark, light, patches * 1.2f - 0.1f);
    c = scaled(c, 0.9f + blades * 0.16f + (fine - 0.5f) * 0.1f);
    if (spots(u, v, 24, 0.3f, 0.12f, 34) > 0.3f) // small flowers
        c = mixed(c, Rgb{0.62f, 0.6f, 0.4f}, 0.6f);
    return c;
}

Rgb wood(float u, float v, int px, int py) {
    constexpr int kPlanks = 4;
    const float across = v * kPlanks;
    const int plank = static_cast<int>(std::floor(across));
    const float within = across - static_cast<float>(plank);
    if (within < 0.045f)
        return grey(0.16f); // the gap between planks
    const float tone = 0.42f + 0.12f * hash(plank, 0, 41);
    // Few cells along u and many along v draw the grain out along the plank. The first layer's
    // seed changes with the plank, so that grain breaks off at the gaps.
    const float grain = noise(u, v, 3, 96, 42 + plank) * 0.6f + noise(u, v, 8, 192, 43) * 0.4f;
    float g = tone + (grain - 0.5f) * 0.16f + (hash(px, py, 44) - 0.5f) * 0.04f;
    // A knot now and then, and the butt joint where each plank ends.
    g -= spots(u, v, 6, 0.22f, 0.25f, 45 + plank) * 0.18f;
    // The smaller of joint and 1 - joint is the distance round the tile. With the joint at 0.99
    // and u at 0.01 the plain distance is 0.98 but the wrapped one 0.02, so joint and nails carry
    // on across the edge.
    const float joint = std::abs(u - hash(plank, 1, 46));
    if (std::min(joint, 1 - joint) < 0.006f)
        g = 0.18f;
    // Nails near the joint.
    if (std::abs(std::min(joint, 1 - joint) - 0.02f) < 0.006f &&
        (std::abs(within - 0.3f) < 0.05f || std::abs(within - 0.75f) < 0.05f))
        g = 0.3f;
    return {g * 1.08f, g, g * 0.86f};
}

Rgb concrete(float u, float v, int px, int py) {
    float g = 0.5f + (fbm(u, v, 6, 4, 51) - 0.5f) * 0.12f + (hash(px, py, 52) - 0.5f) * 0.07f;
    g -= spots(u, v, 36, 0.25f, 0.3f, 53) > 0.3f ? 0.1f : 0.0f; // pores
    // Each side of the slab holds half a joint, and the neighbouring copy supplies the other half.
    const float edge = std::min({u, 1 - u, v, 1 - v});
    if (edge < 0.008f)
        g = 0.32f; // slab joints
    return {g, g, g * 0.98f};
}

Rgb paint(float u, float v, int px, int py) {
    float g = 0.5f + (hash(px, py, 61) - 0.5f) * 0.05f + (fbm(u, v, 8, 3, 62) - 0.5f) * 0.05f;
    g -= std::max(0.0f, fbm(u, v, 4, 3, 63) - 0.62f) * 0.5f; // worn
    return grey(g);
}

Rgb checker(float u, float v, int px, int py) {
    // One tile holds two by two squares: the quarter at u and v 0.25 is dark, the one at u 0.75
    // and v 0.25 white.
    const bool white = (u < 0.5f) != (v < 0.5f);
    const float grit = (hash(px, py, 71) - 0.5f) * 0.04f;
    return grey((white ? 0.5f : 0.03f) + grit);
}

Rgb crowd(float u, float v, int, int) {
    constexpr int kRows = 8, kSeats = 16;
    const float rowF = v * kRows, seatF = u * kSeats;
    const int row = static_cast<int>(std::floor(rowF)), seat = static_cast<int>(std::floor(seatF));
    const float y = rowF - static_cast<float>(row), x = seatF - static_cast<float>(seat);
    const Rgb seats{0.08f, 0.08f, 0.1f};
    if (hash(seat, row, 81) < 0.12f)
        return seats; // an empty seat
    static const std::array<Rgb, 8> shirts = {{{0.45f, 0.08f, 0.06f},
                                               {0.08f, 0.18f, 0.45f},
                                               {0.45f, 0.4f, 0.06f},
                                               {0.08f, 0.35f, 0.12f},
                                               {0.45f, 0.45f, 0.45f},
                                               {0.3f, 0.08f, 0.35f},
                                               {0.45f, 0.22f, 0.05f},
                                               {0.05f, 0.3f, 0.36f}}};
    static const std::array<Rgb, 4> skins = {
        {{0.47f, 0.37f, 0.3f}, {0.4f, 0.28f, 0.2f}, {0.27f, 0.18f, 0.12f}, {0.48f, 0.4f, 0.34f}}};
    // The whole figure moves sideways by up to 0.1 of a seat. The shirt reaches at most 0.34 from
    // its middle, so it ends by 0.94 and stays inside the seat; a pixel looks up only its own
    // seat, and anything wider would be cut off.
    const float shift = (hash(seat, row, 82) - 0.5f) * 0.2f;
    // Rows from the top of the picture: the head above, the shirt below.
    const float hx = x - 0.5f - shift, hy = y - 0.32f;
    if (hx * hx + hy * hy < 0.035f)
        return skins[static_cast<std::size_t>(hash(seat, row, 83) * skins.size()) % skins.size()];
    if (y > 0.5f && std::abs(x - 0.5f - shift) < 0.34f - (y - 0.5f) * 0.1f)
        return shirts[static_cast<std::size_t>(hash(seat, row, 84) * shirts.size()) %
                      shirts.size()];
    return seats;
}

Rgb leaves(float u, float v, int px, int py) {
    const float clumps = fbm(u, v, 8, 4, 91);
    // Nine cells in ten hold a dab with a radius of 0.7 cells, so the dabs overlap.
    const float leaf = spots(u, v, 40, 0.7f, 0.9f, 92);
    float g = 0.34f + clumps * 0.3f + leaf * 0.12f + (hash(px, py, 93) - 0.5f) * 0.06f;
    if (clumps < 0.36f)
        g *= 0.6f; // shade between the clumps
    return {g * 0.95f, g, g * 0.85f};
}

Rgb bark(float u, float v, int px, int py) {
    // Cells eight times as long in v as in u turn the noise into streaks along v.
    const float streaks = noise(u, v, 24, 3, 101) * 0.6f + noise(u, v, 48, 6, 102) * 0.4f;
    float g = 0.38f + streaks * 0.25f + (hash(px, py, 103) - 0.5f) * 0.05f;
    if (streaks < 0.3f)
        g *= 0.6f; // cracks
    return {g * 1.05f, g, g * 0.9f};
}

Rgb tread(float u, float v, int, int) {
    // Staggered knobs: u runs round the tyre, v across it.
    const float across = v * 3;
    const int lane = static_cast<int>(std::floor(across));
    // The odd lane is shifted by half a knob. Eight whole knobs fit in u, so the shifted lane
    // still meets itself at the edge.
    const float a = u * 8 + (lane % 2 ? 0.5f : 0.0f);
    const float x = a - std::floor(a), y = across - static_cast<float>(lane);
    const bool knob = x > 0.15f && x < 0.75f && y > 0.12f && y < 0.88f;
    return grey(knob ? 0.55f : 0.25f);
}

// Letters of the banner's word in a 5 × 7 pixel font, rows from the top.
bool bannerLetter(char c, int col, int row) {
    static const char* B[7] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
    static const char* E[7] = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    static const char* R[7] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    static const char* M[7] = {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};
    // Any character other than B, E or R draws as M. The caller must keep col below 5 and row
    // below 7.
    const char* const* g = c == 'B' ? B : c == 'E' ? E : c == 'R' ? R : M;
    return g[row][col] == '#';
}

Rgb banner(float u, float v, int, int) {
    // Two dark bands along the edges, the word in the middle.
    if (v < 0.12f || v > 0.88f)
        return grey(0.22f);
    const float textTop = 0.28f, textBottom = 0.72f;
    if (v > textTop && v < textBottom && u > 0.2f && u < 0.8f) {
        // At u = 0.425 and v = 0.5, tx is 1.5 and ty 3.5: letter 1, column 3, row 3, which is an
        // inked cell of the E. Column 5 is the space after a letter.
        const float tx = (u - 0.2f) / 0.6f * 4, ty = (v - textTop) / (textBottom - textTop) * 7;
        const int letter = static_cast<int>(tx);
        const float lx = (tx - static_cast<float>(letter)) * 6; // five columns and a gap
        const int col = static_cast<int>(lx), row = static_cast<int>(ty);
        if (col < 5 && row >= 0 && row < 7 && bannerLetter("BERM"[letter], col, row))
            return grey(0.08f);
    }
    return grey(0.5f);
}

float cloudCover(float u, float v) {
    const float n = fbm(u, v, 4, 5, 111);
    // Noise below 0.48 is clear sky and above 0.76 full cloud, with a smooth ramp between; 0.62
    // gives one half.
    const float t = std::clamp((n - 0.48f) / 0.28f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

SurfaceImage paintPattern(int layer, int size) {
    SurfaceImage img;
    // An unknown layer, or a size that is not a power of two from 8 to 1024, returns the image as
    // constructed. A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64 and is
    // refused.
    if (layer < 0 || layer >= kPatternLayers || size < 8 || size > 1024 || (size & (size - 1)))
        return img;
    img.size = size;
    img.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1: for size 8 they
            // run from 0.0625 to 0.9375. Painters that count planks, rows or lanes therefore never
            // get one past the last.
            const float u = (static_cast<float>(x) + 0.5f) * inv;
            const float v = (static_cast<float>(y) + 0.5f) * inv;
            Rgb c = grey(0.5f);
            float alpha = 1;
            if (layer == kCloudLayer) {
                alpha = cloudCover(u, v);
                c = grey(alpha);
            } else {
                switch (static_cast<Material>(layer)) {
                case Material::Asphalt:
                    c = asphalt(u, v, x, y);
                    break;
                case Material::Dirt:
                    c = dirt(u, v, x, y);
                    break;
                case Material::Grass:
                    c = grass(u, v, x, y);
                    break;
                case Material::Wood:
                    c = wood(u, v, x, y);
                    break;
                case Material::Concrete:
                    c = concrete(u, v, x, y);
                    break;
                case Material::Paint:
                    c = paint(u, v, x, y);
                    break;
                case Material::Checker:
                    c = checker(u, v, x, y);
                    break;
                case Material::Crowd:
                    c = crowd(u, v, x, y);
                    break;
                case Material::Leaves:
                    c = leaves(u, v, x, y);
                    break;
                case Material::Bark:
                    c = bark(u, v, x, y);
                    break;
                case Material::Tread:
                    c = tread(u, v, x, y);
                    break;
                case Material::Banner:
                    c = banner(u, v, x, y);
                    break;
                // These keep the flat mid-grey set above.
                case Material::Plain:
                case Material::Count:
                    break;
                }
            }
            // Clamping comes before the conversion, since a value above 255 would wrap round to a
            // dark byte.
            auto byte = [](float f) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
            };
            std::uint8_t* p =
                &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                           static_cast<std::size_t>(x)) *
                          4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(alpha);
        }
    return img;
}

} // namespace app
