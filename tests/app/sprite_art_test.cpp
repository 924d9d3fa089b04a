// The sprite painter without a window: every picture is painted on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ui/sprite_art.hpp"
#include "content/riders/looks.hpp"
#include "content/riders/riders.hpp"

namespace {

using app::paintSprite;
using app::SpriteArt;
using app::spriteArtFor;
using app::SpritePicture;

// Walks the alpha bytes alone: they sit at index 3 of each four-byte pixel, so the loop starts at
// 3 and steps by 4. Only alpha above 200 counts, which leaves out faint pixels as well as fully
// clear ones.
int opaquePixels(const SpritePicture& p) {
    int n = 0;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        n += p.rgba[i] > 200;
    return n;
}

// Pairs a sprite name with the kind of art that spriteArtFor must choose for it.
struct Named {
    const char* name;
    SpriteArt art;
};

// Every sprite name the content uses, and a few of the families it may add.
const std::vector<Named> kNames = {
    {"button PlayButton", SpriteArt::Panel},
    {"loading bar", SpriteArt::Panel},
    {"loading background", SpriteArt::Backdrop},
    {"black", SpriteArt::Solid},
    {"coin", SpriteArt::Coin},
    {"star yellow", SpriteArt::StarFilled},
    {"star black", SpriteArt::StarEmpty},
    {"lock badge", SpriteArt::Lock},
    {"trophy", SpriteArt::Trophy},
    {"daily reward day", SpriteArt::Gift},
    {"opponent rico", SpriteArt::Portrait},
    {"opponent mia", SpriteArt::Portrait},
    {"player picture", SpriteArt::Portrait},
    {"grid rider", SpriteArt::Portrait},
    {"bike Classic", SpriteArt::Bike},
    {"minimap arrow", SpriteArt::Arrow},
    {"count 3", SpriteArt::Count},
    {"count 1", SpriteArt::Count},
    {"go", SpriteArt::Go},
    {"versus badge", SpriteArt::Versus},
    {"title time out", SpriteArt::TitleBanner},
    {"title knock out", SpriteArt::TitleBanner},
    {"berm title", SpriteArt::Banner},
    {"berm logo", SpriteArt::Logo},
    {"studio splash", SpriteArt::Splash},
};

TEST(SpriteArt, KnownNamesGiveDistinctPicturesOfTheAskedSize) {
    constexpr int w = 96, h = 64;
    std::vector<SpritePicture> pictures;
    for (const Named& n : kNames) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(spriteArtFor(n.name), n.art);
        SpritePicture p = paintSprite(n.name, w, h);
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(w * h * 4));
        // At 96x64 the threshold is 6144 / 20 = 307 pixels, low enough for small shapes yet enough
        // to catch a blank picture.
        EXPECT_GT(opaquePixels(p), w * h / 20) << "hardly anything painted";
        // The pictures stay in step with kNames, because a failed ASSERT above leaves the test
        // instead of skipping an entry. The messages below rely on this when they use one index
        // for both.
        pictures.push_back(std::move(p));
    }
    // Compares each pair once. Names of the same kind must differ too, so "count 3" and "count 1"
    // may not share a picture.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i].rgba, pictures[j].rgba)
                << kNames[i].name << " vs " << kNames[j].name;
}

// Paints each name twice in a row, so anything random or carried over from one call to the next
// would show as a difference.
TEST(SpriteArt, TheSameNameAndSizeGiveTheSameBytes) {
    for (const Named& n : kNames) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(paintSprite(n.name, 50, 37).rgba, paintSprite(n.name, 50, 37).rgba);
    }
}

TEST(SpriteArt, UnknownNamesGetATileWithTheirInitial) {
    // The bare word "button" is the exception in this list: it already counts as a panel, with
    // nothing after it. Empty and blank names must fall back like unknown ones.
    for (const char* name : {"mystery thing", "", "  ", "wheelie-o-meter", "button"})
        EXPECT_EQ(spriteArtFor(name),
                  name == std::string("button") ? SpriteArt::Panel : SpriteArt::Fallback)
            << name;
    // The tile shows only the initial: names that share it share the picture.
    EXPECT_EQ(paintSprite("mystery thing", 64, 64).rgba, paintSprite("Marble", 64, 64).rgba);
    EXPECT_NE(paintSprite("mystery thing", 64, 64).rgba, paintSprite("zebra", 64, 64).rgba);
    // An empty name has no initial, yet it still gets a tile, which must differ from the M tile
    // and fill over half of its 4096 pixels.
    EXPECT_NE(paintSprite("mystery thing", 64, 64).rgba, paintSprite("", 64, 64).rgba);
    EXPECT_GT(opaquePixels(paintSprite("", 64, 64)), 64 * 64 / 2);
}

TEST(SpriteArt, ShapesMeantForTintingArePaintedInGreys) {
    // An image's colour multiplies its picture: a grey picture takes the colour.
    for (const char* name : {"button PlayButton", "loading bar", "loading background",
                             "minimap arrow", "berm title", "unknown"}) {
        SCOPED_TRACE(name);
        SpritePicture p = paintSprite(name, 80, 40);
        // Fully transparent pixels are skipped, since their colour never shows. Grey means that
        // red, green and blue are equal.
        for (std::size_t i = 0; i < p.rgba.size(); i += 4)
            if (p.rgba[i + 3] > 0) {
                ASSERT_EQ(p.rgba[i], p.rgba[i + 1]) << "pixel " << i / 4;
                ASSERT_EQ(p.rgba[i], p.rgba[i + 2]) << "pixel " << i / 4;
            }
    }
}

TEST(SpriteArt, PortraitsAndBikesDifferByName) {
    EXPECT_NE(paintSprite("opponent rico", 64, 64).rgba, paintSprite("opponent axel", 64, 64).rgba);
    EXPECT_NE(paintSprite("bike Classic", 128, 64).rgba, paintSprite("bike Rocket", 128, 64).rgba);
}

// A refused size gives an empty picture, not an error. The largest side itself is accepted and one
// more is not.
TEST(SpriteArt, SizesOutOfRangeAreRefused) {
    struct Size {
        int w, h;
        bool ok;
    };
    // The 1 << 30 height would need 4 * 2^30 * 4 = 2^34 bytes, more than a 32-bit int holds, so it
    // must be turned down before any such product is trusted.
    for (const Size& s :
         {Size{0, 10, false}, Size{10, 0, false}, Size{-4, 8, false},
          Size{app::kMaxSpriteSide + 1, 4, false}, Size{4, 1 << 30, false}, Size{1, 1, true},
          Size{app::kMaxSpriteSide, 2, true}, Size{3, 200, true}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        for (const Named& n : kNames) {
            SpritePicture p = paintSprite(n.name, s.w, s.h);
            EXPECT_EQ(p.empty(), !s.ok) << n.name;
            if (s.ok) {
                // The cast comes first so that the whole product is computed as size_t.
                EXPECT_EQ(p.rgba.size(), static_cast<std::size_t>(s.w) * s.h * 4) << n.name;
            }
        }
    }
}

} // namespace

namespace {

// Pixels of a picture within `tolerance` of a colour.
int pixelsLike(const app::SpritePicture& p, const berm::Color& c, float tolerance = 0.12f) {
    int n = 0;
    // Bytes are scaled to 0..1 to match the colour's channels. The default tolerance of 0.12 is
    // about 30 byte steps: for a channel of 0.5, bytes 97 to 158 match. All three channels must
    // match, on a nearly opaque pixel.
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        n += p.rgba[i + 3] > 200 && std::abs(p.rgba[i] / 255.f - c.r) < tolerance &&
             std::abs(p.rgba[i + 1] / 255.f - c.g) < tolerance &&
             std::abs(p.rgba[i + 2] / 255.f - c.b) < tolerance;
    return n;
}

TEST(SpriteArt, PortraitsAreDrawnFromTheRidersOwnLooks) {
    const auto& riders = content::opponents();
    // The index ties the two sources together: opponentLook(k) must describe the rider at place k
    // in opponents(), so reordering one without the other fails here.
    for (std::size_t k = 0; k < riders.size(); ++k) {
        SCOPED_TRACE(riders[k].name);
        const content::RiderLook& look = content::opponentLook(static_cast<int>(k));
        const SpritePicture p = paintSprite(riders[k].picture, 96, 96);
        // At 96x96 this asks for more than 153 helmet pixels, and the next line for more than 46
        // of the accent, which covers less.
        EXPECT_GT(pixelsLike(p, look.helmet), 96 * 96 / 60) << "the helmet's colour";
        EXPECT_GT(pixelsLike(p, look.helmetAccent), 96 * 96 / 200) << "its design";
    }
    const SpritePicture you = paintSprite("player picture", 96, 96);
    EXPECT_GT(pixelsLike(you, content::playerLook().helmetAccent), 96 * 96 / 200);
}

} // namespace
