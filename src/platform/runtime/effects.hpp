#pragma once
// Visual effects and views: animation players, particles, lights, renderers, cameras.
#include "platform/runtime/effects_animation.hpp"
#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/effects_particles.hpp"
#include "platform/runtime/effects_render.hpp"
