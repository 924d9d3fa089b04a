#include "app/desktop_services.hpp"

#include <SDL.h>

#include <ctime>
#include <string>

#include "screens/link_address.hpp"

namespace app {

berm::Time::Clock::time_point localWallClock() {
    using Clock = berm::Time::Clock;
    const std::time_t now = Clock::to_time_t(Clock::now());
    std::tm local{};
    if (!localtime_r(&now, &local))
        return Clock::from_time_t(now);
    // The local calendar fields, counted as if they were UTC.
    return Clock::from_time_t(timegm(&local));
}

void BrowserLinks::openNew(berm::Runtime& runtime) {
    const std::vector<std::string>& opened = runtime.app().openedUrls;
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
