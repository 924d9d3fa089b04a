#pragma once
// The level table (content/tracks/levels.json): which track, start grid and
// furniture groups each racing level, stunt level, championship cup and league
// race uses, with laps, time-attack limits and the computer riders' pace.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/tracks/track_data.hpp"

namespace content {

struct LevelEntry {
    std::string name;
    std::string track; // file stem under tracksDirectory(), e.g. "flat_oval"
    std::string start; // start grid id
    std::vector<std::string> groups;
    int laps = 1;
    float timeLimit = 0; // racing levels: the time-attack limit in seconds
    int opponents = 3;   // computer riders
    float fee = 0;       // cups and leagues: the entry fee in coins
    // The computer riders' pace here: each rides with this share of its own
    // legs power (speed goes about as its cube root).
    float rivalPower = 1;
};

// How many entries each list of the table has: the game's menus show these.
inline constexpr int kRacingLevelCount = 10;
inline constexpr int kStuntLevelCount = 10;
inline constexpr int kCupCount = 4;
inline constexpr int kLeagueCount = 6;

struct LevelTable {
    std::vector<LevelEntry> racing;       // kRacingLevelCount, by level index
    std::vector<LevelEntry> stunt;        // kStuntLevelCount, by level index
    std::vector<LevelEntry> championship; // kCupCount, by cup number
    std::vector<LevelEntry> league;       // kLeagueCount, by league number
};

struct LevelTableLoad {
    std::optional<LevelTable> table;
    TrackError error;
    bool ok() const { return table.has_value(); }
};

// Reads the table and checks it against the track files in `tracksDir`: every
// track exists and loads, every start id and group is in its track.
LevelTableLoad loadLevelTable(const std::filesystem::path& file,
                              const std::filesystem::path& tracksDir);
// The built-in table, tracksDirectory() / "levels.json".
LevelTableLoad loadBuiltInLevels();

// The track file of an entry.
std::filesystem::path trackFileOf(const LevelEntry& entry,
                                  const std::filesystem::path& tracksDir = tracksDirectory());

} // namespace content
