#pragma once
#include <string>

namespace app {

// "1280x720" into its parts; false for anything else or sizes outside 16..8192.
bool parseWindowSize(const std::string& text, int& width, int& height);

} // namespace app
