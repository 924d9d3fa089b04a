#pragma once
// One bicycle with its rider as the window draws it: the frame set between
// the two wheel centres, the front end turned with the bars, the wheels
// spinning, the cranks at their angle with the pedals level, the number
// plate, and the rider posed on it (or thrown off beside it).
#include "app/render/draw_list.hpp"
#include "app/render/scene/art_cache.hpp"
#include "app/render/scene/rider_pose.hpp"
#include "content/riders/looks.hpp"

namespace app {

struct BicycleView {
    berm::Mat4 body{1}; // the bike's root in the world
    // Wheel centres in the bike's own space.
    berm::Vec3 rearWheel{0, 0.3f, -0.525f};
    berm::Vec3 frontWheel{0, 0.3f, 0.525f};
    float wheelbase = 1.05f; // the frame's size, metres between the axles
    float wheelRadius = 0.3f;
    float rearSpin = 0, frontSpin = 0; // degrees
    content::BikeLook look;
    std::string lookKey; // names `look` for the art cache
    content::RiderLook rider;
    bool riding = true;   // a rider on the bike
    bool crashed = false; // the rider thrown off, lying beside it
    RiderPoseInput pose;  // crank, steer and the pose weights
    bool far = false;     // far from the camera: fewer parts, plainer wheels
};

// The bike's frame space in the world: the rear wheel centre at the origin,
// +Z towards the front wheel centre.
berm::Mat4 bicycleFrame(const BicycleView& view);
BikeGeometry geometryOf(const BicycleView& view);

void addBicycle(DrawList& out, ArtCache& art, const BicycleView& view);

} // namespace app
