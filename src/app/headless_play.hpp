#pragma once
#include <ostream>
#include <string>
#include <vector>

// Runs the game without a window: the first scene on the simulated clock.
int runHeadlessPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
