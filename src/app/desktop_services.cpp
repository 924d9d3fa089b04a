/*
 * Walks the runtime's list of opened addresses with a cursor kept between calls, so that earlier
 * entries are not opened again, and logs how each attempt went.
 */
#include "app/desktop_services.hpp"

#include <SDL.h>

#include <string>

#include "screens/link_address.hpp"

namespace app {

void BrowserLinks::openNew(berm::Runtime& runtime) {
    const std::vector<std::string>& opened = runtime.app().openedUrls;
    // A list shorter than the cursor has been cleared or cut, so the cursor falls back to its end.
    if (opened.size() < seen_)
        seen_ = opened.size();
    for (; seen_ < opened.size(); ++seen_) {
        const std::string& url = opened[seen_];
        const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        if (!web || !screens::isOpenableAddress(url))
            continue;
        if (SDL_OpenURL(url.c_str()) == 0)
            runtime.log().info("window: opened " + url + " in the web browser");
        else
            runtime.log().warning("window: the web browser could not open " + url + " (" +
                                  SDL_GetError() + ")");
    }
}

} // namespace app
