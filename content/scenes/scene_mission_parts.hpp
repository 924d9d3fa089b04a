#pragma once
// The pieces of the mission family's scenes, shared by content/scene_mission_*.cpp.
#include <string>
#include <vector>

#include "content/tracks/track_builder.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/gamenote.hpp"

class GameManager;
class TruckSwitchManager;
class findPosition;
class keyboardControls;

namespace content::mission {

// Levels per difficulty, and of the level controller.
inline constexpr int kLevels = 10;
// The course every mission level rides: the short oval, from its main grid.
inline constexpr const char* kTrackFile = "flat_oval";
inline constexpr const char* kStartGrid = "main";
// Rivals of a race; a challenge keeps one of them.
inline constexpr int kRivals = 3;

// "GameMode" as the mission family reads it.
enum Mode { Race = 0, SoloRun = 1, Challenge = 2 };

// The level's objectives, time and reward.
GAMENOTEHandle levelNotes(int mode);
int levelCash(int level);
// The picture of the HUD's place `place` (1 to 4): "1ST", "2ND"...
std::string placePictureName(int place);

// What the parts of a mission level wire to one another.
struct Level {
    int index = 0; // 0-based; "LevelNumber" - 1
    int mode = Race;
    berm::Transform* canvas = nullptr;
    BuiltTrack track;
    // The level's playable content, shown when the objective panel closes; its
    // first child carries the race tracker.
    berm::GameObject* container = nullptr;
    berm::GameObject* mainCamera = nullptr;
    berm::GameObject* startRig = nullptr;
    // The finish checkpoint (races) or the finish zone (solo run), opened by the
    // last checkpoint of the chain.
    berm::GameObject* finish = nullptr;
    TruckSwitchManager* bikes = nullptr;
    keyboardControls* keys = nullptr;
    findPosition* tracker = nullptr;
    // The gameplay HUD and the place picture on it.
    berm::GameObject* hud = nullptr;
    berm::GameObject* placeImage = nullptr;
    std::vector<berm::GameObject*> rivals;
};

void buildRiders(berm::Runtime& rt, Level& l);
void buildCourse(berm::Runtime& rt, Level& l);
void buildScreens(berm::Runtime& rt, Level& l);

} // namespace content::mission
