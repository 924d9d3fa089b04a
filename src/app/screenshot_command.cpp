#include <CLI/CLI.hpp>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

#include "app/demo/demo_scene.hpp"
#include "app/game_host.hpp"
#include "app/window_commands.hpp"
#include "app/window_size.hpp"
#include "content/content.hpp"
#include "platform/runtime/headless.hpp"

int runScreenshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("berm screenshot");
    std::string scene, size = "1280x720", file;
    int frames = 60, quality = 2;
    bool noUi = false, list = false;
    app.add_option("--scene", scene, "scene to render");
    app.add_option("--frames", frames, "frames to run first (1/60 s each)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--size", size, "image size WxH");
    app.add_option("--out", file, "PNG file to write");
    app.add_option("--quality", quality, "quality level: 0 Low, 1 Medium, 2 High")
        ->check(CLI::Range(0, 2));
    app.add_flag("--no-ui", noUi, "leave out the canvases and the ad layer");
    app.add_flag("--list-scenes", list, "print the scenes that can be rendered");
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        err << "usage: berm screenshot --scene NAME [--frames N] [--size WxH] [--quality Q] "
               "[--no-ui] --out FILE.png\n       berm screenshot --list-scenes\n"
            << e.what() << "\n";
        return 2;
    }
    if (list) {
        berm::Runtime runtime;
        content::registerScenes(runtime);
        for (int i = 0; i < runtime.sceneCountInBuild(); ++i)
            if (const auto* s = runtime.sceneByIndex(i))
                out << s->name << "\n";
        out << app::kDemoSceneName << "\n";
        return 0;
    }
    if (scene.empty() || file.empty()) {
        err << "berm screenshot: --scene and --out are needed\n";
        return 2;
    }
    app::HostOptions options;
    options.scene = scene;
    options.window.offscreen = true;
    options.window.vsync = false;
    options.sound = false;
    options.ui = !noUi;
    options.adaptDetail = false; // the same image every run
    if (!app::parseWindowSize(size, options.window.width, options.window.height)) {
        err << "berm screenshot: --size wants WxH, e.g. 1280x720\n";
        return 2;
    }
    app::GameHost host(options);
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
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (!host.step(berm::HeadlessRunner::kFrame)) {
            err << "berm screenshot: the game quit after " << i << " frames\n";
            break;
        }
        glFinish();
        if (i + 1 < frames)
            host.present();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = host.readPixels(w, h);
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the window is opaque
    if (!stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4)) {
        err << "berm screenshot: cannot write " << file << "\n";
        return 4;
    }
    out << fmt::format(
        "berm: {} frames of '{}' at {}x{} in {:.2f} s ({:.1f} frames per second, {}); "
        "wrote {}\n",
        frames, host.runtime().activeSceneName(), w, h, seconds,
        seconds > 0 ? frames / seconds : 0.0, host.window().rendererName(), file);
    return 0;
}
