#pragma once
// What only one host can have, behind one small interface: where the save
// lives and how it is kept, whether the stand-in SDKs may start threads, which
// OpenGL the window asks for, and whether the device has a touch screen. The
// desktop window and the browser page each give their own; GameHost asks.
#include <memory>
#include <string>

#include "app/window/game_window.hpp"
#include "platform/runtime/prefs.hpp"

namespace app {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;
    // The save when no file is named.
    virtual std::string defaultSavePath() const = 0;
    // How the save is kept: its journal, and what follows each commit.
    virtual berm::SaveOptions saveOptions() = 0;
    // Whether the SDK stand-ins run their worker steps on threads of their own.
    virtual bool sdkWorkerThreads() const = 0;
    virtual GlApi glApi() const = 0;
    virtual bool touchScreen() const = 0;
};

// The Linux desktop: the save in the user's data folder with a WAL journal,
// worker threads, OpenGL 3.3 core, a touch screen when SDL sees one.
std::unique_ptr<HostPlatform> desktopPlatform();

} // namespace app
