// `berm screenshot`: runs a scene on the simulated clock offscreen and writes
// the last frame as a PNG. On-screen buttons can be pressed on the way
// (--click) and the player's bike ridden round the race's waypoint loop
// (--autopilot), so a race in progress can be shown; the same options give
// the same image.
#include <CLI/CLI.hpp>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "app/demo/demo_scene.hpp"
#include "app/game_host.hpp"
#include "app/simulator/simulator_autopilot.hpp"
#include "app/window_commands.hpp"
#include "app/window_size.hpp"
#include "content/content.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/ui.hpp"
#include "race/scps_container.hpp"
#include "race/scps_manager.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/time_manager.hpp"

namespace {

constexpr int kClickGap = 30; // frames between clicks given without a frame

constexpr const char* kClickHelp =
    "press the active on-screen button whose object is NAME, as a player's click does "
    "(repeatable). NAME@N presses it once N frames have run; a bare NAME 30 frames after the "
    "previous click (the first after 30 frames). Clicks go in order and before the last frame. "
    "No operable button of that name at that moment: an error listing the buttons there, "
    "exit 2, no image";

// One planned press; frame is the number of frames already run when it happens.
struct Click {
    std::string name;
    int frame = 0;
};

// NAME or NAME@FRAME, in order, each frame no earlier than the one before.
std::optional<std::string> planClicks(const std::vector<std::string>& specs, int frames,
                                      std::vector<Click>& clicks) {
    int previous = 0;
    for (const std::string& spec : specs) {
        Click c;
        // The last @ splits the spec, so a name may contain one itself: "a@b@5" means button "a@b"
        // at frame 5.
        const std::size_t at = spec.rfind('@');
        if (at == std::string::npos) {
            c.name = spec;
            // A bare name counts on from the click before, however that one was given: after
            // "A@100", a bare B lands on frame 130.
            c.frame = (clicks.empty() ? 0 : previous) + kClickGap;
        } else {
            c.name = spec.substr(0, at);
            const char* first = spec.data() + at + 1;
            const char* last = spec.data() + spec.size();
            // from_chars stops at the first character it cannot use, so the end pointer must be
            // compared to refuse "5x". It does accept a minus sign, hence the separate test for
            // negative frames.
            const auto [end, ec] = std::from_chars(first, last, c.frame);
            if (ec != std::errc() || end != last || first == last || c.frame < 0)
                return fmt::format("--click '{}': the frame after @ is not a whole number", spec);
        }
        if (c.name.empty())
            return fmt::format("--click '{}': no button name", spec);
        // Equal frames are allowed; such clicks are pressed one after the other before the same
        // frame. The main loop relies on this order, since it looks only at the next click in the
        // list.
        if (c.frame < previous)
            return fmt::format("--click '{}': frame {} comes before the previous click's {}", spec,
                               c.frame, previous);
        // Clicks are pressed before the frame of their number is stepped, so with 60 frames the
        // last usable number is 59.
        if (c.frame >= frames)
            return fmt::format("--click '{}': frame {} is not before the last frame ({} frames)",
                               spec, c.frame, frames);
        previous = c.frame;
        clicks.push_back(std::move(c));
    }
    return std::nullopt;
}

// Presses the first operable button named `name`; otherwise says why not.
std::optional<std::string> press(berm::Runtime& rt, const std::string& name) {
    // Gathered along the way, so that a failed search can list what could have been pressed
    // instead.
    std::vector<std::string> there;
    bool locked = false;
    for (berm::Button* b : rt.findObjectsOfType<berm::Button>()) {
        const std::string& n = b->gameObject().name();
        if (n == name) {
            if (b->click())
                return std::nullopt;
            // A refused click does not end the search, as a later button may have the same name.
            // The flag only selects the wording of the error.
            locked = true;
        } else if (b->isOperable()) {
            there.push_back(n);
        }
    }
    std::sort(there.begin(), there.end());
    // unique drops adjacent repeats only, which is why the names are sorted first.
    there.erase(std::unique(there.begin(), there.end()), there.end());
    return fmt::format("{} '{}' in scene '{}' (operable buttons: {})",
                       locked ? "cannot press the locked button" : "no active button named", name,
                       rt.activeSceneName(),
                       there.empty() ? "none" : fmt::format("{}", fmt::join(there, ", ")));
}

// Rides the player's bike with the simulator's autopilot (through the axes and
// keys a player uses), hands off until the race clock runs: a fair start.
// Race scenes have the newer rider switch and clock, mission levels the older ones.
class RaceRider {
public:
    // Meant to be called once per frame, before the step, so that the input it gives is seen by
    // that frame.
    void drive(berm::Runtime& rt) {
        berm::GameObject* bike = nullptr;
        bool paused = true;
        if (const VKT_TruckSwitchManager* bikes = VKT_TruckSwitchManager::instance.get()) {
            bike = bikes->currentCycle.get();
            paused = VKT_TimeManager::isTimerPaused;
        } else if (const TruckSwitchManager* older = TruckSwitchManager::instance.get()) {
            bike = older->currentCycle.get();
            paused = TimeManager::isTimerPaused;
        }
        // Without a bike nothing is set up either, so the waypoints are read only once a rider is
        // there.
        if (!bike)
            return;
        if (!ready_)
            setup(rt);
        if (paused) {
            pilot_.release(rt);
            return;
        }
        pilot_.drive(rt, *bike, true);
    }

private:
    // Runs once per RaceRider. Without standings or a container the loop stays empty, and the
    // autopilot is still set up with it.
    void setup(berm::Runtime& rt) {
        std::vector<berm::Vec3> loop;
        if (const SCPSManager* standings = rt.findObjectOfType<SCPSManager>(true))
            if (const SCPSContainer* c = standings->_WaypointContainer.get())
                for (const auto& w : c->wp)
                    if (const berm::Transform* t = w.get())
                        loop.push_back(t->position());
        pilot_.setup(rt, loop);
        ready_ = true;
    }

    content::Autopilot pilot_;
    bool ready_ = false;
};

} // namespace

// Returns 0 when the image is written or help or the list is printed, 2 for bad arguments or a
// click that fails, 3 when the host cannot start and 4 when the PNG cannot be written. Arguments
// are checked before the host starts, so a mistake there is reported without rendering.
int runScreenshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("berm screenshot");
    std::string scene, size = "1280x720", file, save;
    int frames = 60, quality = 2;
    bool noUi = false, list = false, autopilot = false;
    std::vector<std::string> clickSpecs;
    app.add_option("--scene", scene, "scene to render");
    app.add_option("--frames", frames, "frames to run first (1/60 s each)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--size", size, "image size WxH");
    app.add_option("--out", file, "PNG file to write");
    app.add_option("--quality", quality, "quality level: 0 Low, 1 Medium, 2 High")
        ->check(CLI::Range(0, 2));
    app.add_option("--click", clickSpecs, kClickHelp)->type_name("NAME[@N]");
    app.add_flag("--autopilot", autopilot,
                 "ride the player's bike round the race's waypoint loop (pedal and steer) once "
                 "the race clock runs; a race starts with --click StartButton");
    app.add_flag("--no-ui", noUi, "leave out the canvases and the ad layer");
    auto* saveOption =
        app.add_option("--save", save, "save file to play on (default: a fresh save in memory)");
    app.add_flag("--list-scenes", list, "print the scenes that can be rendered");
    // CLI11 takes arguments from the back of the vector it is given, so they are passed in
    // reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) { // --help
            out << app.help();
            return 0;
        }
        err << "usage: berm screenshot --scene NAME [--frames N] [--size WxH] [--quality Q] "
               "[--click NAME[@N]]... [--autopilot] [--no-ui] [--save FILE] --out FILE.png\n"
               "       berm screenshot --list-scenes\n"
            << e.what() << "\n";
        return 2;
    }
    if (list) {
        // Listing needs only the registered scenes, so a plain runtime is used without a window or
        // host.
        berm::Runtime runtime;
        content::registerScenes(runtime);
        for (int i = 0; i < runtime.sceneCountInBuild(); ++i)
            if (const auto* s = runtime.sceneByIndex(i))
                out << s->name << "\n";
        out << app::kDemoSceneName << "\n";
        return 0;
    }
    // An empty save string otherwise means the default in-memory save, so the option's count is
    // what tells an explicit empty name from a missing one.
    if (saveOption->count() > 0 && save.empty()) {
        err << "berm screenshot: --save needs a file name, not an empty one\n";
        return 2;
    }
    if (scene.empty() || file.empty()) {
        err << "berm screenshot: --scene and --out are needed\n";
        return 2;
    }
    std::vector<Click> clicks;
    if (auto problem = planClicks(clickSpecs, frames, clicks)) {
        err << "berm screenshot: " << *problem << "\n";
        return 2;
    }
    app::HostOptions options;
    options.scene = scene;
    options.save = save;
    options.window.offscreen = true;
    options.window.vsync = false;
    options.sound = false;
    options.ui = !noUi;
    options.adaptDetail = false; // the same image every run
    // The scene as a player meets it: after the ad start-up, with its banners;
    // nobody is there to answer a consent form or close an ad.
    options.adsFirst = true;
    options.sdk = content::unattendedOptions();
    if (!app::parseWindowSize(size, options.window.width, options.window.height)) {
        err << "berm screenshot: --size wants WxH, e.g. 1280x720\n";
        return 2;
    }
    app::GameHost host(options, app::desktopPlatform());
    // Checked between constructing and starting the host, so that a misspelt scene gives exit 2
    // and not the start-up failure's 3.
    if (!host.runtime().sceneByName(scene)) {
        err << "berm screenshot: no scene named '" << scene << "'\n";
        return 2;
    }
    std::string error;
    if (!host.start(error)) {
        err << "berm screenshot: cannot render offscreen: " << error << "\n";
        return 3;
    }
    host.runtime().app().SetQualityLevel(quality);
    RaceRider pilot;
    std::size_t nextClick = 0;
    // The rate is also measured from the last click on: the scene as it is
    // played, without its loading and the panels before.
    const int steadyFrom = clicks.empty() ? 0 : clicks.back().frame;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    Clock::time_point steadyBegin = begin;
    int ran = 0;
    for (; ran < frames; ++ran) {
        // Taken before the last click is pressed, so the click's own frame belongs to the measured
        // stretch. With clicks at 30 and 90 and 300 frames, it covers 210 frames.
        if (ran == steadyFrom)
            steadyBegin = Clock::now();
        // Comparing for equality is enough because the planned frames never decrease and all lie
        // below the frame count. A failed press leaves before any image is written.
        for (; nextClick < clicks.size() && clicks[nextClick].frame == ran; ++nextClick)
            if (auto problem = press(host.runtime(), clicks[nextClick].name)) {
                err << "berm screenshot: after " << ran << " frames: " << *problem << "\n";
                return 2;
            }
        // The pilot acts after the clicks and before the step, so a race started by a click is
        // handled in the same pass.
        if (autopilot)
            pilot.drive(host.runtime());
        if (!host.step(berm::HeadlessRunner::kFrame)) {
            err << "berm screenshot: the game quit after " << ran << " frames\n";
            // An early quit still goes on to write an image; ran then holds the number of
            // completed frames.
            break;
        }
        // Waits for the GPU, so the measured time includes the drawing and not just the queuing of
        // commands.
        glFinish();
        // The last frame is read back below instead of being presented, since OpenGL does not
        // promise to keep the back buffer's contents across a swap.
        if (ran + 1 < frames)
            host.present();
    }
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    const double steadySeconds = std::chrono::duration<double>(end - steadyBegin).count();
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = host.readPixels(w, h);
    // Pixels are four bytes each, so index 3 and each fourth byte after it is an alpha value.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the window is opaque
    if (!stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4)) {
        err << "berm screenshot: cannot write " << file << "\n";
        return 4;
    }
    std::string steady;
    // If the game quit at or before the last click, there is no steady stretch to report and the
    // text stays empty.
    if (!clicks.empty() && ran > steadyFrom)
        steady = fmt::format("; {} frames after the last click: {:.1f} frames per second",
                             ran - steadyFrom,
                             steadySeconds > 0 ? (ran - steadyFrom) / steadySeconds : 0.0);
    out << fmt::format(
        "berm: {} frames of '{}' at {}x{} in {:.2f} s ({:.1f} frames per second{}, {}); "
        "wrote {}\n",
        ran, host.runtime().activeSceneName(), w, h, seconds, seconds > 0 ? ran / seconds : 0.0,
        steady, host.window().rendererName(), file);
    return 0;
}
