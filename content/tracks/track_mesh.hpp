#pragma once
// What the window draws for a piece of track: triangles with per-vertex
// normals and colours, in the object's own space. Kept on a `TrackMesh`
// component of the object (the road, each ramp, obstacle, strip and prop).
#include <cstdint>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace content {

// What a surface is made of; the window paints each finish but Plain with a
// texture of its own over the vertex colour.
enum class Finish : std::uint8_t {
    Plain,
    Asphalt,
    Dirt,
    Grass,
    Wood,
    Concrete,
    Paint,   // painted kerbs, walls and lines
    Checker, // the start and finish line
    Crowd,
    Leaves,
    Bark,
    Banner,
};

struct MeshData {
    std::vector<berm::Vec3> vertices;
    std::vector<berm::Vec3> normals;
    std::vector<berm::Color> colours;
    std::vector<berm::Vec2> uvs;  // texture repeats, one per vertex
    std::vector<Finish> finishes; // one per vertex
    std::vector<int> indices;     // three per triangle, counter-clockwise seen from outside

    // Vertices added from here on without texture coordinates of their own
    // are of `finish`, textured `metresPerRepeat` metres to a repeat along
    // the plane their normal faces most (the ground's, a wall's).
    void setFinish(Finish finish, float metresPerRepeat = 1);
    int addVertex(const berm::Vec3& p, const berm::Vec3& n, const berm::Color& c);
    int addVertex(const berm::Vec3& p, const berm::Vec3& n, const berm::Color& c,
                  const berm::Vec2& uv, Finish finish);
    void addTriangle(int a, int b, int c);
    // Two triangles a-b-c, a-c-d.
    void addQuad(int a, int b, int c, int d);
    // A flat quad with its own vertices, corners in counter-clockwise order seen
    // from the side the normal points to.
    void addFace(const berm::Vec3& a, const berm::Vec3& b, const berm::Vec3& c, const berm::Vec3& d,
                 const berm::Color& colour);
    // An axis-aligned box centred at `centre`.
    void addBox(const berm::Vec3& centre, const berm::Vec3& size, const berm::Color& colour);
    void append(const MeshData& other);
    std::size_t triangleCount() const { return indices.size() / 3; }

private:
    Finish finish_ = Finish::Plain;
    float metresPerRepeat_ = 1;
};

class TrackMesh : public berm::Behaviour {
public:
    MeshData mesh;
};

} // namespace content

template <> struct berm::RefTypeName<content::TrackMesh> {
    static const char* name() { return "TrackMesh"; }
};
