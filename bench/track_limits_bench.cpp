// Loading and building a track at every limit of the loader: the bound on
// what a track file can cost the game before a race starts.
#include <benchmark/benchmark.h>

#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_data.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/runtime.hpp"
#include "tests/content/limit_track.hpp"

namespace {

void BM_LoadTrackAtTheLimits(benchmark::State& state) {
    const std::string text = content_testing::limitTrack().dump();
    for (auto _ : state) {
        content::TrackLoad load = content::parseTrack(text, "limits.json");
        if (!load.ok())
            state.SkipWithError(load.error.message().c_str());
        benchmark::DoNotOptimize(load);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadTrackAtTheLimits)->Unit(benchmark::kMillisecond);

void BM_BuildTrackAtTheLimits(benchmark::State& state) {
    const content::TrackLoad load =
        content::parseTrack(content_testing::limitTrack().dump(), "limits.json");
    if (!load.ok()) {
        state.SkipWithError(load.error.message().c_str());
        return;
    }
    for (auto _ : state) {
        berm::Runtime runtime;
        berm::PhysicsWorld::install(runtime);
        benchmark::DoNotOptimize(content::buildTrack(runtime, *load.track));
    }
}
BENCHMARK(BM_BuildTrackAtTheLimits)->Unit(benchmark::kMillisecond);

} // namespace
