#pragma once
// The SDL2 window with its OpenGL context (through libepoxy): 3.3 core on
// screen or offscreen (SDL's offscreen driver, EGL, no display server), or
// OpenGL ES 3.0 (WebGL 2 in the browser).
#include <SDL.h>

#include <memory>
#include <string>

namespace app {

enum class GlApi { Core33, Es30 };

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool fullscreen = false;
    bool vsync = true;
    GlApi api = GlApi::Core33;
    std::string title = "Berm";
};

class GameWindow {
public:
    // Opens the window and its context; null with the reason when there is no
    // display or no OpenGL of the version asked for.
    static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }
    // Window size in screen coordinates, and the drawable size in pixels.
    void size(int& width, int& height) const;
    void drawableSize(int& width, int& height) const;
    void toggleFullscreen();
    void swap();
    std::string rendererName() const;

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

} // namespace app
