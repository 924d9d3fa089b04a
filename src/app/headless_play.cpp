/*
 * Plays one scene with no window: a runtime is opened on the chosen save, prepared with the
 * content and stepped by a headless runner. The start date, the content and, where needed, the
 * demo scene are in place before the load, and nothing is stepped unless the load succeeds.
 * Progress goes to `out`, a failed load to `err` with status 3.
 */
#include "app/headless_play.hpp"

#include "app/demo/demo_scene.hpp"
#include "content/content.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/local_date.hpp"
#include "platform/sdk/environment.hpp"

int runHeadlessPlay(const app::PlayOptions& o, std::ostream& out, std::ostream& err) {
    berm::RuntimeOptions options;
    options.logToStderr = true;
    options.prefs =
        berm::PreferenceStore::open(o.save.empty() ? berm::PreferenceStore::defaultPath() : o.save);
    berm::Runtime runtime(std::move(options));
    runtime.time().setStartDate(berm::localDateTimeNow()); // the machine's local calendar
    auto sdk = content::prepareGame(runtime, content::unattendedOptions());
    const std::string scene = o.scene.empty() ? content::firstSceneName() : o.scene;
    // The demo scene is registered only when it is asked for and the runtime has no scene of that
    // name yet.
    if (scene == app::kDemoSceneName && !runtime.sceneByName(scene))
        app::registerDemoScene(runtime);
    // Used only without a frame count: `--frames 10 --seconds 3` runs 10 frames.
    const double seconds = o.seconds > 0 ? o.seconds : app::kHeadlessDefaultSeconds;
    if (o.frames > 0)
        out << "berm: running the scene '" << scene << "' headless for " << o.frames << " frames\n";
    else
        out << "berm: running the scene '" << scene << "' headless for " << seconds
            << " simulated seconds\n";
    out.flush();
    if (!runtime.loadSceneNow(scene)) {
        err << "berm: the scene '" << scene << "' does not load\n";
        return 3;
    }
    berm::HeadlessRunner runner(runtime);
    if (o.frames > 0)
        runner.frames(static_cast<int>(o.frames));
    else
        runner.seconds(seconds);
    out << "berm: stopped in scene '" << runtime.activeSceneName() << "' after "
        << runtime.time().frameCount() << " frames\n";
    return 0;
}
