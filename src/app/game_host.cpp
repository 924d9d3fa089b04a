/*
 * Joins the runtime, window, renderer, canvases, ads and sound into one running game. The
 * constructor prepares the runtime and the game without a window; start() opens the window, sets
 * up what needs its GL context and loads the scene; run() then repeats step() and presents. Within
 * a step, input goes in first, the runtime advances one frame, and the picture, sound and links
 * follow from the result. step() uses the window, renderer and font unchecked, so start() must
 * have succeeded first.
 */
#include "app/game_host.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <filesystem>

#include "app/demo/demo_scene.hpp"
#include "app/render/glsl_version.hpp"
#include "app/render/scene_collector.hpp"
#include "app/ui/safe_area.hpp"
#include "content/content.hpp"
#include "platform/runtime/local_date.hpp"

namespace app {

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Buttons, titles and big numbers.
constexpr const char* kDisplayFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace

GameHost::GameHost(HostOptions options, std::unique_ptr<HostPlatform> platform)
    : options_(std::move(options)), platform_(std::move(platform)) {
    berm::RuntimeOptions ro;
    ro.logToStderr = true;
    // An explicit save path is used in either mode, and a visible window falls back to the
    // platform's default. An offscreen run without a path opens no store, so it leaves the
    // player's own save alone.
    if (!options_.save.empty() || !options_.window.offscreen)
        ro.prefs = berm::PreferenceStore::open(options_.save.empty() ? platform_->defaultSavePath()
                                                                     : options_.save,
                                               nullptr, platform_->saveOptions());
    options_.window.api = platform_->glApi();
    runtime_ = std::make_unique<berm::Runtime>(std::move(ro));
    // A window on the desktop plays on the machine's calendar (the daily gift,
    // the ads' release date); offscreen pictures keep the fixed one.
    if (!options_.window.offscreen)
        runtime_->time().setStartDate(berm::localDateTimeNow());
    berm::sdk::SdkOptions sdkOptions = options_.sdk;
    sdkOptions.workerThreads = platform_->sdkWorkerThreads();
    sdk_ = content::prepareGame(*runtime_, std::move(sdkOptions));
    // Added only when asked for by name and not already there, so an ordinary run has no demo
    // among its scenes.
    if (options_.scene == kDemoSceneName && !runtime_->sceneByName(kDemoSceneName))
        registerDemoScene(*runtime_);
}

GameHost::~GameHost() {
    sound_.close();
    // start() can fail before ImGui exists, hence the flag. The two backends shut down before the
    // ImGui context they belong to, and while the window's GL context is still alive.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    renderer_.reset(); // GL objects go before the context
    // The scene's objects go before the SDKs and the window.
    sdk_.reset();
    runtime_.reset();
    window_.reset();
}

bool GameHost::start(std::string& error) {
    window_ = GameWindow::open(options_.window, error);
    if (!window_)
        return false;
    runtime_->app().touchScreen = platform_->touchScreen();
    renderer_ = std::make_unique<SceneRenderer>();
    art_ = std::make_unique<SceneArt>();
    if (!renderer_->init(error)) {
        error = "shaders refused: " + error;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Checked first because ImGui asserts on a font file it cannot open. The built-in font is the
    // fallback, so font_ is set by the time draw() dereferences it.
    if (std::filesystem::exists(kFont))
        font_ = io.Fonts->AddFontFromFileTTF(kFont, 40.0f);
    if (!font_)
        font_ = io.Fonts->AddFontDefault();
    if (std::filesystem::exists(kDisplayFont))
        canvases_.setDisplayFont(io.Fonts->AddFontFromFileTTF(kDisplayFont, 40.0f));
    ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->context());
    ImGui_ImplOpenGL3_Init(kGlslVersionLine);
    imgui_ = true;
    // A machine without an audio device still plays: the failure is logged and start() carries on.
    if (options_.sound) {
        std::string why;
        if (!sound_.open(why))
            runtime_->log().warning("window: no sound (" + why + ")");
    }
    std::string scene = options_.scene.empty() ? content::firstSceneName() : options_.scene;
    const berm::SceneInfo* asked = runtime_->sceneByName(scene);
    // Skipped when the asked scene is itself the first one. An unknown name leaves asked null and
    // is reported by the load below.
    if (options_.adsFirst && asked && asked->buildIndex > 0)
        runFirstScene();
    if (!runtime_->loadSceneNow(scene)) {
        error = "no scene named '" + scene + "'";
        return false;
    }
    return true;
}

// Advances the first scene with no events, drawing or sound, so it passes as fast as the machine
// can compute it.
void GameHost::runFirstScene() {
    if (!runtime_->loadSceneNow(content::firstSceneName()))
        return;
    // The ad manager's start-up moves on from the first scene after 10.5 s.
    constexpr double kFrame = 1.0 / 60.0;
    // Thirty seconds of game time, close to three times what the start-up needs; the cap keeps a
    // scene that never moves on from hanging the start.
    constexpr int kMostFrames = 60 * 30;
    for (int k = 0; k < kMostFrames && runtime_->activeSceneIndex() == 0; ++k)
        runtime_->frame(kFrame);
    if (runtime_->activeSceneIndex() == 0)
        runtime_->log().warning("window: the first scene did not move on; its ads may be missing");
}

void GameHost::pumpEvents(double realDelta) {
    SDL_Event e;
    int w = 0, h = 0;
    window_->size(w, h);
    while (SDL_PollEvent(&e)) {
        // ImGui sees every event before the switch, including those that a continue below keeps
        // from the game.
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
        case SDL_QUIT:
            closing_ = true;
            break;
        // Closing only sets a flag, which step() reads after the runtime's frame. Losing focus
        // lets go of all input, because a key released in another window sends no event here and
        // would stay held.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closing_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                input_.releaseAll(*runtime_);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                window_->toggleFullscreen();
                continue;
            }
            // While a text field is active, key presses go to the canvases alone: continue moves
            // on to the next event and skips input_.handle, whereas break falls through to it.
            if (canvases_.typing()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    canvases_.backspace();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    canvases_.submit();
                continue;
            }
            break;
        case SDL_TEXTINPUT:
            canvases_.type(e.text.text);
            continue;
        default:
            break;
        }
        input_.handle(*runtime_, e, w, h, !canvases_.typing());
    }
    input_.update(*runtime_, realDelta);
    // SDL's text input is switched only when it disagrees with the canvases, not on every frame,
    // and after the loop because an event may just have ended the typing.
    if (canvases_.typing() != (SDL_IsTextInputActive() == SDL_TRUE))
        canvases_.typing() ? SDL_StartTextInput() : SDL_StopTextInput();
}

bool GameHost::step(double realDelta) {
    pumpEvents(realDelta);
    int w = 0, h = 0;
    window_->size(w, h);
    // Stored before the frame runs, so the game's code works with the window's current size after
    // a resize.
    runtime_->app().screenWidth = w;
    runtime_->app().screenHeight = h;
    runtime_->frame(realDelta);
    realTime_ += realDelta;
    // Tested after the frame, so a quit asked for during it takes effect at once and that frame is
    // not drawn.
    if (closing_ || runtime_->app().quitRequested)
        return false;
    draw(realDelta);
    sound_.update(*runtime_);
    // An offscreen run must not bring up a web browser on the machine it runs on.
    if (!options_.window.offscreen)
        links_.openNew(*runtime_);
    if (options_.adaptDetail)
        adaptDetail(realDelta);
    return true;
}

void GameHost::adaptDetail(double realDelta) {
    governor_.choose(runtime_->app().qualityLevel);
    // A scene switched in (another one, or the same one again) builds its
    // objects and paints its pictures: those frames say nothing about drawing.
    const int scene = runtime_->activeSceneIndex();
    const double sinceLoad = runtime_->time().timeSinceLevelLoad();
    // Reloading the same scene leaves the index unchanged, but the time since loading drops, say
    // from 42 to 0.02, and gives it away.
    if (scene != lastScene_ || sinceLoad < lastSinceLoad_)
        governor_.sceneLoading();
    lastScene_ = scene;
    lastSinceLoad_ = sinceLoad;
    const auto fps = [this] { return std::to_string(static_cast<int>(governor_.averageFps())); };
    switch (governor_.record(realDelta)) {
    case DetailGovernor::Change::Lowered:
        runtime_->log().warning("window: frames are slow (" + fps() +
                                " per second); detail lowered to " +
                                std::to_string(governor_.cap()));
        break;
    case DetailGovernor::Change::Raised:
        runtime_->log().info("window: frames are quick again (" + fps() +
                             " per second); detail raised to " + std::to_string(governor_.cap()));
        break;
    case DetailGovernor::Change::None:
        break;
    }
}

void GameHost::draw(double realDelta) {
    (void)realDelta;
    int w = 0, h = 0, dw = 0, dh = 0;
    window_->size(w, h);
    window_->drawableSize(dw, dh);
    const int level = governor_.levelFor(runtime_->app().qualityLevel);
    const DetailSettings detail = detailFor(level);
    CollectOptions co;
    // The drawable can have no height, as when the window is minimised; 16:9 then avoids a
    // division by zero.
    co.aspect = dh > 0 ? static_cast<float>(dw) / static_cast<float>(dh) : 16.f / 9.f;
    co.drawDistance = detail.drawDistance;
    // Blob shadows are asked for when the detail level has no shadow size of its own.
    co.blobShadows = detail.shadowSize <= 0;
    DrawList list = collectScene(*runtime_, co, *art_);
    renderer_->draw(list, dw, dh, detail);

    // Begun even with the UI switched off, because the Render call below needs a matching
    // NewFrame.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (options_.ui) {
        const ImGuiIO& io = ImGui::GetIO();
        PointerState pointer;
        pointer.position = {io.MousePos.x, io.MousePos.y};
        pointer.down = io.MouseDown[0];
        pointer.pressed = io.MouseClicked[0];
        pointer.released = io.MouseReleased[0];
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Ads go to the foreground list and the canvases to the background one, so ads end up on
        // top although they are painted first. Both use the window's size, the units ImGui gives
        // the mouse in, not drawable pixels.
        ads_.paint(*sdk_, *ImGui::GetForegroundDrawList(), *font_, fw, fh, pointer);
        // The canvases keep clear of the banners on screen now.
        const CanvasFrame frame =
            canvasFrame(fw, fh, safeArea(fw, fh, shownBanners(*sdk_, fw, fh)));
        canvases_.paint(*runtime_, *ImGui::GetBackgroundDrawList(), *font_, frame, pointer,
                        realTime_);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// A limit of zero or less means none. The time limit is tested after presenting, so a very short
// one still shows a frame.
void GameHost::run(long maxFrames, double maxSeconds) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0;
    for (long frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
        Uint64 now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / frequency;
        last = now;
        // The counter was read just before the loop, so the first difference would be almost zero;
        // a nominal sixtieth stands in.
        if (frame == 0)
            delta = 1.0 / 60.0;
        elapsed += delta;
        if (!step(delta))
            break;
        present();
        if (maxSeconds > 0 && elapsed >= maxSeconds)
            break;
    }
}

// width and height are outputs in drawable pixels, which can be more than the window's size on a
// dense display. The result is tightly packed RGBA, top row first.
std::vector<std::uint8_t> GameHost::readPixels(int& width, int& height) const {
    window_->drawableSize(width, height);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run from the bottom.
    std::vector<std::uint8_t> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // With a height of 720, row 0 as read is copied to row 719.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                    out.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    return out;
}

} // namespace app
