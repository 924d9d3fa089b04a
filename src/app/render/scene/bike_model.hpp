#pragma once
// The bicycle's meshes, in the frame space of BikeGeometry: the frame (top,
// down and seat tubes, stays, head tube, seat post and saddle, chain), the
// front end that turns with the bars (fork, stem, bars, grips), the crank set
// that turns with the pedalling, a pedal, a wheel (tyre, rim, spokes or cast
// blades, hub) and the number plate.
#include "app/render/mesh_data.hpp"
#include "app/render/scene/bike_geometry.hpp"

namespace app {

MeshData bikeFrameMesh(const BikeGeometry& g, const content::BikeLook& look);
// Unturned; the drawing turns it about the steering axis through the front axle.
MeshData bikeFrontMesh(const BikeGeometry& g, const content::BikeLook& look);
// About the bottom bracket (origin), the right crank pointing down (-Y).
MeshData bikeCrankMesh(const BikeGeometry& g, const content::BikeLook& look);
// A flat pedal centred on the origin, its top at +0.011.
MeshData bikePedalMesh(const content::BikeLook& look);
// A wheel round the origin in the Y-Z plane, the axle along X; `simple`: the
// few-sided wheel for a bike far away, its spokes a disc.
MeshData bikeWheelMesh(float radius, const content::BikeLook& look, bool simple = false);
// The plate in front of the bars with the rider's number, unturned.
MeshData bikePlateMesh(const BikeGeometry& g, const content::RiderLook& rider);

} // namespace app
