#pragma once
// The game's built-in content: every scene of the flow, registered by name and build index.
#include "platform/runtime/runtime.hpp"

namespace content {

// Registers every scene of the game on `runtime`.
void registerScenes(berm::Runtime& runtime);

// Name of the scene the game starts with (build index 0).
const char* firstSceneName();

} // namespace content
