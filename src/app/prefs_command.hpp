#pragma once
#include <ostream>
#include <string>
#include <vector>

// berm prefs list|get KEY|set KEY int|float|string VALUE [--save FILE]
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
