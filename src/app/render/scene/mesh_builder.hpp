#pragma once
// Shapes appended to a MeshData in one colour and material: tubes between two
// points, boxes under a transform, spheres, discs and rings. The models of
// the riders, bikes and scenery are made of them.
#include "app/render/mesh_data.hpp"

namespace app::shapes {

using berm::Mat4;
using berm::Vec3;

// A tube from `a` to `b`, radius `ra` at a and `rb` at b, with `sides` faces;
// its ends closed when `ends` (leave them open where they are buried in a joint).
void tube(MeshData& m, const Vec3& a, const Vec3& b, float ra, float rb, int sides,
          const Vec3& colour, Material material = Material::Plain, bool ends = true);
// A flat strip `width` wide from `a` to `b`, facing across `side` (spokes, wires).
void strip(MeshData& m, const Vec3& a, const Vec3& b, float width, const Vec3& side,
           const Vec3& colour);
// The unit cube (centred, side 1) under `transform`.
void box(MeshData& m, const Mat4& transform, const Vec3& colour,
         Material material = Material::Plain);
// An axis-aligned box.
void box(MeshData& m, const Vec3& centre, const Vec3& size, const Vec3& colour,
         Material material = Material::Plain);
// A sphere of radius 0.5 (a unit-diameter ball) under `transform`.
void sphere(MeshData& m, const Mat4& transform, int segments, const Vec3& colour,
            Material material = Material::Plain);
// A flat ring in the plane through `centre` across `axis`, from radius `inner`
// to `outer`, `width` thick along the axis.
void ring(MeshData& m, const Vec3& centre, const Vec3& axis, float inner, float outer, float width,
          int segments, const Vec3& colour, Material material = Material::Plain);
// A quad a-b-c-d whose normal is (b - a) × (d - a), with texture
// coordinates running from (0, 0) at a to `uvMax` at c.
void quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
          const Vec3& colour, Material material = Material::Plain,
          const berm::Vec2& uvMax = berm::Vec2(1));
// A quad a-b-c-d facing `normal`, with the texture coordinates given at a and c
// (b takes c's u and a's v, d the other way round).
void quadFacing(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                const Vec3& normal, const Vec3& colour, Material material, const berm::Vec2& uvA,
                const berm::Vec2& uvC);
// Texture coordinates for the vertices from `first` on, from their positions:
// along the ground and up, `metres` to a repeat, in `material`.
void projectUv(MeshData& m, std::uint32_t first, float metres, Material material);

// A rotation matrix whose Y axis points from `a` to `b`, placed at `a`; its X
// axis is as close to `side` as the direction allows.
Mat4 alongSegment(const Vec3& a, const Vec3& b, const Vec3& side = Vec3(1, 0, 0));

// A rotation and position whose axes are `right`, `up` and `forward`.
Mat4 basis(const Vec3& origin, const Vec3& right, const Vec3& up, const Vec3& forward);

} // namespace app::shapes
