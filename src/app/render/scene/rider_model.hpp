#pragma once
// The rider drawn from a pose: a full-face helmet with its design, a jersey
// with side panels and the number on the back, shorts, arms, gloves, legs and
// shoes, each limb a tapered tube between its joints.
#include <string>

#include "app/render/draw_list.hpp"
#include "app/render/scene/art_cache.hpp"
#include "app/render/scene/rider_pose.hpp"
#include "content/riders/looks.hpp"

namespace app {

// A key that names a look's colours and designs, for the art cache.
std::string riderLookKey(const content::RiderLook& look);

// The helmet in its own space: centre of the head at the origin, +Y up, +Z
// where the rider looks, +X to the rider's right.
MeshData helmetMesh(const content::RiderLook& look, const RiderBody& body = {});
// The jersey: the pelvis at the origin, +Y to the neck, +Z the chest's front.
MeshData torsoMesh(const content::RiderLook& look, const RiderBody& body = {});

// Adds the rider posed `pose` in the space `frame` places in the world;
// `simple` leaves out the small joints (a rider far away).
void addRider(DrawList& out, ArtCache& art, const berm::Mat4& frame, const RiderPose& pose,
              const content::RiderLook& look, bool simple = false, const RiderBody& body = {});

} // namespace app
