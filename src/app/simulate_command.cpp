// berm simulate: the command line of the headless race simulator.
#include "app/simulate_command.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <optional>

#include "app/simulator/simulator.hpp"

namespace {

constexpr const char* kUsage =
    "usage: berm simulate [--mode curcuit|elimination|timeattack|lapelimination|championship|"
    "league|stunt]\n"
    "                     [--level N] [--cup N] [--league N] [--stage N] [--bike K] [--seed S]\n"
    "                     [--player autopilot|idle] [--max-seconds T] [--save FILE | --fresh]\n"
    "                     [--json] [--log]\n";

// A seed from 0 to 2^64 - 1 in decimal digits; a sign, a fraction or more
// digits than fit are refused (CLI11 would wrap "-1" round to 2^64 - 1).
std::optional<std::uint64_t> parseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    // For an unsigned target from_chars takes no sign and reports overflow as an error. "12.5"
    // parses as 12 but stops at the dot, which the pointer comparison catches.
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return seed;
}

} // namespace

// Only the form of the command line is checked here; mode names, ranges and bikes are judged by
// content::simulate, which answers with exit code 2. The report goes to out and each problem to
// err, so JSON output is not mixed with messages.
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
    // Read as text so that parseSeed sees exactly what was typed, before any number conversion.
    std::string seed;
    auto* seedOption = app.add_option("--seed", seed, "random seed, 0 to 18446744073709551615");
    app.add_option("--player", o.player, "autopilot or idle");
    app.add_option("--max-seconds", o.maxSeconds, "race time allowed (default 900)");
    auto* save = app.add_option("--save", o.save, "save file to use and update");
    auto* freshFlag = app.add_flag("--fresh", fresh, "a new temporary save (the default)");
    // The two options contradict each other. --fresh needs no further handling, because an empty
    // o.save already selects the in-memory save.
    save->excludes(freshFlag);
    app.add_flag("--json", json, "one JSON object");
    app.add_flag("--log", o.log, "add the engine log");
    // CLI11 consumes the vector from its back, hence the reversed copy.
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
    // Without --seed the default in SimulateOptions stands.
    if (seedOption->count() > 0) {
        const std::optional<std::uint64_t> parsed = parseSeed(seed);
        if (!parsed) {
            err << kUsage << "berm simulate: --seed '" << seed
                << "' is not a whole number from 0 to 18446744073709551615\n";
            return 2;
        }
        o.seed = *parsed;
    }
    // An empty name would otherwise pass for "no save given" and the race would quietly run on a
    // temporary one.
    if (save->count() > 0 && o.save.empty()) {
        err << kUsage << "berm simulate: --save needs a file name, not an empty one\n";
        return 2;
    }
    const content::SimulateResult r = content::simulate(o);
    // Each problem with the save once, whatever became of the race.
    for (const std::string& problem : r.saveErrors)
        err << "berm simulate: " << problem << "\n";
    // Code 2 means the options were refused, so the usage is shown again; other failures come from
    // the race itself and keep their own code.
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
