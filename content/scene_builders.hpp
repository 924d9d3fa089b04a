/*
 * Declares one builder for each scene name in content.hpp; each takes the runtime in which its
 * scene's objects are to be created.
 */
#pragma once
// The scene builders, one file each (content/scene_*.cpp).
#include "platform/runtime/runtime.hpp"

namespace content {

void buildFirstScene(berm::Runtime& rt);
void buildSplashScene(berm::Runtime& rt);
void buildMenuScene(berm::Runtime& rt);
void buildModeScene(berm::Runtime& rt);
void buildLevelScene(berm::Runtime& rt);
void buildGarageScene(berm::Runtime& rt);
void buildBracketScene(berm::Runtime& rt);
void buildRaceScene(berm::Runtime& rt);
void buildStuntScene(berm::Runtime& rt);

} // namespace content
