// The built-in race scene (racing level 1, "Oval Sprint") with 4, 16 and 64
// riders: one frame with every component and the physics, the same frame
// without a physics world, the standings pass alone, and the scene's load.
// Riders beyond the scene's own four are built as the scene builds its
// computer riders. Goals: a 4-rider frame under 55 us (300x real time), a
// 64-rider frame under 0.55 ms (30x), a load under 50 ms (medians).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "bike/my_controls.hpp"
#include "content/content.hpp"
#include "content/riders/bikes.hpp"
#include "content/riders/riders.hpp"
#include "opponents/all_opponents.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/ui.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

constexpr double kFrame = berm::HeadlessRunner::kFrame;
constexpr int kFramesMeasured = 1800; // 30 s of racing from the start

struct RaceBench {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    SCPSManager* standings = nullptr;

    // The race scene of level 1 with `riders` riders, the player idle.
    RaceBench(int riders, bool physics) {
        rt.log().clearSinks();
        VKT_PlayerPositionManager::currentLevel = 0;
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        VKT_TimeManager::isTimerPaused = true;
        mover::isrunning = false;
        if (physics)
            berm::PhysicsWorld::install(rt);
        content::registerScenes(rt);
        rt.prefs().SetInt(PrefKeys::GameMode, 0);
        rt.loadSceneNow(content::scenes::kRace);
        standings = rt.findObjectOfType<SCPSManager>(true);
        addRiders(riders);
    }

    // Computer riders beyond the scene's own, in rows behind the grid, on the
    // track's rider lines.
    void addRiders(int riders) {
        auto* all = rt.findObjectOfType<allOpponents>();
        berm::GameObject* pole = rt.findWithTag("startpoint");
        if (!all || !pole || !standings)
            return;
        const auto& specs = content::opponents();
        std::vector<berm::GameObject*> lines;
        for (int k = 0; k < 3; ++k)
            if (berm::GameObject* l = rt.find(fmt::format("RiderLine {}", k)))
                lines.push_back(l);
        const berm::Vec3 forward = pole->transform().forward();
        const berm::Vec3 right = pole->transform().right();
        const float heading = berm::eulerAngles(pole->transform().rotation()).y;
        for (int k = static_cast<int>(standings->Cars.size()); k < riders; ++k) {
            const content::OpponentSpec& spec = specs[static_cast<std::size_t>(k) % specs.size()];
            const content::BikeSpec& bikeSpec =
                content::bikeList()[static_cast<std::size_t>(spec.bike)];
            const int row = k / 4 + 1, lane = k % 4;
            const berm::Vec3 at = pole->transform().position() - forward * (4.0f * row) +
                                  right * (1.5f * static_cast<float>(lane) - 2.25f);
            berm::GameObject& o =
                content::buildBike(rt, bikeSpec, fmt::format("Extra rider {}", k), at, heading);
            o.setTag("Opponent");
            auto* bike = o.getComponent<berm::BikePhysics>();
            bike->AI = true;
            bike->AILegsPower = spec.legsPower;
            auto& hub = o.addComponent<berm::RiderInputHub>();
            hub.currentBicycle = bike->ref<berm::BikePhysics>();
            o.addComponent<myControls>().mobileControls = true;
            rt.createObject(spec.name, &o.transform()).addComponent<berm::RiderAnimator>();
            if (!lines.empty()) {
                berm::GameObject* line = lines[static_cast<std::size_t>(k) % lines.size()];
                auto& m = o.addComponent<mover>();
                m.WaypointParent = line->ref();
                m.waypoints.resize(static_cast<std::size_t>(line->transform().childCount()));
                m.accuracy = 4;
                m.rotSpeed = 120;
            }
            all->cycles.push_back(bike->ref<berm::BikePhysics>());
            Car c;
            c.Name = fmt::format("Extra {}", k);
            c.CarTransform = o.transform().ref();
            c.CarHeight = 2;
            standings->Cars.push_back(c);
        }
    }

    // Presses the start button and runs through the start lights.
    void start() {
        if (berm::GameObject* b = rt.find("StartButton"))
            if (auto* button = b->getComponent<berm::Button>())
                button->click();
        run.seconds(6.5);
    }
};

void raceFrame(benchmark::State& state, bool physics) {
    const int riders = static_cast<int>(state.range(0));
    RaceBench b(riders, physics);
    b.start();
    for (auto _ : state)
        b.rt.frame(kFrame);
    state.counters["riders"] = static_cast<double>(b.standings ? b.standings->Cars.size() : 0);
    // Simulated seconds per second of wall time.
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    mover::isrunning = false;
}

void BM_RaceSceneFrame(benchmark::State& state) {
    raceFrame(state, true);
}
void BM_RaceSceneFrameNoPhysics(benchmark::State& state) {
    raceFrame(state, false);
}

BENCHMARK(BM_RaceSceneFrame)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceSceneFrameNoPhysics)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The standings' every-frame passes alone over a racing field.
void BM_RaceSceneStandingsPass(benchmark::State& state) {
    RaceBench b(static_cast<int>(state.range(0)), true);
    b.start();
    b.run.seconds(5); // the field spread out
    for (auto _ : state)
        if (b.standings)
            b.standings->Update();
    mover::isrunning = false;
}
BENCHMARK(BM_RaceSceneStandingsPass)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Loading the race scene: the track from its file, the riders, every panel.
void BM_RaceSceneLoad(benchmark::State& state) {
    berm::Runtime rt;
    rt.log().clearSinks();
    berm::PhysicsWorld::install(rt);
    content::registerScenes(rt);
    VKT_PlayerPositionManager::currentLevel = 0;
    for (auto _ : state) {
        rt.loadSceneNow(content::scenes::kRace);
        benchmark::DoNotOptimize(rt.objects().size());
    }
    mover::isrunning = false;
}
BENCHMARK(BM_RaceSceneLoad)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
