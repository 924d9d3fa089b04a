#include "app/headless_play.hpp"

#include <CLI/CLI.hpp>

#include "content/content.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/local_date.hpp"
#include "platform/sdk/environment.hpp"

int runHeadlessPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("berm play");
    double seconds = 5;
    std::string save;
    app.add_option("--seconds", seconds, "simulated seconds to run")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--save", save, "save file");
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        err << "usage: berm play [--seconds T] [--save FILE]\n" << e.what() << "\n";
        return 2;
    }
    berm::RuntimeOptions options;
    options.logToStderr = true;
    options.prefs = berm::PreferenceStore::open(
        save.empty() ? berm::PreferenceStore::defaultPath() : save, nullptr);
    berm::Runtime runtime(std::move(options));
    runtime.time().setStartDate(berm::localDateTimeNow()); // the machine's local calendar
    out << "berm: running the first scene ('" << content::firstSceneName() << "') headless for "
        << seconds << " simulated seconds\n";
    auto sdk = content::startGame(runtime, content::unattendedOptions());
    if (!sdk)
        return 3;
    berm::HeadlessRunner(runtime).seconds(seconds);
    out << "berm: stopped in scene '" << runtime.activeSceneName() << "' after "
        << runtime.time().frameCount() << " frames\n";
    return 0;
}
