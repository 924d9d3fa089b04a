#pragma once
// The headless race simulator behind `berm simulate`: starts the game on the
// simulated clock, makes the menu choices a player would (mode, level or cup
// or league, race type, bike), loads the race the menus load, presses the
// start button, rides the player's bike (or leaves it standing) and watches
// the race components frame by frame until the race controller ends the race
// or the time limit passes. The report is one JSON object; the same options
// give the same report, apart from its "wall_seconds".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

struct SimulateOptions {
    // curcuit, elimination, timeattack, lapelimination, championship, league or stunt.
    std::string mode = "curcuit";
    int level = 1;  // racing and stunt levels, from 1
    int cup = 1;    // championship cups, from 1
    int league = 1; // league races, from 1
    int stage = 1;  // championship stage: 1 playoff, 2 semi-final, 3 final
    // The garage's bike: its number from 1 or its name; empty: the first bike.
    std::string bike;
    std::uint64_t seed = 1;
    std::string player = "autopilot"; // autopilot or idle
    double maxSeconds = 900;          // race time allowed, from the race scene's load
    // Save file to use and update; empty: a new temporary (in-memory) save.
    std::string save;
    bool log = false; // add the engine log to the report

    // For the benches: when positive, the race's laps once the rules set theirs.
    int lapsOverride = 0;
};

struct SimulateResult {
    // 0: the race ran (whatever its result); 2: the options are wrong; 3: the
    // race cannot start. `error` says why when not 0.
    int exitCode = 0;
    std::string error;
    nlohmann::ordered_json report; // set when exitCode is 0
    // Every problem with the save (--save), each once: moved aside, read-only,
    // in use, a write that failed. Also in the report's "save_errors".
    std::vector<std::string> saveErrors;
};

// The modes `--mode` takes, in menu order.
const std::vector<std::string>& simulateModes();

// The problem with the options before anything runs (unknown mode or player,
// a number outside the game's range: levels 1 to 10, cups 1 to 4, leagues 1
// to 6, stages 1 to 3), or empty.
std::optional<std::string> checkSimulateOptions(const SimulateOptions& options);

// Runs one race.
SimulateResult simulate(const SimulateOptions& options);

// The report as text for a person: the result line, the riders, the events
// and the changed preferences (and the log when the report has one).
std::string describeSimulation(const nlohmann::ordered_json& report);

} // namespace content
