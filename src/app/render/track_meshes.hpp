#pragma once
// The track's own render meshes (road, ground, ramps, props, strips).
#include "app/render/draw_list.hpp"
#include "platform/runtime/object.hpp"

namespace app {

// Adds the object's track meshes to `out`; false when it has none.
bool addTrackMeshes(DrawList& out, const berm::GameObject& object);

} // namespace app
