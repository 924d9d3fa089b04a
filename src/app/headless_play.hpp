#pragma once
#include <ostream>

#include "app/play_options.hpp"

// Runs the game without a window on the simulated clock: the first scene (or
// the one asked for) for the frames or simulated seconds asked for.
int runHeadlessPlay(const app::PlayOptions& options, std::ostream& out, std::ostream& err);
