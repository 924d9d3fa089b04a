// berm in the browser: the same game host as the desktop window, driven by the
// browser's animation frames (emscripten_set_main_loop) on a WebGL 2 canvas
// that fills the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/game_host.hpp"
#include "app/web/web_platform.hpp"
#include "app/web/web_status.hpp"

// Links what SDL's Web Audio backend needs of Emscripten (berm_library.js).
extern "C" void berm_web_audio_needs();

namespace {

struct WebGame {
    std::unique_ptr<app::GameHost> host;
    double lastMs = 0;
    std::string scene;
    // Frames per second over the last second of real time.
    double windowStartMs = 0;
    long windowFrames = 0;
    double fps = 0;
    std::string status;
};

WebGame& game() {
    static WebGame g;
    return g;
}

// Tells the page which scene is on (its loading bar goes, its timings are kept).
EM_JS(void, bermSceneShown, (const char* name), {
    if (Module.bermSceneShown)
        Module.bermSceneShown(UTF8ToString(name));
});

EM_JS(void, bermFailed, (const char* message), {
    if (Module.bermFailed)
        Module.bermFailed(UTF8ToString(message));
});

void frame() {
    WebGame& g = game();
    const double now = emscripten_get_now();
    // The browser stops animation frames in a hidden tab: a long pause is one
    // long frame, which the runtime clamps.
    const double delta = g.lastMs > 0 ? std::clamp((now - g.lastMs) / 1000.0, 0.0, 0.25) : 1 / 60.0;
    g.lastMs = now;
    if (!g.host->step(delta)) {
        emscripten_cancel_main_loop();
        return;
    }
    g.host->present();
    if (g.windowStartMs == 0)
        g.windowStartMs = now;
    ++g.windowFrames;
    if (now - g.windowStartMs >= 1000) {
        g.fps = static_cast<double>(g.windowFrames) * 1000.0 / (now - g.windowStartMs);
        g.windowStartMs = now;
        g.windowFrames = 0;
    }
    const std::string& scene = g.host->runtime().activeSceneName();
    if (scene != g.scene) {
        g.scene = scene;
        bermSceneShown(scene.c_str());
    }
}

} // namespace

extern "C" {

// The game's state as JSON, for the page and its tests (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* berm_status() {
    WebGame& g = game();
    g.status = g.host ? app::webStatusJson(g.host->runtime(), g.fps, g.host->canvasLayout(),
                                           g.host->adLayer().buttons())
                      : "{}";
    return g.status.c_str();
}

} // extern "C"

int main() {
    berm_web_audio_needs();
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    app::HostOptions options;
    options.window.width = std::max(1, static_cast<int>(width));
    options.window.height = std::max(1, static_cast<int>(height));
    WebGame& g = game();
    g.host = std::make_unique<app::GameHost>(options, app::webPlatform());
    std::string error;
    if (!g.host->start(error)) {
        std::fprintf(stderr, "berm: the game cannot start: %s\n", error.c_str());
        bermFailed(error.c_str());
        g.host.reset();
        return 1;
    }
    // The browser paces the frames (requestAnimationFrame).
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
