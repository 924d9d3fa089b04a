#pragma once
#include <ostream>
#include <string>
#include <vector>

// berm simulate [--mode M] [--level N] [--cup N] [--league N] [--stage N] [--bike K] [--seed S]
//               [--player autopilot|idle] [--max-seconds T] [--save FILE | --fresh]
//               [--json] [--log]
// Runs one race headless and reports it; exit 2 on bad arguments, 3 when the
// race cannot start.
int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
