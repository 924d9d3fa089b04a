#pragma once
// The windowed game: the runtime with the content's scenes and the ad SDKs,
// the window, the 3D view, the canvases, the ad layer and the sound. Each
// frame it feeds SDL's input to the runtime, runs the frame, then draws the
// runtime's state.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/audio/sound_player.hpp"
#include "app/desktop_services.hpp"
#include "app/host_platform.hpp"
#include "app/render/quality.hpp"
#include "app/render/scene/scene_art.hpp"
#include "app/render/scene_renderer.hpp"
#include "app/ui/ad_layer.hpp"
#include "app/ui/canvas_painter.hpp"
#include "app/window/game_window.hpp"
#include "app/window/input_feed.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/environment.hpp"

struct ImFont;

namespace app {

struct HostOptions {
    std::string save;  // save file; empty: the default one (screenshots use memory)
    std::string scene; // first scene; empty: the content's first scene
    WindowOptions window;
    bool sound = true;
    bool ui = true;
    bool adaptDetail = true; // lower the detail when frames are slow
    // Starting in a scene other than the first: run the first scene before it,
    // on the simulated clock and undrawn, until the ad framework's start-up is
    // done, so the scene shows as a player meets it, with its banners.
    bool adsFirst = false;
    berm::sdk::SdkOptions sdk{}; // how the SDK stand-ins behave
};

class GameHost {
public:
    GameHost(HostOptions options, std::unique_ptr<HostPlatform> platform);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the window and loads the first scene; false with the reason.
    bool start(std::string& error);
    // Runs until the window closes or the game quits, or for `maxFrames`
    // frames / `maxSeconds` real seconds when positive.
    void run(long maxFrames, double maxSeconds);
    // One frame of `realDelta` seconds: input, the runtime's frame, drawing.
    // False once the game wants to stop.
    bool step(double realDelta);
    void present() { window_->swap(); }
    // The last drawn frame as RGBA rows from the top.
    std::vector<std::uint8_t> readPixels(int& width, int& height) const;

    berm::Runtime& runtime() { return *runtime_; }
    GameWindow& window() { return *window_; }
    const AdLayer& adLayer() const { return ads_; }
    // The screen canvases as the last frame laid them out and drew them.
    const UiLayout& canvasLayout() const { return canvases_.layout(); }
    const DetailGovernor& governor() const { return governor_; }

private:
    void pumpEvents(double realDelta);
    void draw(double realDelta);
    // Runs the first scene, undrawn, until the ad framework has started up.
    void runFirstScene();
    // Lets the detail governor see the frame, and the scene loads to leave out.
    void adaptDetail(double realDelta);

    HostOptions options_;
    std::unique_ptr<HostPlatform> platform_;
    std::unique_ptr<berm::Runtime> runtime_;
    std::unique_ptr<berm::sdk::SdkEnvironment> sdk_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<SceneArt> art_; // the models the renderer's meshes were made from
    bool imgui_ = false;
    ImFont* font_ = nullptr;
    CanvasPainter canvases_;
    AdLayer ads_;
    SoundPlayer sound_;
    InputFeed input_;
    DetailGovernor governor_;
    int lastScene_ = -1;
    double lastSinceLoad_ = 0;
    BrowserLinks links_;
    bool closing_ = false;
    double realTime_ = 0;
};

} // namespace app
