#pragma once
// The windowed commands: `berm play` (the game in a window, or headless with
// --headless or when there is no display) and `berm screenshot`.
#include <ostream>
#include <string>
#include <vector>

int runWindowPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runScreenshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
