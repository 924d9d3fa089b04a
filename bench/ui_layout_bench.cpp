// The window's layout of one frame, computed before every frame is painted:
// the race under way (HUD, controls, minimap) and the results over it, beside
// the bottom banner, at 1280 x 720. Texts are measured at a fixed width per
// character, so the figure is the layout's own cost. Goal: well under 50 us.
#include <benchmark/benchmark.h>

#include "app/ui/safe_area.hpp"
#include "app/ui/ui_layout.hpp"
#include "content/content.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/environment.hpp"
#include "race/vkt_game_manager.hpp"

namespace {

berm::Vec2 monospace(const std::string& text, float size, float /*wrap*/, bool /*display*/) {
    return {static_cast<float>(text.size()) * size * 0.55f, size * 1.2f};
}

void layoutRace(benchmark::State& state, bool results) {
    berm::Runtime rt;
    auto sdk = content::prepareGame(rt, content::unattendedOptions());
    rt.loadSceneNow("Race");
    berm::HeadlessRunner run(rt);
    run.frames(2);
    for (auto* b : rt.findObjectsOfType<berm::Button>())
        if (b->gameObject().name() == "StartButton")
            b->click();
    run.seconds(7);
    if (results)
        if (VKT_GameManager* g = VKT_GameManager::instance.get())
            g->levelFailed();
    run.frames(2);
    const app::CanvasFrame frame = app::canvasFrame(1280, 720, {0, 0, 1280, 630});
    std::size_t nodes = 0;
    for (auto _ : state) {
        const app::UiLayout layout = app::layoutCanvases(rt, frame, monospace);
        nodes = layout.nodes.size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    sdk.reset();
}

void BM_LayoutRaceHud(benchmark::State& state) {
    layoutRace(state, false);
}
void BM_LayoutRaceResults(benchmark::State& state) {
    layoutRace(state, true);
}
BENCHMARK(BM_LayoutRaceHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutRaceResults)->Unit(benchmark::kMicrosecond);

} // namespace
