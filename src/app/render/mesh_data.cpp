/*
 * Generates primitive and flat-shaded meshes, and merges, measures and splits meshes that share
 * one interleaved layout. The four makers write vertices through addVertex, while append and
 * splitIntoCells copy the twelve floats directly, so a change to the layout must reach all of
 * these places. Indices are relative to the mesh that holds them, which is why code adding to a
 * mesh reads its vertex count before inserting. boundsOf gives splitIntoCells the size that
 * decides whether to cut at all.
 */
#include "app/render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace app {

using berm::Vec3;

// The order here must match the offsets read elsewhere: position at 0, normal at 3, colour at 6,
// texture coordinates at 9 and material at 11. The material travels as a float because the array
// holds nothing else.
void MeshData::addVertex(const Vec3& p, const Vec3& n, const Vec3& colour, const berm::Vec2& uv,
                         Material material) {
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, colour.r, colour.g, colour.b,
                                     uv.x, uv.y, static_cast<float>(material)});
}

void MeshData::append(const MeshData& other, const berm::Mat4& transform) {
    // Taken before the vertices grow, so that the appended indices can be shifted past the
    // existing ones: with 8 vertices already here, index 3 of the other mesh becomes 11.
    const std::uint32_t base = vertexCount();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them. It can change their length, so they are normalised
    // again below.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i + kStride <= other.vertices.size(); i += kStride) {
        const float* v = &other.vertices[i];
        const Vec3 p = Vec3(transform * berm::Vec4(v[0], v[1], v[2], 1));
        Vec3 n = normals * Vec3(v[3], v[4], v[5]);
        const float len = glm::length(n);
        // A normal too short to normalise becomes straight up instead of dividing by nearly zero.
        n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
        vertices.insert(vertices.end(),
                        {p.x, p.y, p.z, n.x, n.y, n.z, v[6], v[7], v[8], v[9], v[10], v[11]});
    }
    for (std::uint32_t i : other.indices)
        indices.push_back(base + i);
}

MeshBounds boundsOf(const MeshData& mesh) {
    MeshBounds b;
    // Without one whole vertex the result is a zero radius at the origin, and the limits below
    // never reach the centre.
    if (mesh.vertices.size() < MeshData::kStride)
        return b;
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i + MeshData::kStride <= mesh.vertices.size(); i += MeshData::kStride) {
        const Vec3 p(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The radius needs a second pass because it is measured from the finished centre. It reaches
    // the farthest vertex, which can be nearer than the corner of the box.
    b.centre = (lo + hi) * 0.5f;
    for (std::size_t i = 0; i + MeshData::kStride <= mesh.vertices.size(); i += MeshData::kStride)
        b.radius =
            std::max(b.radius, glm::distance(b.centre, Vec3(mesh.vertices[i], mesh.vertices[i + 1],
                                                            mesh.vertices[i + 2])));
    return b;
}

std::vector<MeshData> splitIntoCells(const MeshData& mesh, float cell) {
    const MeshBounds whole = boundsOf(mesh);
    // The negated test also catches a NaN cell size. With cells of 40 a mesh stays whole up to a
    // radius of 30, which covers a flat square 40 across (radius about 28.3).
    if (!(cell > 0) || whole.radius <= cell * 0.75f)
        return {mesh};
    std::map<std::pair<int, int>, MeshData> cells;
    // For each cell, maps an index of the source mesh to its index in the piece. Triangles in one
    // cell go on sharing vertices, while a vertex used by several cells is copied into each.
    std::map<std::pair<int, int>, std::map<std::uint32_t, std::uint32_t>> remap;
    const auto count = static_cast<std::uint32_t>(mesh.vertexCount());
    auto at = [&](std::uint32_t i) {
        const float* v = &mesh.vertices[static_cast<std::size_t>(i) * MeshData::kStride];
        return Vec3(v[0], v[1], v[2]);
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= count || b >= count || c >= count)
            continue; // a bad index drops its triangle only
        const Vec3 mid = (at(a) + at(b) + at(c)) / 3.0f;
        // floor, not a plain cast, keeps the cells beside zero apart: with cells of 10, x = -3
        // falls in cell -1 and x = 3 in cell 0, where truncation would put both in 0.
        const std::pair<int, int> key(static_cast<int>(std::floor(mid.x / cell)),
                                      static_cast<int>(std::floor(mid.z / cell)));
        MeshData& out = cells[key];
        auto& map = remap[key];
        for (std::uint32_t i : {a, b, c}) {
            auto it = map.find(i);
            if (it == map.end()) {
                // The count is read before the vertex is copied in, so it is the index the new
                // vertex is about to get.
                it = map.emplace(i, out.vertexCount()).first;
                const auto first =
                    mesh.vertices.begin() + static_cast<std::ptrdiff_t>(i * MeshData::kStride);
                out.vertices.insert(out.vertices.end(), first, first + MeshData::kStride);
            }
            out.indices.push_back(it->second);
        }
    }
    // Pieces come out in key order, by X and then Z, so the same input gives the same sequence.
    // Cells exist only where a triangle landed, so no piece is empty, but a mesh whose triangles
    // were all dropped gives no pieces.
    std::vector<MeshData> pieces;
    for (auto& [key, piece] : cells)
        pieces.push_back(std::move(piece));
    return pieces;
}

MeshData makeBox() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        Vec3 a = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // With b = n × a, a × b points along n, so the corners below run counter-clockwise seen
        // from outside. Faces do not share corners, since their normals differ: 24 vertices in
        // all.
        Vec3 b = glm::cross(n, a);
        std::uint32_t base = m.vertexCount();
        Vec3 c = n * 0.5f;
        m.addVertex(c - a * 0.5f - b * 0.5f, n);
        m.addVertex(c + a * 0.5f - b * 0.5f, n);
        m.addVertex(c + a * 0.5f + b * 0.5f, n);
        m.addVertex(c - a * 0.5f + b * 0.5f, n);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshData makeCylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    const float step = 2 * berm::kPi / static_cast<float>(segments);
    // The side.
    for (int i = 0; i <= segments; ++i) {
        float a = step * static_cast<float>(i);
        Vec3 n(std::cos(a), 0, std::sin(a));
        m.addVertex(n * 0.5f + Vec3(0, -0.5f, 0), n);
        m.addVertex(n * 0.5f + Vec3(0, 0.5f, 0), n);
    }
    for (int i = 0; i < segments; ++i) {
        // Each column is a bottom and a top vertex, so column i starts at 2i and the next one at k
        // + 2.
        std::uint32_t k = static_cast<std::uint32_t>(i) * 2;
        m.indices.insert(m.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    // The caps.
    for (float y : {-0.5f, 0.5f}) {
        Vec3 n(0, y > 0 ? 1.f : -1.f, 0);
        // Caps have their own vertices because their normals point along Y. With 8 segments the
        // bottom cap starts at 18 and the top at 28, each a centre followed by 9 rim vertices.
        std::uint32_t centre = m.vertexCount();
        m.addVertex(Vec3(0, y, 0), n);
        for (int i = 0; i <= segments; ++i) {
            float a = step * static_cast<float>(i);
            m.addVertex(Vec3(std::cos(a) * 0.5f, y, std::sin(a) * 0.5f), n);
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t k = centre + 1 + static_cast<std::uint32_t>(i);
            m.indices.insert(m.indices.end(), {centre, k, k + 1});
        }
    }
    return m;
}

MeshData makeSphere(int segments) {
    segments = std::max(segments, 4);
    // Rings span half a turn and segments a full one, so half as many keeps the angular steps
    // equal when the number is even.
    const int rings = segments / 2;
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float phi = berm::kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * berm::kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m.addVertex(n * 0.5f, n);
        }
    }
    // A row repeats its first vertex at the end, so rows are segments + 1 apart: with 8 segments,
    // a = 9 has b = 18 directly below it.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = r * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

MeshData makeFlatShaded(const std::vector<Vec3>& positions, const std::vector<int>& indices) {
    MeshData m;
    const auto count = static_cast<int>(positions.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue; // a bad index drops its triangle only
        const Vec3 &pa = positions[static_cast<std::size_t>(a)],
                   &pb = positions[static_cast<std::size_t>(b)],
                   &pc = positions[static_cast<std::size_t>(c)];
        // The order of the corners decides which way the normal points. A triangle with
        // practically no area gets an upward normal.
        Vec3 n = glm::cross(pb - pa, pc - pa);
        float len = glm::length(n);
        n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
        std::uint32_t base = m.vertexCount();
        m.addVertex(pa, n);
        m.addVertex(pb, n);
        m.addVertex(pc, n);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    return m;
}

} // namespace app
