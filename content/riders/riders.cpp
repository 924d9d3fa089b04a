/*
 * Keeps the named opponents in one shared list and derives the name and picture lists from it in
 * the same order, so index k means the same opponent in each. Pictures are looked up by sprite
 * name on every call.
 */
#include "content/riders/riders.hpp"

#include "content/scenes/scene_kit.hpp"

namespace content {

const std::vector<OpponentSpec>& opponents() {
    static const std::vector<OpponentSpec> list = {
        {"Rico Vance", "opponent rico", 1700, 1},
        {"Mia Storm", "opponent mia", 1850, 2},
        {"Axel Kade", "opponent axel", 2000, 3},
    };
    return list;
}

std::vector<std::string> opponentNames() {
    std::vector<std::string> out;
    for (const auto& o : opponents())
        out.push_back(o.name);
    return out;
}

std::vector<berm::SpriteHandle> opponentPictures() {
    std::vector<berm::SpriteHandle> out;
    for (const auto& o : opponents())
        out.push_back(kit::sprite(o.picture));
    return out;
}

berm::SpriteHandle playerPicture() {
    return kit::sprite("player picture");
}

} // namespace content
