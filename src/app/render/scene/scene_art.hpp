#pragma once
// What the window keeps from frame to frame to draw the scene: the generated
// models and the riders' eased poses.
#include "app/render/scene/art_cache.hpp"
#include "app/render/scene/rider_motion.hpp"

namespace app {

struct SceneArt {
    ArtCache art;
    RiderMotion motion;
};

} // namespace app
