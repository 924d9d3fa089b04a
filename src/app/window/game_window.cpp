/*
 * Creates and owns an SDL window with its OpenGL context. open() goes in a fixed order: video
 * driver, context attributes, window, context, version check, swap interval, since each step
 * relies on the one before. A failure gives null and a reason in error, and the destructor
 * releases whatever had been made by then. The other methods pass on to SDL or GL and need the
 * window that open() made.
 */
#include "app/window/game_window.hpp"

#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

namespace app {

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, std::string& error) {
    // The hint has to be set before the video subsystem starts, because that is when SDL picks its
    // driver.
    if (o.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to its offscreen driver: a window nobody
    // could see is no window, unless offscreen is what was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    // An offscreen driver named in the environment counts as asked for, even when the options do
    // not say offscreen.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!o.offscreen && driver && std::string_view(driver) == "offscreen" &&
        !(asked && std::string_view(asked) == "offscreen")) {
        // No GameWindow exists yet whose destructor would do this, so the subsystem is shut down
        // by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // optional: no controllers without it
    const bool es = o.api == GlApi::Es30;
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen && !o.offscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here on w owns everything: an early return runs the destructor, which frees what exists
    // and quits the subsystems. Plain new is used because the constructor is private and
    // std::make_unique could not call it.
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.width, o.height, flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no ") + wanted + " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // epoxy reports the version as ten times the major plus the minor, so 3.3 is 33, and it needs
    // the context to be current. The second test refuses the wrong kind of GL: a desktop 4.6
    // context passes the number test for ES (46 is not below 30), but is desktop while es is true.
    if (epoxy_gl_version() < (es ? 30 : 33) || epoxy_is_desktop_gl() == es) {
        error = std::string(wanted) + " is not available";
        return nullptr;
    }
    // Applies to the current context, so it follows SDL_GL_MakeCurrent. Offscreen, swaps do not
    // wait for a display.
    SDL_GL_SetSwapInterval(o.vsync && !o.offscreen ? 1 : 0);
    return w;
}

// The context goes before the window it was made for, and the subsystems go last. Either handle
// may be null when open() gave up halfway.
GameWindow::~GameWindow() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::size(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GameWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GameWindow::toggleFullscreen() {
    // The desktop fullscreen flag contains the bit of plain fullscreen, so a window in either mode
    // counts as full and goes back to windowed.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

std::string GameWindow::rendererName() const {
    // glGetString gives null when no context is current; the question marks keep the string from
    // being built from null.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + ", OpenGL " + (v ? v : "?");
}

} // namespace app
