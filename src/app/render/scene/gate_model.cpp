/*
 * Builds the gantry and its lamps as two meshes that share one set of dimensions, so the lamps
 * keep their place by the beam while being drawn separately. The towers move with the road's half
 * width and the beam stretches to cover them; heights and thicknesses are fixed.
 */
#include "app/render/scene/gate_model.hpp"

#include "app/render/scene/mesh_builder.hpp"

namespace app {

using berm::Vec3;

namespace {
constexpr float kTower = 0.6f, kHeight = 5.6f, kBeam = 1.0f, kBeamDepth = 0.5f;
} // namespace

MeshData gantryMesh(float half) {
    MeshData m;
    const Vec3 metal(0.18f, 0.19f, 0.22f), red(0.82f, 0.12f, 0.1f);
    // The towers' middle, which leaves their inner sides exactly at `half`: for 5 m the middle is
    // at 5.3 and the outer side at 5.6.
    const float out = half + kTower / 2;
    for (float side : {-1.0f, 1.0f}) {
        shapes::box(m, Vec3(side * out, kHeight / 2, 0), Vec3(kTower, kHeight, kTower), metal,
                    Material::Paint);
        // A foot and a red stripe on each tower.
        shapes::box(m, Vec3(side * out, 0.15f, 0), Vec3(kTower + 0.3f, 0.3f, kTower + 0.3f),
                    metal * 0.8f);
        // The stripe is 2 cm wider than the tower, so it stands 1 cm proud on each side instead of
        // sharing its surface.
        shapes::box(m, Vec3(side * out, kHeight * 0.55f, 0),
                    Vec3(kTower + 0.02f, 0.5f, kTower + 0.02f), red, Material::Paint);
    }
    const float span = out + kTower / 2;
    const float y0 = kHeight - kBeam, y1 = kHeight;
    shapes::box(m, Vec3(0, (y0 + y1) / 2, 0), Vec3(span * 2, kBeam, kBeamDepth), metal);
    // The checks on both faces of the beam, half a metre square.
    for (float z : {kBeamDepth / 2 + 0.005f, -kBeamDepth / 2 - 0.005f}) {
        const Vec3 n(0, 0, z > 0 ? 1 : -1);
        shapes::quadFacing(m, Vec3(-span, y0 + 0.05f, z), Vec3(span, y0 + 0.05f, z),
                           Vec3(span, y1 - 0.05f, z), Vec3(-span, y1 - 0.05f, z), n, Vec3(1),
                           Material::Checker, {0, 0}, {span * 2, kBeam - 0.1f});
    }
    // The banner hanging under the beam, read from either side.
    const float b0 = y0 - 0.85f, b1 = y0 - 0.1f, w = std::min(span * 0.8f, 6.0f);
    // The two banners list their corners from opposite ends, so u runs left to right for a reader
    // on either side.
    shapes::quadFacing(m, Vec3(w, b0, -0.02f), Vec3(-w, b0, -0.02f), Vec3(-w, b1, -0.02f),
                       Vec3(w, b1, -0.02f), Vec3(0, 0, -1), red, Material::Banner, {1, 1}, {0, 0});
    shapes::quadFacing(m, Vec3(-w, b0, 0.02f), Vec3(w, b0, 0.02f), Vec3(w, b1, 0.02f),
                       Vec3(-w, b1, 0.02f), Vec3(0, 0, 1), red, Material::Banner, {1, 1}, {0, 0});
    for (float x : {-w, w})
        shapes::tube(m, Vec3(x, b1, 0), Vec3(x, y0, 0), 0.03f, 0.03f, 4, metal);
    return m;
}

MeshData gantryLightsMesh(float half) {
    MeshData m;
    (void)half;
    // Five lamps a side, 0.55 m apart from -1.1 to 1.1.
    for (int k = -2; k <= 2; ++k)
        for (float z : {kBeamDepth / 2 + 0.06f, -kBeamDepth / 2 - 0.06f})
            shapes::box(m, Vec3(static_cast<float>(k) * 0.55f, kHeight + 0.25f, z),
                        Vec3(0.34f, 0.34f, 0.1f), Vec3(0.25f, 1, 0.35f));
    return m;
}

} // namespace app
