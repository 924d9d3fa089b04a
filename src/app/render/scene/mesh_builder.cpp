/*
 * Appends simple solids and flat shapes to a mesh the caller owns, leaving what is already there
 * untouched. Tubes and quads write their own vertices and number their indices from the vertex
 * count taken beforehand; strips and rings are made of quads. Boxes and spheres instead copy a
 * unit mesh through a transform and then overwrite its colour and material in the raw vertex
 * floats. The matrix helpers at the end produce placements for such transforms.
 */
#include "app/render/scene/mesh_builder.hpp"

#include <algorithm>
#include <cmath>

namespace app::shapes {

namespace {

// Two unit vectors across `axis`.
void basisAcross(const Vec3& axis, Vec3& u, Vec3& v) {
    // The hint must not be near parallel to the axis, or the cross product shrinks to nothing. X
    // takes over once the axis is within about 26 degrees of vertical. `axis` has to be a unit
    // vector for v to be one.
    const Vec3 hint = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    u = glm::normalize(glm::cross(axis, hint));
    v = glm::cross(axis, u);
}

void appendTinted(MeshData& m, const MeshData& unit, const Mat4& transform, const Vec3& colour,
                  Material material) {
    // Taken before the append, so only the new vertices are recoloured. It counts floats, not
    // vertices; floats 6 to 8 of a vertex are its colour and 11 its material.
    const std::size_t first = m.vertices.size();
    m.append(unit, transform);
    for (std::size_t i = first; i + MeshData::kStride <= m.vertices.size();
         i += MeshData::kStride) {
        m.vertices[i + 6] = colour.r;
        m.vertices[i + 7] = colour.g;
        m.vertices[i + 8] = colour.b;
        m.vertices[i + 11] = static_cast<float>(material);
    }
}

} // namespace

void tube(MeshData& m, const Vec3& a, const Vec3& b, float ra, float rb, int sides,
          const Vec3& colour, Material material, bool ends) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Written as a negated test so that a NaN length is turned away too, along with tubes too
    // short to have a direction.
    if (!(len > 1e-6f))
        return;
    sides = std::max(sides, 3);
    const Vec3 axis = d / len;
    Vec3 u, v;
    basisAcross(axis, u, v);
    const float step = 2 * berm::kPi / static_cast<float>(sides);
    // The slope of the side, so the normals lean towards the thinner end.
    const float slope = (ra - rb) / len;
    const std::uint32_t base = m.vertexCount();
    // One more pair than there are sides: the last lies on the first but has u at 1 instead of 0.
    // Even vertices are at `a`, odd ones at `b`.
    for (int i = 0; i <= sides; ++i) {
        const float t = step * static_cast<float>(i);
        const Vec3 out = u * std::cos(t) + v * std::sin(t);
        const Vec3 n = glm::normalize(out + axis * slope);
        const float across = static_cast<float>(i) / static_cast<float>(sides);
        // v is the length itself, so a pattern keeps its scale on long and short tubes alike.
        m.addVertex(a + out * ra, n, colour, {across, 0}, material);
        m.addVertex(b + out * rb, n, colour, {across, len}, material);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(sides); ++i) {
        const std::uint32_t k = base + i * 2;
        m.indices.insert(m.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
    // The ends.
    for (int end = 0; end < (ends ? 2 : 0); ++end) {
        const Vec3 c = end ? b : a;
        const float r = end ? rb : ra;
        // An end of zero radius is a cone's point and needs no cap.
        if (r <= 0)
            continue;
        const Vec3 n = end ? axis : -axis;
        const std::uint32_t centre = m.vertexCount();
        // Caps get vertices of their own because their normals run along the axis, unlike those of
        // the sides.
        m.addVertex(c, n, colour, {0.5f, 0.5f}, material);
        for (int i = 0; i <= sides; ++i) {
            const float t = step * static_cast<float>(i);
            m.addVertex(c + (u * std::cos(t) + v * std::sin(t)) * r, n, colour, {0, 0}, material);
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(sides); ++i)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
    }
}

void strip(MeshData& m, const Vec3& a, const Vec3& b, float width, const Vec3& side,
           const Vec3& colour) {
    const Vec3 d = b - a;
    // Takes out of `side` its part along the strip, leaving the width at right angles. For side
    // (0, 1, 0) and d (0, 0.3, 0.4) that leaves (0, 0.64, -0.48), which is then normalized. The
    // lower limit prevents a division by zero when the ends coincide.
    Vec3 across = side - d * (glm::dot(side, d) / std::max(1e-9f, glm::dot(d, d)));
    if (glm::length(across) < 1e-6f)
        return;
    across = glm::normalize(across) * (width * 0.5f);
    quad(m, a - across, b - across, b + across, a + across, colour);
}

void box(MeshData& m, const Mat4& transform, const Vec3& colour, Material material) {
    // Built on the first call and reused, since every box differs only in transform, colour and
    // material. Spheres are built anew each time because their segments vary.
    static const MeshData unit = makeBox();
    appendTinted(m, unit, transform, colour, material);
}

void box(MeshData& m, const Vec3& centre, const Vec3& size, const Vec3& colour, Material material) {
    box(m, glm::scale(glm::translate(Mat4(1), centre), size), colour, material);
}

void sphere(MeshData& m, const Mat4& transform, int segments, const Vec3& colour,
            Material material) {
    appendTinted(m, makeSphere(segments), transform, colour, material);
}

void ring(MeshData& m, const Vec3& centre, const Vec3& axis, float inner, float outer, float width,
          int segments, const Vec3& colour, Material material) {
    const float len = glm::length(axis);
    // A ring with no axis direction or no breadth between its radii adds nothing.
    if (!(len > 1e-6f) || outer <= inner)
        return;
    const Vec3 ax = axis / len;
    Vec3 u, v;
    basisAcross(ax, u, v);
    segments = std::max(segments, 3);
    const float step = 2 * berm::kPi / static_cast<float>(segments);
    const float h = width * 0.5f;
    auto at = [&](int i) {
        const float t = step * static_cast<float>(i);
        return u * std::cos(t) + v * std::sin(t);
    };
    for (int i = 0; i < segments; ++i) {
        // The corner orders below give normals that point out of the solid: away from the axis,
        // towards it, then along it either way. Each segment adds 16 vertices of its own, so its
        // faces are shaded flat.
        const Vec3 d0 = at(i), d1 = at(i + 1);
        const float a0 = static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const berm::Vec2 uvMax(a1 - a0, 1);
        // Outer and inner bands, then the two faces.
        quad(m, centre + d0 * outer - ax * h, centre + d1 * outer - ax * h,
             centre + d1 * outer + ax * h, centre + d0 * outer + ax * h, colour, material, uvMax);
        quad(m, centre + d0 * inner + ax * h, centre + d1 * inner + ax * h,
             centre + d1 * inner - ax * h, centre + d0 * inner - ax * h, colour, material, uvMax);
        quad(m, centre + d0 * inner + ax * h, centre + d0 * outer + ax * h,
             centre + d1 * outer + ax * h, centre + d1 * inner + ax * h, colour, material, uvMax);
        quad(m, centre + d0 * inner - ax * h, centre + d1 * inner - ax * h,
             centre + d1 * outer - ax * h, centre + d0 * outer - ax * h, colour, material, uvMax);
    }
}

void quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
          const Vec3& colour, Material material, const berm::Vec2& uvMax) {
    // Only the corner at `a` decides the normal, so the four points should lie in one plane. A
    // quad without area gets an upward normal instead of NaN.
    Vec3 n = glm::cross(b - a, d - a);
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    const std::uint32_t base = m.vertexCount();
    m.addVertex(a, n, colour, {0, 0}, material);
    m.addVertex(b, n, colour, {uvMax.x, 0}, material);
    m.addVertex(c, n, colour, {uvMax.x, uvMax.y}, material);
    m.addVertex(d, n, colour, {0, uvMax.y}, material);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void quadFacing(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                const Vec3& normal, const Vec3& colour, Material material, const berm::Vec2& uvA,
                const berm::Vec2& uvC) {
    // The normal is stored as given and does not reorder the corners; the triangles still wind
    // a-b-c-d.
    const Vec3 n = glm::length(normal) > 1e-9f ? glm::normalize(normal) : Vec3(0, 1, 0);
    const std::uint32_t base = m.vertexCount();
    m.addVertex(a, n, colour, uvA, material);
    m.addVertex(b, n, colour, {uvC.x, uvA.y}, material);
    m.addVertex(c, n, colour, uvC, material);
    m.addVertex(d, n, colour, {uvA.x, uvC.y}, material);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void projectUv(MeshData& m, std::uint32_t first, float metres, Material material) {
    // A repeat of zero or less falls back to one metre.
    const float k = metres > 1e-4f ? 1.0f / metres : 1.0f;
    for (std::size_t i = static_cast<std::size_t>(first) * MeshData::kStride;
         i + MeshData::kStride <= m.vertices.size(); i += MeshData::kStride) {
        // With 2 metres to a repeat, a vertex at (3, 1, 5) gets u = (3 + 5) / 2 = 4 and v = 0.5.
        m.vertices[i + 9] = (m.vertices[i] + m.vertices[i + 2]) * k;
        m.vertices[i + 10] = m.vertices[i + 1] * k;
        m.vertices[i + 11] = static_cast<float>(material);
    }
}

Mat4 alongSegment(const Vec3& a, const Vec3& b, const Vec3& side) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    const Vec3 y = len > 1e-6f ? d / len : Vec3(0, 1, 0);
    // Y keeps the segment's exact direction and X gives way. If `side` runs along the segment
    // nothing is left of it, so a world axis well away from the segment is used. The length is not
    // in the matrix; callers scale for it.
    Vec3 x = side - y * glm::dot(side, y);
    if (glm::length(x) < 1e-4f)
        x = std::abs(y.x) < 0.9f ? Vec3(1, 0, 0) - y * y.x : Vec3(0, 0, 1) - y * y.z;
    x = glm::normalize(x);
    return basis(a, x, y, glm::cross(x, y));
}

Mat4 basis(const Vec3& origin, const Vec3& right, const Vec3& up, const Vec3& forward) {
    Mat4 m(1);
    // GLM matrices are indexed by column, so each axis fills one. Nothing is normalized here: the
    // axes must be perpendicular unit vectors for the result to be a pure rotation.
    m[0] = berm::Vec4(right, 0);
    m[1] = berm::Vec4(up, 0);
    m[2] = berm::Vec4(forward, 0);
    m[3] = berm::Vec4(origin, 1);
    return m;
}

} // namespace app::shapes
