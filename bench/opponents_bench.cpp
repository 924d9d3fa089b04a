// One frame of computer riders' own logic without physics: each rider's
// button-style controls ramp its hub and its mover steers it towards its
// waypoint, with the riders moved kinematically along their facing between
// frames. Each frame is one physics step long, so every mover steers once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bike/my_controls.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

void BM_WaypointRidersFrame(benchmark::State& state) {
    const int riders = static_cast<int>(state.range(0));
    berm::Runtime rt;
    rt.log().clearSinks();
    berm::GameObject& loop = rt.createObject("Waypoints");
    constexpr int kWaypoints = 24;
    for (int k = 0; k < kWaypoints; ++k) {
        const float a = static_cast<float>(k) * 6.2831853f / kWaypoints;
        rt.createObject("wp" + std::to_string(k), &loop.transform())
            .transform()
            .setPosition({60 * std::cos(a), 0, 60 * std::sin(a)});
    }
    std::vector<berm::Transform*> bodies;
    for (int i = 0; i < riders; ++i) {
        berm::GameObject& o = rt.createObject("rider " + std::to_string(i));
        o.transform().setPosition({60.0f + 0.5f * static_cast<float>(i % 4), 0, 0});
        o.addComponent<berm::RiderInputHub>();
        auto& controls = o.addComponent<myControls>();
        controls.mobileControls = true;
        controls.gas = true;
        auto& m = o.addComponent<mover>();
        m.WaypointParent = loop.ref();
        m.waypoints.resize(kWaypoints);
        m.accuracy = 4;
        m.rotSpeed = 120;
        bodies.push_back(&o.transform());
    }
    rt.frame(berm::Time::kFixedDeltaTime);
    mover::isrunning = true;
    const float stride = 8.0f * berm::Time::kFixedDeltaTime; // 8 m/s
    for (auto _ : state) {
        for (berm::Transform* t : bodies)
            t->setPosition(t->position() + t->forward() * stride);
        rt.frame(berm::Time::kFixedDeltaTime);
    }
    mover::isrunning = false;
    benchmark::DoNotOptimize(bodies.front()->position());
    state.SetItemsProcessed(state.iterations() * riders);
}
BENCHMARK(BM_WaypointRidersFrame)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
