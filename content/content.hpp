#pragma once
// The game's built-in content: every scene of the flow, registered by name and
// build index, and the host's start-up (SDK stand-ins, physics, first scene).
#include <memory>

#include "platform/runtime/runtime.hpp"
#include "platform/sdk/config.hpp"

namespace berm::sdk {
class SdkEnvironment;
}

namespace content {

// Scene names and build indices (content/scenes/scenes.md has the table).
namespace scenes {
inline constexpr const char* kFirst = "Boot";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kMenu = "startMenu";
inline constexpr const char* kModes = "ModeSelection";
inline constexpr const char* kLevels = "LevelSelection";
inline constexpr const char* kGarage = "Garage";
inline constexpr const char* kBracket = "ChampionshipBracket";
inline constexpr const char* kRace = "Race";
inline constexpr const char* kStunt = "StuntRace";

inline constexpr int kFirstIndex = 0;
inline constexpr int kSplashIndex = 1;
inline constexpr int kMenuIndex = 2;
inline constexpr int kModesIndex = 3;
inline constexpr int kLevelsIndex = 4;
inline constexpr int kGarageIndex = 5;
inline constexpr int kBracketIndex = 6;
inline constexpr int kRaceIndex = 7;
inline constexpr int kStuntIndex = 8;
} // namespace scenes

// Registers every scene of the game on `runtime`.
void registerScenes(berm::Runtime& runtime);

// Name of the scene the game starts with (build index 0).
const char* firstSceneName();

// The SDK stand-ins' settings for a run nobody watches (headless play): no
// consent choice is needed and every full-screen ad is skipped after a second.
berm::sdk::SdkOptions unattendedOptions();

// Readies a fresh runtime for the game without loading a scene: installs the
// SDK stand-ins (returned; keep it alive while the runtime runs and destroy it
// before the runtime), the physics world and the scenes. A host that opens a
// scene of its own choosing calls this, then loadSceneNow.
std::unique_ptr<berm::sdk::SdkEnvironment> prepareGame(berm::Runtime& runtime,
                                                       berm::sdk::SdkOptions options = {});

// Starts the game on a fresh runtime: installs the SDK stand-ins (returned;
// keep it alive as long as the runtime runs, and destroy it before the
// runtime) and the physics world, registers the scenes and loads the first
// one. Returns null, with an error logged, when the first scene cannot load.
std::unique_ptr<berm::sdk::SdkEnvironment> startGame(berm::Runtime& runtime,
                                                     berm::sdk::SdkOptions options = {});

} // namespace content
