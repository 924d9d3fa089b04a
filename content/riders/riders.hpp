#pragma once
// The three named opponents of the championship and the computer riders of
// the racing levels: names, pictures and legs.
#include <string>
#include <vector>

#include "platform/runtime/ui_assets.hpp"

namespace content {

struct OpponentSpec {
    std::string name;
    std::string picture; // sprite name
    float legsPower = 0; // watts at full pedalling
    int bike = 0;        // index into bikeList() of the bike they ride
};

// Opponent k (0-based) is opponent number k + 1 of the championship, and the
// rider tagged "Opponent_<k+1>" in the races.
const std::vector<OpponentSpec>& opponents();

std::vector<std::string> opponentNames();
std::vector<berm::SpriteHandle> opponentPictures();
berm::SpriteHandle playerPicture();

} // namespace content
