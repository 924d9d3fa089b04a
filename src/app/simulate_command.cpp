// berm simulate: the command line of the headless race simulator.
#include "app/simulate_command.hpp"

#include <CLI/CLI.hpp>

#include "app/simulator/simulator.hpp"

namespace {

constexpr const char* kUsage =
    "usage: berm simulate [--mode curcuit|elimination|timeattack|lapelimination|championship|"
    "league|stunt]\n"
    "                     [--level N] [--cup N] [--league N] [--stage N] [--bike K] [--seed S]\n"
    "                     [--player autopilot|idle] [--max-seconds T] [--save FILE | --fresh]\n"
    "                     [--json] [--log]\n";

} // namespace

int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    content::SimulateOptions o;
    bool json = false;
    bool fresh = false;
    CLI::App app("berm simulate: one race on the simulated clock");
    app.add_option("--mode", o.mode, "race type or career mode");
    app.add_option("--level", o.level, "racing or stunt level, from 1");
    app.add_option("--cup", o.cup, "championship cup, from 1");
    app.add_option("--league", o.league, "league race, from 1");
    app.add_option("--stage", o.stage, "championship stage: 1 playoff, 2 semi-final, 3 final");
    app.add_option("--bike", o.bike, "the garage's bike: its number from 1 or its name");
    app.add_option("--seed", o.seed, "random seed");
    app.add_option("--player", o.player, "autopilot or idle");
    app.add_option("--max-seconds", o.maxSeconds, "race time allowed (default 900)");
    auto* save = app.add_option("--save", o.save, "save file to use and update");
    auto* freshFlag = app.add_flag("--fresh", fresh, "a new temporary save (the default)");
    save->excludes(freshFlag);
    app.add_flag("--json", json, "one JSON object");
    app.add_flag("--log", o.log, "add the engine log");
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << kUsage;
        return 0;
    } catch (const CLI::ParseError& e) {
        err << kUsage << "berm simulate: " << e.what() << "\n";
        return 2;
    }
    const content::SimulateResult r = content::simulate(o);
    if (r.exitCode == 2) {
        err << kUsage << "berm simulate: " << r.error << "\n";
        return 2;
    }
    if (r.exitCode != 0) {
        err << "berm simulate: the race cannot start: " << r.error << "\n";
        return r.exitCode;
    }
    if (json)
        out << r.report.dump() << "\n";
    else
        out << content::describeSimulation(r.report);
    return 0;
}
