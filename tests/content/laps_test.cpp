// Races of several laps run their full distance: the player on autopilot
// rides every lap of the level, career stage or league race before the finish
// ends it, and no rider is counted a lap it did not ride.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/simulator/simulator.hpp"
#include "content/tracks/track_data.hpp"
#include "content/tracks/track_levels.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The bike kit tops out near 11 m/s on the flat; nobody laps faster than this.
constexpr double kTopSpeed = 12;

struct LapCase {
    const char* mode;
    int number; // level, cup or league, from 1
    int lapsOverride;
    int laps; // the laps every finisher rides
};

std::ostream& operator<<(std::ostream& os, const LapCase& c) {
    return os << c.mode << " " << c.number << " (" << c.laps << " laps)";
}

const content::LevelEntry* entryOf(const content::LevelTable& t, const LapCase& c) {
    const std::string mode = c.mode;
    const std::vector<content::LevelEntry>& list = mode == "championship" ? t.championship
                                                   : mode == "league"     ? t.league
                                                                          : t.racing;
    const auto i = static_cast<std::size_t>(c.number - 1);
    return i < list.size() ? &list[i] : nullptr;
}

class RaceOfSeveralLaps : public ::testing::TestWithParam<LapCase> {};

TEST_P(RaceOfSeveralLaps, EveryFinisherRidesEveryLapBeforeTheFinish) {
    const LapCase& c = GetParam();
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    const content::LevelEntry* entry = entryOf(*levels.table, c);
    ASSERT_NE(entry, nullptr);
    if (c.lapsOverride == 0) {
        EXPECT_EQ(entry->laps, c.laps) << "the level table's laps";
    }
    const content::TrackLoad track = content::loadTrackFile(content::trackFileOf(*entry));
    ASSERT_TRUE(track.ok()) << track.error.message();
    // A lap is a whole loop: the first starts a grid's length past the line.
    const double shortestLap = (track.track->length() - 40) / kTopSpeed;

    content::SimulateOptions o;
    o.mode = c.mode;
    o.level = o.cup = o.league = c.number;
    o.lapsOverride = c.lapsOverride;
    o.maxSeconds = 200.0 * c.laps;
    const content::SimulateResult r = content::simulate(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const Json& j = r.report;
    const std::string result = j.at("result");
    EXPECT_TRUE(result == "won" || result == "failed") << "ended by " << result;

    int finishers = 0;
    for (const Json& rider : j.at("riders")) {
        const std::string name = rider.at("name");
        const bool player = rider.at("player");
        if (!player && rider.at("finished_at").is_null())
            continue; // still racing when the race ended
        ++finishers;
        SCOPED_TRACE(name);
        ASSERT_FALSE(rider.at("finished_at").is_null()) << "the player finished";
        EXPECT_EQ(rider.at("laps").get<int>(), c.laps);
        ASSERT_EQ(rider.at("lap_times").size(), static_cast<std::size_t>(c.laps));
        for (const Json& t : rider.at("lap_times"))
            EXPECT_GT(t.get<double>(), shortestLap) << "a lap counted without riding it";

        // The lap events come one per lap, in order, and the finish only after the last.
        std::vector<double> lapAt;
        double finishAt = -1;
        for (const Json& e : j.at("events")) {
            if (!e.contains("rider") || e.at("rider") != name)
                continue;
            if (e.at("kind") == "lap") {
                EXPECT_EQ(e.at("lap").get<int>(), static_cast<int>(lapAt.size()) + 1);
                lapAt.push_back(e.at("t").get<double>());
            } else if (e.at("kind") == "finish") {
                finishAt = e.at("t").get<double>();
            }
        }
        ASSERT_EQ(lapAt.size(), static_cast<std::size_t>(c.laps));
        EXPECT_GE(finishAt, lapAt.back());
        if (player) {
            EXPECT_NEAR(finishAt, rider.at("finished_at").get<double>(), 1e-6);
        }
    }
    EXPECT_GE(finishers, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RaceOfSeveralLaps,
    ::testing::Values(LapCase{"curcuit", 1, 0, 1}, // one lap: the race it always was
                      LapCase{"curcuit", 3, 0, 2}, LapCase{"curcuit", 7, 0, 2},
                      LapCase{"curcuit", 9, 0, 2}, LapCase{"lapelimination", 3, 0, 2},
                      LapCase{"timeattack", 3, 0, 2}, LapCase{"championship", 3, 0, 2},
                      LapCase{"championship", 4, 0, 2}, LapCase{"league", 5, 0, 2},
                      LapCase{"league", 6, 0, 2},
                      // No built-in race has three laps; the oval sprint stretched to three.
                      LapCase{"curcuit", 1, 3, 3}));

} // namespace
