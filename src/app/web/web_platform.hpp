#pragma once
// The browser host's platform: the save in IndexedDB (Emscripten's IDBFS,
// mounted at /save by the page before the game starts), kept with the
// rollback journal and copied to IndexedDB after each commit; the SDK
// stand-ins' worker steps on the main thread; WebGL 2; a touch screen when
// the browser reports one.
#include <memory>

#include "app/host_platform.hpp"

namespace app {

inline constexpr const char* kWebSavePath = "/save/save.db";

std::unique_ptr<HostPlatform> webPlatform();

} // namespace app
