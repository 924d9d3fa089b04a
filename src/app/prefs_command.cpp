// Placeholder until the prefs tool lands.
#include "app/prefs_command.hpp"

int runPrefsCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "usage: berm prefs list|get KEY|set KEY int|float|string VALUE [--save FILE]\n";
    return 2;
}
