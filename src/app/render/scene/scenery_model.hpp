#pragma once
// The scenery's models: broad-leaved trees and conifers, fence panels, rows
// of tyre stacks, advertising boards and grandstands with their crowd. Each
// is built in its own space (its foot at the origin, its front along +Z, its
// run along X) and the whole of a track's scenery is merged into one mesh.
#include <vector>

#include "app/render/mesh_data.hpp"
#include "content/tracks/track_scenery.hpp"

namespace app {

MeshData sceneryPieceMesh(const content::SceneryItem& item);
// Every piece where it stands, in world space.
MeshData sceneryMesh(const std::vector<content::SceneryItem>& items);

} // namespace app
