// The headless race simulator: every mode runs to a result through the real
// menus and race scenes, the same options give the same report, and wrong
// options or levels the game does not have are refused with their exit codes.
#include "app/simulator/simulator.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

using content::SimulateOptions;
using Json = nlohmann::ordered_json;

// Puts the same number into level, cup and league, so a caller need not care which of them the
// mode reads. The settings not named here keep their defaults.
SimulateOptions options(const std::string& mode, int number = 1,
                        const std::string& player = "autopilot") {
    SimulateOptions o;
    o.mode = mode;
    o.level = o.cup = o.league = number;
    o.player = player;
    return o;
}

// A report without an events list makes at() throw, which fails the test instead of passing for a
// missing event.
bool hasEvent(const Json& report, const std::string& kind) {
    for (const auto& e : report.at("events"))
        if (e.at("kind") == kind)
            return true;
    return false;
}

// Drops the one value expected to differ between two equal runs, the real time taken. The report
// is taken by value, so the caller's copy keeps it. The ordered JSON is dumped with its keys in
// the order they were added, so a change of order counts as a difference too.
std::string withoutWall(Json report) {
    report.erase("wall_seconds");
    return report.dump();
}

// One race to run and the outcomes that are acceptable for it. Several are listed where the test
// asks only for a proper ending and not for a win.
struct ModeCase {
    const char* mode;
    int number;
    const char* player;
    double maxSeconds;
    std::set<std::string> results; // what the race may end with
};

class SimulatorModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SimulatorModes, RaceEndsWithAResult) {
    const ModeCase& c = GetParam();
    SimulateOptions o = options(c.mode, c.number, c.player);
    o.maxSeconds = c.maxSeconds;
    const content::SimulateResult r = content::simulate(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const Json& j = r.report;
    const std::string result = j.at("result");
    EXPECT_TRUE(c.results.count(result)) << c.mode << " " << c.number << " ended " << result;
    EXPECT_EQ(j.at("mode"), c.mode);
    EXPECT_FALSE(j.at("riders").empty());
    int players = 0;
    for (const auto& rider : j.at("riders"))
        players += rider.at("player").get<bool>() ? 1 : 0;
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(hasEvent(j, "go"));
    EXPECT_TRUE(hasEvent(j, "race_end"));
    // The allowance is a little more than one frame, 1/60 or about 0.0167 of a second, so the race
    // may run one step past its limit.
    EXPECT_LE(j.at("sim_seconds").get<double>(), c.maxSeconds + 0.02);
    // Time and frames have to agree at 60 frames a second: 30 seconds are 1800 frames. Rounding is
    // needed because a product such as 1799.9999 would be cut down to 1799 by the cast alone.
    EXPECT_EQ(j.at("frames").get<long>(),
              static_cast<long>(std::lround(j.at("sim_seconds").get<double>() * 60)));
    if (result == "won") {
        EXPECT_TRUE(hasEvent(j, "finish"));
        // Stunt runs are left out of the finish time and lap checks. In the other modes a winning
        // player needs a finish time, at least one lap, and exactly one lap time for each lap
        // counted.
        for (const auto& rider : j.at("riders"))
            if (rider.at("player").get<bool>() && std::string(c.mode) != "stunt") {
                EXPECT_FALSE(rider.at("finished_at").is_null());
                EXPECT_GE(rider.at("laps").get<int>(), 1);
                EXPECT_EQ(rider.at("lap_times").size(), rider.at("laps").get<std::size_t>());
            }
    }
}

// The idle cases pin down the two ways a race ends without riding: in curcuit the 30 second limit
// cuts it off as unfinished, while in timeattack the race's own clock has to end it before the 900
// seconds are up.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, SimulatorModes,
    ::testing::Values(ModeCase{"curcuit", 1, "autopilot", 900, {"won"}},
                      ModeCase{"curcuit", 1, "idle", 30, {"unfinished"}},
                      ModeCase{"timeattack", 1, "idle", 900, {"time_up"}},
                      ModeCase{"timeattack", 1, "autopilot", 900, {"won", "failed"}},
                      ModeCase{"elimination", 5, "autopilot", 900, {"won", "failed", "knockout"}},
                      ModeCase{
                          "lapelimination", 9, "autopilot", 900, {"won", "failed", "knockout"}},
                      ModeCase{"championship", 1, "autopilot", 900, {"won", "failed"}},
                      ModeCase{"league", 1, "autopilot", 900, {"won", "failed"}},
                      ModeCase{"stunt", 1, "autopilot", 900, {"won", "failed"}}),
    [](const auto& info) {
        // Test names must be unique and made of letters, digits and underscores. The player is
        // part of the name because mode and number alone would clash: curcuit1autopilot and
        // curcuit1idle.
        return std::string(info.param.mode) + std::to_string(info.param.number) + info.param.player;
    });

// The autopilot rides every built-in level, cup and league race to its finish.
TEST(Simulator, AutopilotFinishesEveryBuiltInRace) {
    struct Entry {
        const char* mode;
        int count;
    };
    // Thirty races in all: 10 + 10 + 4 + 6. A race that gives an error stops the test at once,
    // while one that merely ends badly is noted and the rest still run.
    for (const Entry& e :
         {Entry{"curcuit", 10}, Entry{"stunt", 10}, Entry{"championship", 4}, Entry{"league", 6}}) {
        for (int n = 1; n <= e.count; ++n) {
            const auto r = content::simulate(options(e.mode, n));
            ASSERT_EQ(r.exitCode, 0) << e.mode << " " << n << ": " << r.error;
            const Json& j = r.report;
            // Starts as false, so a report in which no rider is the player fails as well.
            bool finished = false;
            for (const auto& rider : j.at("riders"))
                if (rider.at("player").get<bool>())
                    finished = !rider.at("finished_at").is_null();
            EXPECT_TRUE(finished) << e.mode << " " << n << " '"
                                  << j.at("level_name").get<std::string>() << "' ended "
                                  << j.at("result").get<std::string>() << " after "
                                  << j.at("sim_seconds").get<double>() << " s";
            // Losing is accepted here, since the point is that the player gets to the finish, not
            // the place taken.
            EXPECT_TRUE(j.at("result") == "won" || j.at("result") == "failed")
                << e.mode << " " << n << ": " << j.at("result");
        }
    }
}

// In every race type the autopilot gets round every racing level: the race
// ends by its rules (a win, a loss, a knock-out, the clock) and never by
// running out of simulated time.
TEST(Simulator, AutopilotEndsEveryRaceTypeOnEveryLevel) {
    // Four modes over ten levels, 40 races, each under the default time limit and with the
    // autopilot that options() picks.
    for (const char* mode : {"curcuit", "elimination", "timeattack", "lapelimination"}) {
        for (int n = 1; n <= 10; ++n) {
            const auto r = content::simulate(options(mode, n));
            ASSERT_EQ(r.exitCode, 0) << mode << " " << n << ": " << r.error;
            const Json& j = r.report;
            const std::string result = j.at("result");
            EXPECT_NE(result, "unfinished")
                << mode << " " << n << " '" << j.at("level_name").get<std::string>() << "'";
            // A finish time is asked for only after a win; a player who was knocked out or ran out
            // of time need not have one.
            if (result != "won")
                continue;
            for (const auto& rider : j.at("riders")) {
                if (rider.at("player").get<bool>()) {
                    EXPECT_FALSE(rider.at("finished_at").is_null()) << mode << " " << n;
                }
            }
        }
    }
}

TEST(Simulator, SameOptionsGiveTheSameReport) {
    SimulateOptions o = options("elimination", 1);
    o.seed = 7;
    // With the log switched on, its lines are part of the compared reports, so a difference in the
    // course of the race shows even if the results agree.
    o.log = true;
    const auto a = content::simulate(o);
    const auto b = content::simulate(o);
    ASSERT_EQ(a.exitCode, 0) << a.error;
    ASSERT_EQ(b.exitCode, 0) << b.error;
    EXPECT_EQ(withoutWall(a.report), withoutWall(b.report));
    // An empty log on both sides would also compare equal, so the log has to hold something for
    // the comparison above to mean much.
    EXPECT_FALSE(a.report.at("log").empty());
    EXPECT_EQ(a.report.at("seed"), 7);
}

TEST(Simulator, LapsAndEventsOfAWonRace) {
    const auto r = content::simulate(options("curcuit", 1));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const Json& j = r.report;
    ASSERT_EQ(j.at("result"), "won");
    // The events come in time order, the countdown's go first.
    double last = -1e9;
    for (const auto& e : j.at("events")) {
        // Equal times are allowed, since several events may fall in the same frame. The very low
        // start value lets the first event pass whatever its time is.
        EXPECT_GE(e.at("t").get<double>(), last);
        last = e.at("t").get<double>();
    }
    EXPECT_EQ(j.at("events").front().at("kind"), "go");
    EXPECT_EQ(j.at("events").back().at("kind"), "race_end");
    EXPECT_EQ(j.at("riders").front().at("player"), true) << "the winner is first";
    EXPECT_EQ(j.at("riders").front().at("place"), 1);
    // The menus' keys and the race's rewards are in the changed preferences.
    const Json& prefs = j.at("prefs");
    EXPECT_EQ(prefs.at("GameMode"), 0);
    EXPECT_EQ(prefs.at("champ"), 0);
    // The reward of the win: the next level is opened. The save test below relies on the same key.
    EXPECT_EQ(prefs.at("levelTwo"), 1);
}

TEST(Simulator, ASaveCarriesTheCareerFromRaceToRace) {
    // A folder of this run's own: two builds' tests may run at once.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "berm_simulator_XXXXXX").string();
    // mkdtemp makes the folder and writes its real name over the X's in the string itself, so the
    // path may be taken from pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string save = (dir / "career.db").string();
    SimulateOptions o = options("curcuit", 1);
    o.save = save;
    const auto first = content::simulate(o);
    ASSERT_EQ(first.exitCode, 0) << first.error;
    ASSERT_EQ(first.report.at("result"), "won");
    EXPECT_EQ(first.report.at("prefs").at("levelTwo"), 1);
    // The second race starts from the first one's save: level 2 was already open.
    const auto second = content::simulate(o);
    ASSERT_EQ(second.exitCode, 0) << second.error;
    // The report lists only preferences that the race changed. The key was already set by the
    // saved first win, so its absence shows that the save was read.
    EXPECT_FALSE(second.report.at("prefs").contains("levelTwo"));
    // A fresh save remembers nothing.
    o.save.clear();
    // With no save path the same race changes the key again, which shows that the result above
    // came from the file and not from something left in memory.
    const auto fresh = content::simulate(o);
    EXPECT_TRUE(fresh.report.at("prefs").contains("levelTwo"));
    std::filesystem::remove_all(dir);
}

// Options that must be turned down, the exit code to expect, and a piece of text that the error
// has to contain. The text names the command line flag, so the message tells the user what to
// correct.
struct Refusal {
    SimulateOptions options;
    int exitCode;
    const char* says;
};

TEST(Simulator, WrongOptionsAndMissingLevelsAreRefused) {
    // Starts from the default options and applies one change, so each case is refused for that
    // change alone. The mode is set along with cup or league where that number matters only in its
    // own mode.
    auto with = [](auto change) {
        SimulateOptions o;
        change(o);
        return o;
    };
    const std::vector<Refusal> cases = {
        {with([](SimulateOptions& o) { o.mode = "drag"; }), 2, "--mode 'drag'"},
        {with([](SimulateOptions& o) { o.player = "robot"; }), 2, "--player 'robot'"},
        {with([](SimulateOptions& o) { o.stage = 4; }), 2, "--stage 4"},
        {with([](SimulateOptions& o) { o.bike = "9"; }), 2, "--bike '9'"},
        {with([](SimulateOptions& o) { o.bike = "Unicycle"; }), 2, "--bike 'Unicycle'"},
        {with([](SimulateOptions& o) { o.maxSeconds = 0; }), 2, "--max-seconds"},
        // A number outside the game's range is a bad argument; 3 is for a
        // race that cannot start.
        {with([](SimulateOptions& o) { o.level = 11; }), 2, "--level 11"},
        {with([](SimulateOptions& o) { o.level = 0; }), 2, "--level 0"},
        {with([](SimulateOptions& o) { o.level = 999; }), 2, "--level 999"},
        {with([](SimulateOptions& o) {
             o.mode = "championship";
             o.cup = 5;
         }),
         2, "--cup 5"},
        {with([](SimulateOptions& o) {
             o.mode = "championship";
             o.cup = 99;
         }),
         2, "--cup 99"},
        {with([](SimulateOptions& o) {
             o.mode = "league";
             o.league = 7;
         }),
         2, "--league 7"},
        {with([](SimulateOptions& o) {
             o.mode = "stunt";
             o.level = 12;
         }),
         2, "--level 12"},
    };
    // The loop uses EXPECT only, so one wrong refusal does not hide the cases after it.
    for (const Refusal& c : cases) {
        const auto r = content::simulate(c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

TEST(Simulator, TextReportNamesTheResultAndRiders) {
    SimulateOptions o = options("curcuit", 1, "idle");
    // An idle player cannot win in ten seconds, so the result in the text is sure to be
    // unfinished.
    o.maxSeconds = 10;
    const auto r = content::simulate(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const std::string text = content::describeSimulation(r.report);
    EXPECT_NE(text.find("curcuit level 1 'Oval Sprint'"), std::string::npos) << text;
    EXPECT_NE(text.find(": unfinished"), std::string::npos) << text;
    EXPECT_NE(text.find("(you)"), std::string::npos) << text;
    EXPECT_NE(text.find("race_end result=unfinished"), std::string::npos) << text;
}

// ---- the command line (once `berm` dispatches "simulate") ----

struct CommandRun {
    int code = -1;
    std::string output;
};

// Runs the real program through the shell and waits for it to end. The program's path is quoted,
// but args goes in as it stands, so a caller can pass several options or a quoted empty one. Error
// output is joined to normal output, because the usage text and messages are looked for in one
// string.
CommandRun berm(const std::string& args) {
    CommandRun r;
    const std::string command = std::string("'") + BERM_EXE + "' simulate " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    // Reads to the end before closing: a program with more output than the pipe holds would
    // otherwise be stuck or cut short.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        r.output.append(buffer, n);
    const int status = pclose(pipe);
    // The status from pclose is in the form wait uses, so the exit code has to be taken out of it,
    // and only if the program ended normally rather than by a signal.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SimulateCommand, ExitCodesAndJson) {
    // An option that does not exist serves two ends: it shows whether the command is there at all,
    // and if it is, the answer must be exit code 2 with the usage text.
    const CommandRun probe = berm("--bogus");
    if (probe.output.find("unknown command 'simulate'") != std::string::npos)
        GTEST_SKIP() << "berm does not dispatch 'simulate' yet";
    EXPECT_EQ(probe.code, 2);
    EXPECT_NE(probe.output.find("usage: berm simulate"), std::string::npos) << probe.output;

    const CommandRun badMode = berm("--mode drag");
    EXPECT_EQ(badMode.code, 2);
    EXPECT_NE(badMode.output.find("usage: berm simulate"), std::string::npos);
    // Naming a save and asking for a fresh start contradict each other, so the pair is refused.
    EXPECT_EQ(berm("--save a.db --fresh").code, 2);

    const CommandRun missing = berm("--level 42");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("--level 42 is not a level of the game"), std::string::npos)
        << missing.output;
    // A negative number, one of 23 digits that is too large for 64 bits, a fraction, a word and an
    // empty argument. The last needs its own quotes, or the shell would pass nothing at all.
    for (const char* seed : {"-1", "99999999999999999999999", "1.5", "x", "''"}) {
        const CommandRun bad = berm(std::string("--seed ") + seed);
        EXPECT_EQ(bad.code, 2) << seed;
        EXPECT_NE(bad.output.find("--seed"), std::string::npos) << bad.output;
    }
    const CommandRun help = berm("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("usage: berm simulate"), std::string::npos);

    const CommandRun ok = berm("--player idle --max-seconds 5 --json");
    ASSERT_EQ(ok.code, 0) << ok.output;
    // Other output may come before the report, so parsing starts at the first brace. If there is
    // none, substr throws and the test fails.
    const Json j = Json::parse(ok.output.substr(ok.output.find('{')));
    EXPECT_EQ(j.at("result"), "unfinished");
    // Five simulated seconds at 60 frames each, with none lost or added at the limit.
    EXPECT_EQ(j.at("frames"), 300);
}

} // namespace
