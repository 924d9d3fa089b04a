// One frame of a race scene without physics: the standings over every rider
// (progress, sort, places, labels, list, lap timer, minimap), the time-attack
// clock, the elimination rules and the finish trigger, with the riders moved
// kinematically between frames. Goal: under 20 us for 4 riders and under
// 0.2 ms for 64 (median of the repetitions).
#include <benchmark/benchmark.h>

#include "race/vkt_find_position.hpp"
#include "race/vkt_just_stop_opponent.hpp"
#include "race/vkt_level_manager.hpp"
#include "tests/race/race_scene.hpp"

namespace {

void BM_RaceFrame(benchmark::State& state) {
    const int riders = static_cast<int>(state.range(0));
    race_test::RaceScene s(riders, 20, 2); // time attack: the clock counts every frame
    s.rt.log().clearSinks();
    s.addController();
    auto& clock = s.rt.createObject("TimeManager").addComponent<VKT_TimeManager>();
    clock.mgameOrchard = makeGAMENOTE({100000});
    clock.mGameManager = s.gm->ref<VKT_GameManager>();
    clock.timeText = race_test::addText(s.rt, "clock").ref<berm::Text>();
    berm::GameObject& rulesObject = s.rt.createObject("LevelManager");
    rulesObject.addComponent<VKT_findPosition>();
    rulesObject.addComponent<VKT_LevelManager>();
    s.rt.createObject("finish").addComponent<VKT_justStopOpponent>();
    for (int k = 0; k < riders; ++k)
        s.placeRider(k, 3.0f * static_cast<float>(k));
    s.start();
    s.run.seconds(1);

    // Riders ride at slightly different speeds and wrap before the last
    // waypoint, so places keep changing and laps are never ended.
    std::vector<float> z(static_cast<std::size_t>(riders));
    for (int k = 0; k < riders; ++k)
        z[static_cast<std::size_t>(k)] = 3.0f * static_cast<float>(k);
    for (auto _ : state) {
        for (int k = 0; k < riders; ++k) {
            float& p = z[static_cast<std::size_t>(k)];
            p += 0.2f + 0.01f * static_cast<float>(k % 7);
            if (p > 1700)
                p = 0;
            s.placeRider(k, p);
        }
        s.rt.frame(berm::HeadlessRunner::kFrame);
    }
    benchmark::DoNotOptimize(s.scps->playerposition);
    state.SetItemsProcessed(state.iterations() * riders);
}
BENCHMARK(BM_RaceFrame)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
