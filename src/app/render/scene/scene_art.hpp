#pragma once
// What the window keeps from frame to frame to draw the scene: the generated
// models, the riders' eased poses and the effects in flight.
#include "app/render/scene/art_cache.hpp"
#include "app/render/scene/rider_motion.hpp"
#include "app/render/scene/world_effects.hpp"

namespace app {

struct SceneArt {
    ArtCache art;
    RiderMotion motion;
    WorldEffects effects;
};

} // namespace app
