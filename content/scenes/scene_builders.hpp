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
void buildMissionSelectionScene(berm::Runtime& rt);
void buildMissionLevelScene(berm::Runtime& rt);

// "level" values from which the mode screen opens the championship and the league.
inline constexpr int kChampionshipOpensAt = 1;
inline constexpr int kLeagueOpensAt = 2;

// The scenes of the mission family (content/scene_mission_*.cpp).
namespace scenes {
inline constexpr const char* kMissions = "MissionSelection";
inline constexpr const char* kMissionLevel = "MissionLevel";
inline constexpr int kMissionsIndex = 9;
inline constexpr int kMissionLevelIndex = 10;
} // namespace scenes

} // namespace content
