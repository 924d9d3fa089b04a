// The simulator: a 3-lap race of four riders on the autopilot, from the game's
// start to the race's end, reported as simulated seconds per wall second
// (goal: at least 300x real time), and the peak memory of one such simulation
// in a process of its own (goal: under 64 MB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/simulator/simulator.hpp"

namespace {

content::SimulateOptions threeLapRace() {
    content::SimulateOptions o;
    o.mode = "curcuit";
    o.level = 9; // a level whose riders ride the loop again each lap
    o.lapsOverride = 3;
    return o;
}

void BM_Simulate3LapRace4Riders(benchmark::State& state) {
    double simulated = 0;
    std::string result;
    for (auto _ : state) {
        const content::SimulateResult r = content::simulate(threeLapRace());
        if (r.exitCode != 0) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        simulated += r.report.at("sim_seconds").get<double>();
        result = r.report.at("result");
    }
    state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.SetLabel(result);
}
BENCHMARK(BM_Simulate3LapRace4Riders)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A child process runs one simulation; its peak resident set is the figure.
void BM_SimulatePeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const content::SimulateResult r = content::simulate(threeLapRace());
            _exit(r.exitCode == 0 ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the simulation in the child process failed");
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_SimulatePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
