// The pattern textures: every layer tiles without a seam, has some pattern
// to it and sits round mid-grey (the renderer doubles it over the surface's
// colour); sizes out of range give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/render/scene/surface_textures.hpp"

namespace {

int at(const app::SurfaceImage& img, int x, int y, int channel) {
    return img.rgba[(static_cast<std::size_t>(y) * img.size + x) * 4 + channel];
}

TEST(SurfaceTexturesTest, EveryLayerTilesWithoutASeam) {
    for (int layer = 0; layer < app::kPatternLayers; ++layer) {
        SCOPED_TRACE(layer);
        const app::SurfaceImage img = app::paintPattern(layer, 64);
        ASSERT_EQ(img.size, 64);
        ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u);
        // The step across the wrap (last column to first) is no bigger than
        // the steps inside the picture, on average.
        double inside = 0, across = 0;
        for (int y = 0; y < img.size; ++y)
            for (int c = 0; c < 3; ++c) {
                across += std::abs(at(img, img.size - 1, y, c) - at(img, 0, y, c));
                inside += std::abs(at(img, img.size / 2, y, c) - at(img, img.size / 2 - 1, y, c));
                across += std::abs(at(img, y, img.size - 1, c) - at(img, y, 0, c));
                inside += std::abs(at(img, y, img.size / 2, c) - at(img, y, img.size / 2 - 1, c));
            }
        EXPECT_LE(across, inside * 2.5 + 64 * 6 * 3);
    }
}

TEST(SurfaceTexturesTest, SurfacesSitRoundMidGreyAndHaveAPattern) {
    for (app::Material m : {app::Material::Asphalt, app::Material::Dirt, app::Material::Grass,
                            app::Material::Wood, app::Material::Concrete, app::Material::Paint,
                            app::Material::Leaves, app::Material::Bark}) {
        SCOPED_TRACE(static_cast<int>(m));
        const app::SurfaceImage img = app::paintPattern(static_cast<int>(m), 128);
        double sum = 0, sq = 0;
        const double n = 128.0 * 128.0;
        for (int y = 0; y < img.size; ++y)
            for (int x = 0; x < img.size; ++x) {
                const double g = at(img, x, y, 1);
                sum += g;
                sq += g * g;
            }
        const double mean = sum / n;
        EXPECT_NEAR(mean, 120, 30) << "the surface's own colour would shift";
        EXPECT_GT(std::sqrt(sq / n - mean * mean), 6) << "no pattern";
    }
}

TEST(SurfaceTexturesTest, BadSizesAndLayersGiveNothing) {
    for (int size : {0, 4, 100, 2048, -8})
        EXPECT_TRUE(app::paintPattern(1, size).rgba.empty()) << size;
    EXPECT_TRUE(app::paintPattern(-1).rgba.empty());
    EXPECT_TRUE(app::paintPattern(app::kPatternLayers).rgba.empty());
}

} // namespace
