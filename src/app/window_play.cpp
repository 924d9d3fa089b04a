/*
 * Runs the play command: options are parsed first, then the game runs in a window, or headless
 * when that was asked for or the window host cannot start.
 */
#include "app/game_host.hpp"
#include "app/headless_play.hpp"
#include "app/play_options.hpp"
#include "app/window_commands.hpp"

int runWindowPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    app::PlayOptions o;
    // A value here means the command is already finished, and it is the exit code.
    if (std::optional<int> done = app::parsePlayOptions(args, o, out, err))
        return *done;
    if (o.headless)
        return runHeadlessPlay(o, out, err);
    {
        // The inner block destroys the host, and the window with it, before the headless run
        // begins.
        app::HostOptions options;
        options.save = o.save;
        options.scene = o.scene;
        options.window.fullscreen = o.fullscreen;
        options.window.width = o.width;
        options.window.height = o.height;
        app::GameHost host(options, app::desktopPlatform());
        std::string error;
        if (host.start(error)) {
            out << "berm: " << host.window().rendererName() << "\n";
            host.run(o.frames, o.seconds);
            out << "berm: stopped in scene '" << host.runtime().activeSceneName() << "' after "
                << host.runtime().time().frameCount() << " frames\n";
            return 0;
        }
        err << "berm: no window (" << error << "); running headless instead\n";
    }
    return runHeadlessPlay(o, out, err);
}
