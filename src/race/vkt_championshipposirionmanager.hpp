#pragma once
// The pictures and texts of the championship result panel, filled by the race
// controller when a championship race is won. It has no behaviour of its own.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class VKT_championshipposirionmanager : public berm::Behaviour {
public:
    // Winner slot 0 and loser slot 1, each carrying a UI image.
    std::vector<berm::Ref<berm::GameObject>> Playerimage;
    // Index = opponent number − 1.
    std::vector<berm::SpriteHandle> OpponentSprites;
    berm::SpriteHandle PlayerSprites;
    berm::Ref<berm::Text> Winnername;
    berm::Ref<berm::Text> LoserName;
    berm::Ref<berm::GameObject> trophyimg;
};

template <> struct berm::RefTypeName<VKT_championshipposirionmanager> {
    static const char* name() { return "VKT_championshipposirionmanager"; }
};
