/*
 * Gives the desktop's answers to what GameHost asks of its platform: where saves go and with which
 * options, whether the SDKs may use worker threads, which OpenGL to open and whether there is a
 * touch device.
 */
#include <SDL.h>

#include "app/host_platform.hpp"

namespace app {

namespace {

class DesktopPlatform : public HostPlatform {
public:
    std::string defaultSavePath() const override { return berm::PreferenceStore::defaultPath(); }
    berm::SaveOptions saveOptions() override { return {}; }
    bool sdkWorkerThreads() const override { return true; }
    GlApi glApi() const override { return GlApi::Core33; }
    // Known once the window has opened SDL's video.
    bool touchScreen() const override { return SDL_GetNumTouchDevices() > 0; }
};

} // namespace

std::unique_ptr<HostPlatform> desktopPlatform() {
    return std::make_unique<DesktopPlatform>();
}

} // namespace app
