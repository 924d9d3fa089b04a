/*
 * Turns the words after `play` into a PlayOptions. CLI11 fills the fields, then the values are
 * checked one after another, and each mistake leaves through one lambda that writes the reason and
 * the usage and gives status 2. An empty result means that the options are complete and the game
 * may run.
 */
#include "app/play_options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/demo/demo_scene.hpp"
#include "app/window_size.hpp"
#include "content/content.hpp"

namespace app {

const char* const kPlayUsage =
    "usage: berm [play] [--headless] [--scene NAME] [--size WxH] [--fullscreen] [--seconds T]\n"
    "                   [--frames N] [--save FILE]\n"
    "  --headless    run without a window, on the simulated clock (5 s unless --seconds)\n"
    "  --scene NAME  start in this scene instead of the first one\n"
    "  --seconds T   quit after T seconds (real time in a window, simulated headless)\n"
    "  --frames N    quit after N frames\n"
    "  --save FILE   the save to play on (default: BERM_SAVE or the player's save)\n";

std::vector<std::string> playableScenes() {
    // A runtime made only to be asked for its scene names; it is gone when the function returns.
    berm::Runtime runtime;
    content::registerScenes(runtime);
    std::vector<std::string> names;
    for (int i = 0; i < runtime.sceneCountInBuild(); ++i)
        if (const auto* s = runtime.sceneByIndex(i))
            names.push_back(s->name);
    names.push_back(kDemoSceneName);
    return names;
}

std::optional<int> parsePlayOptions(const std::vector<std::string>& args, PlayOptions& o,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app("berm play");
    // The default goes through parseWindowSize like a typed size, so width and height come from
    // this text either way.
    std::string size = "1280x720";
    app.add_flag("--headless", o.headless, "run without a window");
    auto* save = app.add_option("--save", o.save, "save file");
    app.add_option("--scene", o.scene, "scene to start in (default: the first scene)");
    app.add_option("--size", size, "window size WxH");
    app.add_flag("--fullscreen", o.fullscreen, "start full screen (F11 toggles)");
    app.add_option("--seconds", o.seconds, "quit after this many seconds");
    app.add_option("--frames", o.frames, "quit after this many frames");
    auto refuse = [&](const std::string& why) {
        err << "berm play: " << why << "\n" << kPlayUsage;
        return 2;
    };
    // CLI11 takes its words from the back of the vector, so they are handed over in reverse:
    // `--frames 10` becomes {"10", "--frames"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CallForHelp is itself a kind of ParseError, so it has to be caught first; otherwise
        // --help would end as a mistake with status 2.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << kPlayUsage;
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
    }
    // An empty name stands for the default save further on, so `--save ""` would quietly play on
    // the player's own save. The count tells it from an option left out.
    if (save->count() > 0 && o.save.empty())
        return refuse("--save needs a file name, not an empty one");
    // CLI11 takes "nan" for a number, and NaN passes every range check.
    if (!std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > 1e6)
        return refuse(
            fmt::format("--seconds {} is not a number of seconds from 0 to 1000000", o.seconds));
    // The upper bound also keeps the count within an int, to which the headless run casts it.
    if (o.frames < 0 || o.frames > 100000000)
        return refuse(fmt::format("--frames {} is not from 0 to 100000000", o.frames));
    if (!parseWindowSize(size, o.width, o.height))
        return refuse(
            fmt::format("--size '{}' is not WxH from 16x16 to 8192x8192, e.g. 1280x720", size));
    // Left to the end because the list of names takes a whole runtime to build; without --scene
    // that work is skipped.
    if (!o.scene.empty()) {
        const std::vector<std::string> scenes = playableScenes();
        if (std::find(scenes.begin(), scenes.end(), o.scene) == scenes.end())
            return refuse(fmt::format("no scene named '{}' (the scenes: {})", o.scene,
                                      fmt::join(scenes, ", ")));
    }
    return std::nullopt;
}

} // namespace app
