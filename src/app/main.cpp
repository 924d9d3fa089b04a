// berm: the game and its command-line tools.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/prefs_command.hpp"
#include "app/simulate_command.hpp"
#include "app/window_commands.hpp"
#include "content/tracks/track_data.hpp"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after an
// unknown command.
void usage(std::ostream& out) {
    out << "usage: berm [play] [--headless] [--scene NAME] [--size WxH] [--fullscreen]\n"
           "                  [--seconds T] [--frames N] [--save FILE]\n"
           "       berm screenshot --scene NAME [--frames N] [--size WxH] [--quality Q] [--no-ui]\n"
           "                       [--click NAME[@N]]... [--autopilot] [--save FILE] --out "
           "FILE.png\n"
           "       berm screenshot --list-scenes\n"
           "       berm prefs list|get KEY|set KEY int|float|string VALUE [--save FILE]\n"
           "       berm simulate [--mode M] [--level N] [--cup N] [--league N] [--stage N] "
           "[--bike K]\n"
           "                     [--seed S] [--player autopilot|idle] [--max-seconds T]\n"
           "                     [--save FILE | --fresh] [--json] [--log]\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = args.empty() ? "play" : args.front();
    // Only a leading help word prints this general usage. In `berm play --help` the first word is
    // `play`, so the request travels on to that command's own parser.
    if (!args.empty() && (command == "-h" || command == "--help" || command == "help")) {
        usage(std::cout);
        return 0;
    }
    // Everything but the save tool runs on the content: a content folder
    // that was asked for and cannot serve is said at once.
    const bool help = std::find_if(args.begin(), args.end(), [](const std::string& a) {
                          return a == "-h" || a == "--help";
                      }) != args.end();
    // `prefs` works on a save file alone and a help request only prints text, so neither is
    // stopped by a content problem. The search covers all words, so `berm simulate --help` passes
    // here too.
    if (command != "prefs" && !help)
        if (std::optional<std::string> problem = content::contentDirectoryProblem()) {
            std::cerr << "berm: " << *problem << "\n";
            return 2;
        }
    if (command == "simulate")
        return runSimulate({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (command == "prefs")
        return runPrefsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (command == "screenshot")
        return runScreenshot({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // No command, or options only, is the game itself.
    if (args.empty() || command.rfind("--", 0) == 0)
        return runWindowPlay(args, std::cout, std::cerr);
    // The empty command line has returned above although `command` reads "play" for it, so `args`
    // has a first word to drop here. Testing for "play" earlier would step past the end of an
    // empty list.
    if (command == "play")
        return runWindowPlay({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // Reached only by a first word that is no command and does not start with "--"; a mistyped
    // option goes to the play parser instead.
    std::cerr << "berm: unknown command '" << command << "'\n";
    usage(std::cerr);
    return 2;
}
