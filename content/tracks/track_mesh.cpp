/*
 * Builds a triangle mesh in memory from vertices, quads, flat faces and boxes. Vertex data lies in
 * parallel arrays, one entry per vertex in each, and triangles refer to it by index. Larger shapes
 * are made from smaller ones, down to the addVertex() that fills the arrays. The finish and
 * texture scale set by setFinish() apply to vertices added afterwards without their own.
 */
#include "content/tracks/track_mesh.hpp"

namespace content {

void MeshData::setFinish(Finish finish, float metresPerRepeat) {
    finish_ = finish;
    // The scale is a divisor later, so zero, negative, tiny or NaN values become 1.
    metresPerRepeat_ = metresPerRepeat > 1e-3f ? metresPerRepeat : 1.0f;
}

int MeshData::addVertex(const berm::Vec3& p, const berm::Vec3& n, const berm::Color& c) {
    // Projected on the plane the normal faces most.
    const berm::Vec3 a = glm::abs(n);
    // Ties go to y first, then x. An upward face at (4, 0, 2) with 2 m per repeat gets (2, 1).
    berm::Vec2 uv = a.y >= a.x && a.y >= a.z ? berm::Vec2(p.x, p.z)
                    : a.x >= a.z             ? berm::Vec2(p.z, p.y)
                                             : berm::Vec2(p.x, p.y);
    return addVertex(p, n, c, uv / metresPerRepeat_, finish_);
}

int MeshData::addVertex(const berm::Vec3& p, const berm::Vec3& n, const berm::Color& c,
                        const berm::Vec2& uv, Finish finish) {
    // All five arrays must grow together, or the returned index would mean different vertices in
    // each.
    vertices.push_back(p);
    normals.push_back(n);
    colours.push_back(c);
    uvs.push_back(uv);
    finishes.push_back(finish);
    return static_cast<int>(vertices.size()) - 1;
}

void MeshData::addTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshData::addQuad(int a, int b, int c, int d) {
    // Split along the diagonal from a to c, so the corners must be given in order around the edge.
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void MeshData::addFace(const berm::Vec3& a, const berm::Vec3& b, const berm::Vec3& c,
                       const berm::Vec3& d, const berm::Color& colour) {
    // The corner order decides which way the face points. Corners in a line give no normal, so up
    // is used.
    berm::Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : berm::kUp;
    // Each face has its own four vertices, which keeps edges sharp: a box has 24, not 8.
    const int ia = addVertex(a, n, colour);
    const int ib = addVertex(b, n, colour);
    const int ic = addVertex(c, n, colour);
    const int id = addVertex(d, n, colour);
    addQuad(ia, ib, ic, id);
}

void MeshData::addBox(const berm::Vec3& centre, const berm::Vec3& size, const berm::Color& colour) {
    const berm::Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) {
        return centre + berm::Vec3(x * h.x, y * h.y, z * h.z);
    };
    // The corners of each side are ordered so that its normal points outwards.
    addFace(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), colour);     // top
    addFace(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), colour); // bottom
    addFace(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), colour);     // right
    addFace(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), colour); // left
    addFace(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), colour);     // front
    addFace(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), colour); // back
}

void MeshData::append(const MeshData& other) {
    // Taken before the arrays grow: with 4 vertices already here, the other mesh's index 2 becomes
    // 6.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    finishes.insert(finishes.end(), other.finishes.begin(), other.finishes.end());
    for (int i : other.indices)
        indices.push_back(base + i);
}

} // namespace content
