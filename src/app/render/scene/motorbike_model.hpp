#pragma once
// The motorbike: its own model, not a bicycle's. A body with tank, seat,
// fairing, engine, exhaust and tail light; wheels with fat tyres, cast
// spokes and brake discs; forks and bars that turn; and its rider sitting
// on it, feet on the pegs and hands on the bars.
#include "app/render/draw_list.hpp"
#include "app/render/scene/art_cache.hpp"
#include "app/render/scene/rider_pose.hpp"

namespace app {

// In the body's space: +Z forward, the middle of the seat about 0.4 m up.
MeshData motorbikeBodyMesh();
// A wheel round the origin, the axle along X.
MeshData motorbikeWheelMesh(float radius);
// The fork and bars, turning about the origin (the head's top).
MeshData motorbikeBarsMesh();
// The rider sitting on the body: joints in the body's space.
RiderPose motorbikeRiderPose(float steer);

struct MotorbikeView {
    berm::Mat4 body{1};  // the visible body, leaning into the turns
    berm::Mat4 front{1}; // the front wheel, spun and steered
    berm::Mat4 rear{1};  // the rear wheel, spun
    berm::Mat4 bars{1};  // the handlebar, turned
    float steer = 0;     // degrees
    float wheelRadius = 0.32f;
    bool riding = true;
};

void addMotorbike(DrawList& out, ArtCache& art, const MotorbikeView& view);

} // namespace app
