/*
 * Turns the content side's track meshes into draw items for the renderer. For each enabled,
 * non-empty TrackMesh on an object, one opaque item and one mesh source are queued under a shared
 * key. The vertex data is not converted at that point: the source carries a callback that copies
 * the vertices, fills in missing attributes and maps finishes to materials when it is invoked.
 */
#include "app/render/track_meshes.hpp"

#include <cstdint>
#include <string>

#include "content/tracks/track_mesh.hpp"

namespace app {

namespace {

Material materialOf(content::Finish f) {
    switch (f) {
    case content::Finish::Asphalt:
        return Material::Asphalt;
    case content::Finish::Dirt:
        return Material::Dirt;
    case content::Finish::Grass:
        return Material::Grass;
    case content::Finish::Wood:
        return Material::Wood;
    case content::Finish::Concrete:
        return Material::Concrete;
    case content::Finish::Paint:
        return Material::Paint;
    case content::Finish::Checker:
        return Material::Checker;
    case content::Finish::Crowd:
        return Material::Crowd;
    case content::Finish::Leaves:
        return Material::Leaves;
    case content::Finish::Bark:
        return Material::Bark;
    case content::Finish::Banner:
        return Material::Banner;
    case content::Finish::Plain:
        break;
    }
    return Material::Plain;
}

// Vertices decide the count; a shorter attribute array is filled up with defaults (normal up,
// white, zero uv, Plain), so each output vertex is complete.
MeshData convert(const content::MeshData& in) {
    MeshData out;
    const std::size_t n = in.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        berm::Vec3 normal = i < in.normals.size() ? in.normals[i] : berm::Vec3(0, 1, 0);
        berm::Color c = i < in.colours.size() ? in.colours[i] : berm::Color::white();
        const berm::Vec2 uv = i < in.uvs.size() ? in.uvs[i] : berm::Vec2(0);
        const Material m = i < in.finishes.size() ? materialOf(in.finishes[i]) : Material::Plain;
        out.addVertex(in.vertices[i], normal, berm::Vec3(c.r, c.g, c.b), uv, m);
    }
    // Writing the test as i + 2 avoids unsigned wrap on an empty list and ignores a trailing
    // partial triangle: 8 indices give triangles at 0 and 3, then 6 + 2 stops the loop.
    for (std::size_t i = 0; i + 2 < in.indices.size(); i += 3) {
        int a = in.indices[i], b = in.indices[i + 1], c = in.indices[i + 2];
        auto inside = [n](int k) { return k >= 0 && static_cast<std::size_t>(k) < n; };
        if (!inside(a) || !inside(b) || !inside(c))
            continue; // a bad index drops its triangle only
        out.indices.insert(out.indices.end(),
                           {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                            static_cast<std::uint32_t>(c)});
    }
    return out;
}

} // namespace

bool addTrackMeshes(DrawList& out, const berm::GameObject& object) {
    bool any = false;
    for (auto* tm : object.getComponents<content::TrackMesh>()) {
        if (!tm->isActiveAndEnabled() || tm->mesh.indices.empty())
            continue;
        CustomMeshSource src;
        src.key = "track:" + std::to_string(reinterpret_cast<std::uintptr_t>(tm));
        // The revision follows the two counts only: 4 vertices and 6 indices give 4000018.
        src.revision = tm->mesh.vertices.size() * 1000003u + tm->mesh.indices.size();
        // The callback keeps the raw component pointer, so the component must still exist when
        // build is called.
        src.build = [tm] { return convert(tm->mesh); };
        DrawItem item{Shape::Custom, object.transform().localToWorld(), berm::Color::white(),
                      src.key};
        // Flat ground has nothing under it to shade.
        item.shadow = object.tag() != "ground";
        item.backdrop = object.tag() == "track";
        out.opaque.push_back(item);
        out.meshes.push_back(std::move(src));
        any = true;
    }
    return any;
}

} // namespace app
