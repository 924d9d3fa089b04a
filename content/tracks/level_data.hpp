#pragma once
// The built-in level table, loaded once per process, and the numbers the
// scenes show and pay: rewards, time limits, objectives and entry fees.
#include <optional>
#include <string>
#include <vector>

#include "content/tracks/track_levels.hpp"

namespace content {

// The built-in table, read afresh (a test may point the content folder
// elsewhere); empty, with the reason in `error`, when it cannot be read.
std::optional<LevelTable> builtInLevels(std::string* error = nullptr);

// Coin rewards of racing levels 1 to 10.
const std::vector<int>& levelRewards();
// Coin rewards of stunt levels 1 to 10.
const std::vector<int>& stuntRewards();
// Entry fees, when the table gives none.
int cupFee(int cup);
int leagueFee(int league);
// What a won stage of a cup with that entry fee pays: playoff, semi-final, final.
std::vector<int> cupStagePrizes(int fee);
// What a league race with that entry fee pays when the player finishes in the first three.
int leaguePrize(int fee);

} // namespace content
