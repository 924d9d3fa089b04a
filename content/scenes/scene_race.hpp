#pragma once
// The pieces of the race scenes (racing levels, championship stages, league
// races and stunt levels), shared by content/scene_race*.cpp.
#include <optional>
#include <string>
#include <vector>

#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_levels.hpp"
#include "platform/runtime/runtime.hpp"

class VKT_GameManager;
class VKT_TruckSwitchManager;
class SCPSManager;
class VKT_NotificatinManager;
class VKT_TimeManager;
class VKT_LevelManager;
class keyboardControls;
class pedalControls;
namespace berm {
class RiderInputHub;
}

namespace content::race {

enum class Kind { Racing, Championship, League, Stunt };

// Which level the scene is built for, from the mode flags and the running level.
struct Choice {
    Kind kind = Kind::Racing;
    int index = 0; // level, cup or league number
    LevelEntry entry;
};

// The objects the parts wire to one another.
struct Scene {
    Choice choice;
    berm::Transform* canvas = nullptr;
    BuiltTrack track;
    VKT_GameManager* game = nullptr;
    VKT_TruckSwitchManager* bikes = nullptr;
    SCPSManager* standings = nullptr;
    VKT_NotificatinManager* board = nullptr;
    VKT_TimeManager* clock = nullptr;
    VKT_LevelManager* rules = nullptr;
    berm::RiderInputHub* hub = nullptr;
    keyboardControls* keys = nullptr;
    berm::GameObject* playerHolder = nullptr;
    berm::GameObject* playerControls = nullptr;
    berm::GameObject* resetButton = nullptr;
    berm::GameObject* chosenBike = nullptr;
    pedalControls* chosenPedals = nullptr;
    std::vector<berm::GameObject*> opponents; // by opponent number - 1
};

// The level of the running mode, or empty with a log line naming the reason.
std::optional<Choice> choose(berm::Runtime& rt, bool stuntScene);
// The scene shown instead of a race when the level cannot be built.
void buildRefused(berm::Runtime& rt, const std::string& reason);

void buildPlayerBikes(berm::Runtime& rt, Scene& s);
void buildOpponents(berm::Runtime& rt, Scene& s);
void buildStandings(berm::Runtime& rt, Scene& s);
void buildController(berm::Runtime& rt, Scene& s);
// The results board of racing and league races, the stunt level's result with
// its reward, and the championship result (content/scenes/scene_race_results.cpp);
// called by buildController.
void buildResults(berm::Runtime& rt, Scene& s);
void buildChampionshipResult(berm::Runtime& rt, Scene& s);
void buildStartRig(berm::Runtime& rt, Scene& s);
void buildCareer(berm::Runtime& rt, Scene& s);
void wireTrack(berm::Runtime& rt, Scene& s);

} // namespace content::race
