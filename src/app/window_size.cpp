/*
 * Parses a window size strictly, writing the results only once the whole text has passed.
 */
#include "app/window_size.hpp"

#include <charconv>

namespace app {

bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto a = std::from_chars(begin, begin + x, w);
    auto b = std::from_chars(begin + x + 1, end, h);
    // Both numbers must use up their whole part, so "1280x720p" fails, as do an empty side and a
    // number too large for int.
    if (a.ec != std::errc() || a.ptr != begin + x || b.ec != std::errc() || b.ptr != end)
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace app
