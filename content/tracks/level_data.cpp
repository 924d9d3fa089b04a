#include "content/tracks/level_data.hpp"

#include <algorithm>

namespace content {

std::optional<LevelTable> builtInLevels(std::string* error) {
    LevelTableLoad load = loadBuiltInLevels();
    if (!load.ok() && error)
        *error = load.error.message();
    return std::move(load.table);
}

const std::vector<int>& levelRewards() {
    static const std::vector<int> rewards = {250, 300, 350, 400, 500, 600, 700, 800, 900, 1000};
    return rewards;
}

const std::vector<int>& stuntRewards() {
    static const std::vector<int> rewards = {200, 250, 300, 350, 400, 500, 600, 700, 800, 900};
    return rewards;
}

int cupFee(int cup) {
    static const std::vector<int> fees = {200, 400, 800, 1500};
    return cup >= 0 && cup < static_cast<int>(fees.size()) ? fees[static_cast<std::size_t>(cup)]
                                                           : 0;
}

int leagueFee(int league) {
    static const std::vector<int> fees = {300, 500, 700, 1000, 1500, 2000};
    return league >= 0 && league < static_cast<int>(fees.size())
               ? fees[static_cast<std::size_t>(league)]
               : 0;
}

std::vector<int> cupStagePrizes(int fee) {
    const int base = std::max(fee, 100);
    return {base / 2, base, base * 2};
}

int leaguePrize(int fee) {
    return std::max(fee, 100) * 3 / 2;
}

} // namespace content
