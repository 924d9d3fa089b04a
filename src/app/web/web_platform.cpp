#include "app/web/web_platform.hpp"

#include <emscripten.h>

namespace app {

namespace {

// The page's save keeper (berm_pre.js) copies /save to IndexedDB.
EM_JS(void, bermSaveCommitted, (), {
    if (Module.bermSave)
        Module.bermSave.committed();
});

EM_JS(int, bermTouchScreen, (),
      { return (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ? 1 : 0; });

class WebPlatform : public HostPlatform {
public:
    std::string defaultSavePath() const override { return kWebSavePath; }
    berm::SaveOptions saveOptions() override {
        berm::SaveOptions options;
        // WAL needs shared memory for its index, which one wasm instance on
        // an in-memory file system does not give; the rollback journal keeps
        // each commit whole in the one file that is copied.
        options.journal = berm::SaveJournal::Delete;
        options.afterCommit = [] { bermSaveCommitted(); };
        return options;
    }
    // Browsers give WebAssembly threads only to cross-origin-isolated pages.
    bool sdkWorkerThreads() const override { return false; }
    GlApi glApi() const override { return GlApi::Es30; }
    bool touchScreen() const override { return bermTouchScreen() != 0; }
};

} // namespace

std::unique_ptr<HostPlatform> webPlatform() {
    return std::make_unique<WebPlatform>();
}

} // namespace app
