#include <CLI/CLI.hpp>

#include <algorithm>

#include "app/game_host.hpp"
#include "app/headless_play.hpp"
#include "app/window_commands.hpp"
#include "app/window_size.hpp"

int runWindowPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (std::find(args.begin(), args.end(), "--headless") != args.end()) {
        std::vector<std::string> rest;
        std::copy_if(args.begin(), args.end(), std::back_inserter(rest),
                     [](const std::string& a) { return a != "--headless"; });
        return runHeadlessPlay(rest, out, err);
    }
    CLI::App app("berm play");
    std::string save, scene, size = "1280x720";
    double seconds = 0;
    long frames = 0;
    bool fullscreen = false;
    app.add_option("--save", save, "save file");
    app.add_option("--scene", scene, "scene to start in (default: the first scene)");
    app.add_option("--size", size, "window size WxH");
    app.add_flag("--fullscreen", fullscreen, "start full screen (F11 toggles)");
    app.add_option("--seconds", seconds, "quit after this many seconds")
        ->check(CLI::Range(0.0, 1e6));
    app.add_option("--frames", frames, "quit after this many frames")
        ->check(CLI::Range(0L, 100000000L));
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        err << "usage: berm play [--headless] [--scene NAME] [--size WxH] [--fullscreen] "
               "[--seconds T] [--frames N] [--save FILE]\n"
            << e.what() << "\n";
        return 2;
    }
    app::HostOptions options;
    options.save = save;
    options.scene = scene;
    options.window.fullscreen = fullscreen;
    if (!app::parseWindowSize(size, options.window.width, options.window.height)) {
        err << "berm play: --size wants WxH, e.g. 1280x720\n";
        return 2;
    }
    {
        app::GameHost host(options, app::desktopPlatform());
        std::string error;
        if (host.start(error)) {
            out << "berm: " << host.window().rendererName() << "\n";
            host.run(frames, seconds);
            out << "berm: stopped in scene '" << host.runtime().activeSceneName() << "' after "
                << host.runtime().time().frameCount() << " frames\n";
            return 0;
        }
        err << "berm: no window (" << error << "); running headless instead\n";
    }
    std::vector<std::string> headless;
    if (!save.empty())
        headless.insert(headless.end(), {"--save", save});
    if (seconds > 0)
        headless.insert(headless.end(), {"--seconds", std::to_string(seconds)});
    return runHeadlessPlay(headless, out, err);
}
