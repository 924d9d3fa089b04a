#pragma once
// Numbers drawn as seven-segment bars, for the bikes' number plates and the
// backs of the jerseys.
#include "app/render/mesh_data.hpp"

namespace app {

// Appends `number` (0 to 99; others are clamped) centred at `centre` on the
// plane spanned by `right` and `up` (unit vectors, as the reader sees them),
// `height` tall, raised `lift` off the plane towards the reader (the side
// `up` × `right` points to in the game's left-handed world).
void addNumber(MeshData& m, int number, const berm::Vec3& centre, const berm::Vec3& right,
               const berm::Vec3& up, float height, const berm::Vec3& colour, float lift = 0.002f);

} // namespace app
