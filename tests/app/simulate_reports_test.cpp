// Every built-in race, seed 1, with the autopilot: `berm simulate --json` gives
// the report recorded in data/simulate_reports/ byte for byte, apart from
// "wall_seconds" (the only field that depends on the machine). A change to the
// physics, the riders or the rules that changes what a race does shows up
// here; a deliberate one records the reports again with
// `tools/simulate_reports.sh record BERM`.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../reliability/berm_process.hpp"
#include "../reliability/save_scratch.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kReports = fs::path(__FILE__).parent_path() / "data" / "simulate_reports";

// The recorded races, by file name without ".json" (such as "curcuit-03").
std::vector<std::string> recordedRaces() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kReports, ec))
        if (e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The simulate options a recorded race's name stands for: MODE-NN for racing
// and stunt levels and leagues, championship-cCsS for a cup's stage.
std::vector<std::string> optionsOf(const std::string& name) {
    std::vector<std::string> args = {"simulate", "--json", "--seed", "1", "--player", "autopilot"};
    auto digits = [](const std::string& s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string cup = "championship-c";
    if (name.rfind(cup, 0) == 0) {
        const std::size_t s = name.find('s', cup.size());
        if (s == std::string::npos || !digits(name.substr(cup.size(), s - cup.size())) ||
            !digits(name.substr(s + 1)))
            return {};
        args.insert(args.end(),
                    {"--mode", "championship", "--cup", name.substr(cup.size(), s - cup.size()),
                     "--stage", name.substr(s + 1)});
        return args;
    }
    const std::size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0 || !digits(name.substr(dash + 1)))
        return {};
    const std::string mode = name.substr(0, dash);
    const std::string number = std::to_string(std::stoi(name.substr(dash + 1)));
    args.insert(args.end(), {"--mode", mode, mode == "league" ? "--league" : "--level", number});
    return args;
}

std::string withoutWallTime(std::string report) {
    const std::string key = "\"wall_seconds\":";
    const std::size_t at = report.find(key);
    if (at != std::string::npos) {
        const std::size_t end = report.find(',', at);
        report.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return report;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SimulateReports, EveryBuiltInRaceIsRecorded) {
    // 10 racing levels in 4 race types, 4 cups of 3 stages, 6 leagues, 10 stunt levels.
    const std::vector<std::string> names = recordedRaces();
    EXPECT_EQ(names.size(), 40u + 12u + 6u + 10u);
    for (const std::string& name : names)
        EXPECT_FALSE(optionsOf(name).empty()) << name << " names no race";
}

class SimulateReport : public testing::TestWithParam<std::string> {};

TEST_P(SimulateReport, MatchesTheRecordedOne) {
    const std::string name = GetParam();
    const std::vector<std::string> args = optionsOf(name);
    ASSERT_FALSE(args.empty()) << name;
    reliability::ScratchDir dir;
    const reliability::Finished run = reliability::runBerm(args, dir.file("stderr"));
    ASSERT_EQ(run.code, 0) << run.err;
    std::string out = run.out;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    std::string recorded = readFile(kReports / (name + ".json"));
    if (!recorded.empty() && recorded.back() == '\n')
        recorded.pop_back();
    EXPECT_EQ(withoutWallTime(out), recorded)
        << "berm " << name << ": the race went differently from the recorded one";
}

INSTANTIATE_TEST_SUITE_P(BuiltInRaces, SimulateReport, testing::ValuesIn(recordedRaces()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             std::replace(id.begin(), id.end(), '-', '_');
                             return id;
                         });

} // namespace
