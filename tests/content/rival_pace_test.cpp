// The computer riders' pace over the racing levels (content/tracks/pace.md):
// they ride their own race, so with an idle player their race times are their
// pace. On the first level the fastest of them is at least 10% slower than the
// autopilot; on the tenth it is close, within 3%, but not ahead; and the
// levels between get harder along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/simulator/simulator.hpp"
#include "content/tracks/track_levels.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The race times (the first `laps` lap times added up) of the player or of
// the computer riders who rode them.
std::vector<double> raceTimes(const Json& report, bool player, int laps) {
    std::vector<double> out;
    for (const Json& r : report.at("riders")) {
        if (r.at("player").get<bool>() != player)
            continue;
        const Json& lapTimes = r.at("lap_times");
        if (static_cast<int>(lapTimes.size()) < laps)
            continue;
        double t = 0;
        for (int k = 0; k < laps; ++k)
            t += lapTimes[static_cast<std::size_t>(k)].get<double>();
        out.push_back(t);
    }
    return out;
}

Json race(int level, const std::string& player, double maxSeconds) {
    content::SimulateOptions o;
    o.level = level;
    o.player = player;
    o.maxSeconds = maxSeconds;
    const content::SimulateResult r = content::simulate(o);
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return r.report;
}

// The fastest rival's margin over the autopilot falls level by level, from
// about 16% on level 1 to about 1.5% on level 10, each within 2.5 points of
// that line; level 1's is at least 10%, level 10's between 0 and 3%.
double targetMargin(int level) {
    return 0.16 - (0.16 - 0.015) * (level - 1) / 9.0;
}

class RivalPace : public ::testing::TestWithParam<int> {};

TEST_P(RivalPace, TheFastestRivalIsAsFarBehindTheAutopilotAsTheLevelAsks) {
    const int level = GetParam();
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    const int laps = levels.table->racing[static_cast<std::size_t>(level - 1)].laps;
    const Json piloted = race(level, "autopilot", 600);
    const std::vector<double> pilot = raceTimes(piloted, true, laps);
    // An idle player never finishes: the race is watched until the rivals are home.
    const double home = piloted.at("sim_seconds").get<double>() * 1.4 + 10;
    const std::vector<double> rivals = raceTimes(race(level, "idle", home), false, laps);
    ASSERT_EQ(pilot.size(), 1u) << "the autopilot finished";
    ASSERT_EQ(rivals.size(), 3u) << "every rival finished";
    const double margin = *std::min_element(rivals.begin(), rivals.end()) / pilot[0] - 1;
    EXPECT_NEAR(margin, targetMargin(level), 0.025);
    if (level == 1) {
        EXPECT_GE(margin, 0.10) << "easy to win";
    }
    if (level == 10) {
        EXPECT_GE(margin, 0.0) << "close, not ahead";
        EXPECT_LE(margin, 0.03) << "close";
    }
}

INSTANTIATE_TEST_SUITE_P(RacingLevels, RivalPace, ::testing::Range(1, 11),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

} // namespace
