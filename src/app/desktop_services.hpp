#pragma once
// What the desktop gives the game that the runtime only records: a web
// browser for the links the game opens (a rate page, a privacy page, the
// studio's games). The machine's calendar comes from berm::localDateTimeNow.
#include <cstddef>

#include "platform/runtime/runtime.hpp"

namespace app {

// Hands every address the game asked to open since the last call to the
// system's web browser, when it is a web page (http or https; the game's own
// links and anything else are left to the game).
class BrowserLinks {
public:
    void openNew(berm::Runtime& runtime);

private:
    std::size_t seen_ = 0;
};

} // namespace app
