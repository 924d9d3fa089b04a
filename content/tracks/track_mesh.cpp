#include "content/tracks/track_mesh.hpp"

namespace content {

int MeshData::addVertex(const berm::Vec3& p, const berm::Vec3& n, const berm::Color& c) {
    vertices.push_back(p);
    normals.push_back(n);
    colours.push_back(c);
    return static_cast<int>(vertices.size()) - 1;
}

void MeshData::addTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshData::addQuad(int a, int b, int c, int d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void MeshData::addFace(const berm::Vec3& a, const berm::Vec3& b, const berm::Vec3& c,
                       const berm::Vec3& d, const berm::Color& colour) {
    berm::Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : berm::kUp;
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
    addFace(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), colour);     // top
    addFace(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), colour); // bottom
    addFace(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), colour);     // right
    addFace(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), colour); // left
    addFace(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), colour);     // front
    addFace(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), colour); // back
}

void MeshData::append(const MeshData& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    for (int i : other.indices)
        indices.push_back(base + i);
}

} // namespace content
