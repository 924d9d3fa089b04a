#pragma once
// The command line of `berm play`, windowed or headless: one parser for both,
// so the two take the same options and refuse the same mistakes (a scene the
// game does not have, a number that is not finite, an empty save name).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct PlayOptions {
    bool headless = false;
    std::string save;  // empty: the default save
    std::string scene; // empty: the first scene
    int width = 1280, height = 720;
    bool fullscreen = false;
    // Window: real seconds before quitting (0: until closed). Headless:
    // simulated seconds (0: the headless default).
    double seconds = 0;
    long frames = 0; // frames before quitting; 0: no limit
};

inline constexpr double kHeadlessDefaultSeconds = 5;

extern const char* const kPlayUsage;

// Parses `args` (without the word "play"). Returns the exit status when the
// command is over already: 0 after --help (usage on `out`), 2 on a mistake
// (the reason and the usage on `err`).
std::optional<int> parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options,
                                    std::ostream& out, std::ostream& err);

// The scenes `--scene` may name: the content's and the window's demo scene.
std::vector<std::string> playableScenes();

} // namespace app
