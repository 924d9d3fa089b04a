#pragma once
// Reads the runtime's scene and makes the frame's draw list: renderers by
// their mesh names, bicycles with their riders, coins, checkpoints, time gates,
// the finish line and solid colliders, seen from the active camera.
#include "app/render/draw_list.hpp"
#include "app/render/scene/scene_art.hpp"
#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/runtime.hpp"

namespace app {

struct CollectOptions {
    float aspect = 16.0f / 9.0f;
    float drawDistance = 1000; // the far plane never reaches further than this
    bool blobShadows = false;  // no shadow map: a soft dark patch under each bike instead
};

// `art` keeps the models and the riders' poses between frames.
DrawList collectScene(berm::Runtime& runtime, const CollectOptions& options, SceneArt& art);

// The camera the window looks through: the main one, else the deepest active one.
berm::Camera* activeCamera(berm::Runtime& runtime);

} // namespace app
