#pragma once
// Pictures for the content's sprites, painted by name instead of shipped as
// files: coins, stars, locks, trophies, rider portraits, bike silhouettes,
// minimap arrows, countdown numbers, title banners, the logo and the splash,
// rounded panels for buttons, bars and backdrops. A name without a picture of
// its own gets a rounded tile with the name's initial.
//
// Shapes that a colour should paint (panels, bars, arrows, the tile) are drawn
// in white and greys so the image's colour tints them; emblems (coin, stars,
// portraits...) carry their own colours and are meant for a white tint.
// Painting is plain arithmetic on the CPU: the same name and size give the
// same bytes on every run.
#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

struct SpritePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows from the top, straight alpha

    bool empty() const { return rgba.empty(); }
};

enum class SpriteArt {
    Panel,    // buttons, loading bars: a rounded panel
    Backdrop, // full-screen backgrounds
    Solid,    // "black", "white": a plain fill for covers and fades
    Coin,
    StarFilled,
    StarEmpty,
    Lock,
    Trophy,
    Gift,     // the daily reward
    Portrait, // riders and opponents: a coloured disc with initials
    Bike,     // a bicycle silhouette
    Arrow,    // minimap and direction arrows, pointing up
    Count,    // countdown numbers
    Go,
    Versus,
    TitleBanner, // a ribbon with the title's words
    Banner,      // a plain ribbon a text is drawn over
    Logo,
    Splash,
    Fallback,
};

// The kind of picture a sprite name gets.
SpriteArt spriteArtFor(std::string_view name);

constexpr int kMaxSpriteSide = 2048;

// Paints the picture of sprite `name` at `width` × `height` pixels. A size
// that is not within 1..kMaxSpriteSide on both sides gives an empty picture.
SpritePicture paintSprite(std::string_view name, int width, int height);

} // namespace app
