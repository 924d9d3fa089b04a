#pragma once
// The start and finish gantry over the lap line: two towers, a beam in black
// and white checks, a banner under it and a row of start lights.
#include "app/render/mesh_data.hpp"

namespace app {

// The gantry in its own space: the middle of the road's surface at the
// origin, `half` metres from the middle to each tower's inner side, +Z along
// the road. Without the lights.
MeshData gantryMesh(float half);
// The start lights on the beam's front and back, to be drawn glowing.
MeshData gantryLightsMesh(float half);

} // namespace app
