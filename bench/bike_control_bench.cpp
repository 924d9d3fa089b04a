// One physics step (with its frame) of 1, 4 and 16 motorbikes riding full
// throttle side by side on a flat track mesh, each on two wheel colliders under
// the motorbike controller.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/bike/bike_control_scene.hpp"

namespace {

using berm::Vec3;

constexpr int kStepsPerRun = 400; // then every bike goes back to its start
constexpr float kWarmUp = 1.0f;   // seconds ridden before timing

Vec3 startOf(int k) {
    return Vec3(-18.75f + 2.5f * k, 0.45f, 0);
}

struct MotorbikeField {
    explicit MotorbikeField(int count) : scene(true) {
        scene.makeGround();
        for (int k = 0; k < count; ++k)
            bikes.push_back(scene.makeMotorbike(startOf(k), [](VKT_BikeControl& b) {
                b.activeControl = true;
                b.speedmultiplayer = 3;
            }));
        scene.runtime.input().setAxis("Vertical", 1);
        scene.run.seconds(kWarmUp);
    }

    void restart() {
        for (size_t k = 0; k < bikes.size(); ++k) {
            berm::Rigidbody& body = *bikes[k].body;
            body.setPosition(startOf(static_cast<int>(k)));
            body.setRotation(berm::identityRotation());
            body.setVelocity(Vec3(0));
            body.setAngularVelocity(Vec3(0));
        }
    }

    bike_test::BikeScene scene;
    std::vector<bike_test::Motorbike> bikes;
};

void BM_MotorbikeStep(benchmark::State& state) {
    MotorbikeField field(static_cast<int>(state.range(0)));
    int steps = 0;
    for (auto _ : state) {
        field.scene.step();
        if (++steps % kStepsPerRun == 0) {
            state.PauseTiming();
            field.restart();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_MotorbikeStep)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
