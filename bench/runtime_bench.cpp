// Cost of one frame of the runtime with nothing but objects and empty steps.
#include <benchmark/benchmark.h>

#include "platform/runtime/runtime.hpp"

namespace {

class Idle : public berm::Behaviour {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_EmptyFrame(benchmark::State& state) {
    berm::Runtime runtime;
    for (int i = 0; i < state.range(0); ++i)
        runtime.createObject("object " + std::to_string(i)).addComponent<Idle>();
    runtime.frame(1.0 / 60);
    for (auto _ : state)
        runtime.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmptyFrame)->Arg(1000);

} // namespace
