// The safe area the canvases lay out in: the window less the banners shown,
// cut so that the reference screen fits in it as large as it can; and the
// canvas frame fitted into it.
#include <gtest/gtest.h>

#include <vector>

#include "app/ui/safe_area.hpp"
#include "app/ui/ui_layout.hpp"

namespace {

using app::UiRect;

struct Case {
    const char* what;
    float width, height;
    std::vector<UiRect> banners;
    UiRect expected;
};

TEST(SafeArea, KeepsClearOfEveryBannerAndKeepsTheLargestFit) {
    const Case cases[] = {
        {"no banner", 1280, 720, {}, {0, 0, 1280, 720}},
        {"bottom banner", 1280, 720, {{0, 630, 1280, 90}}, {0, 0, 1280, 630}},
        {"top banner", 1280, 720, {{0, 0, 1280, 90}}, {0, 90, 1280, 630}},
        // A top-left rectangle: beside it keeps more of the screen than under it.
        {"rectangle top left", 1280, 720, {{0, 0, 300, 250}}, {300, 0, 980, 720}},
        {"rectangle and bottom banner",
         1280,
         720,
         {{0, 0, 300, 250}, {0, 630, 1280, 90}},
         {300, 0, 980, 630}},
        {"the smallest window",
         960,
         540,
         {{0, 0, 300, 250}, {0, 459, 960, 81}},
         {300, 0, 660, 459}},
        {"a banner off the window is no banner",
         1280,
         720,
         {{2000, 0, 300, 250}},
         {0, 0, 1280, 720}},
        {"nonsense banners are left out", 1280, 720, {{0, 0, -5, 90}}, {0, 0, 1280, 720}},
        // Nothing is left beside a banner that fills the window: drawn rather than lost.
        {"a banner over everything", 1280, 720, {{0, 0, 1280, 720}}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UiRect safe = app::safeArea(c.width, c.height, c.banners);
        EXPECT_FLOAT_EQ(safe.x, c.expected.x);
        EXPECT_FLOAT_EQ(safe.y, c.expected.y);
        EXPECT_FLOAT_EQ(safe.w, c.expected.w);
        EXPECT_FLOAT_EQ(safe.h, c.expected.h);
        if (safe.w < c.width || safe.h < c.height) {
            for (const UiRect& b : c.banners)
                EXPECT_FALSE(safe.intersects(b));
        }
    }
}

TEST(SafeArea, ManyBannersAreAllKeptClear) {
    std::vector<UiRect> banners;
    for (int k = 0; k < 9; ++k)
        banners.push_back({static_cast<float>(k * 40), 0, 30, 30}); // a row along the top
    banners.push_back({0, 690, 1280, 30});
    const UiRect safe = app::safeArea(1280, 720, banners);
    for (const UiRect& b : banners)
        EXPECT_FALSE(safe.intersects(b));
    EXPECT_FLOAT_EQ(safe.y, 30);
    EXPECT_FLOAT_EQ(safe.h, 660);
}

TEST(CanvasFrame, FitsTheReferenceScreenIntoTheSafeAreaCentred) {
    const app::CanvasFrame f = app::canvasFrame(1280, 720, {0, 0, 1280, 630});
    EXPECT_FLOAT_EQ(f.scale, 630.0f / 720.0f);
    EXPECT_FLOAT_EQ(f.screen.w, 1120);
    EXPECT_FLOAT_EQ(f.screen.h, 630);
    EXPECT_FLOAT_EQ(f.screen.x, 80);
    EXPECT_FLOAT_EQ(f.screen.y, 0);
    EXPECT_FLOAT_EQ(f.window.w, 1280);
    // An empty or broken safe area falls back to the whole window.
    for (const UiRect& bad : {UiRect{0, 0, 0, 0}, UiRect{0, 0, NAN, 100}}) {
        const app::CanvasFrame g = app::canvasFrame(960, 540, bad);
        EXPECT_FLOAT_EQ(g.area.w, 960);
        EXPECT_FLOAT_EQ(g.scale, 0.75f);
    }
}

} // namespace
