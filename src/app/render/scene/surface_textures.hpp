#pragma once
// The pictures of the materials, painted in code: asphalt, packed dirt, grass,
// wood planks, concrete, painted kerbs, the start line's checks, a crowd,
// leaves, bark, tyre tread, a banner, and the sky's clouds. Each tiles
// seamlessly and is painted from a fixed seed, so every run gets the same
// bytes. Colours sit around mid-grey: the renderer doubles the texture and
// multiplies the surface's own colour by it, so the texture adds grain and
// pattern while the mesh keeps its colour.
#include <cstdint>
#include <vector>

#include "app/render/mesh_data.hpp"

namespace app {

struct SurfaceImage {
    int size = 0;                   // width and height, pixels
    std::vector<std::uint8_t> rgba; // rows from the top
};

// The layers of the renderer's pattern textures: one per material (layer 0,
// Plain, is flat mid-grey), then the clouds.
inline constexpr int kCloudLayer = static_cast<int>(Material::Count);
inline constexpr int kPatternLayers = kCloudLayer + 1;
inline constexpr int kPatternSize = 256;

// Layer `layer` (0 .. kPatternLayers - 1) at `size` × `size` (a power of two
// from 8 to 1024; other sizes give an empty image, as does a layer out of range).
SurfaceImage paintPattern(int layer, int size = kPatternSize);

} // namespace app
