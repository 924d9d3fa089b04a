#pragma once
// The starting grid: in a championship only the player's slot and the
// opponent's slot show; otherwise every slot does.
#include <vector>

#include "platform/runtime/object.hpp"

class VKT_startingGridmanger : public berm::Behaviour {
public:
    static constexpr const char* kPlayerText = "Player(YOU)";

    // ---- editor surface ----
    // Slot 0 is the player's and has a text as its child 1.
    std::vector<berm::Ref<berm::GameObject>> allplayers;

    void Start() override;
};

template <> struct berm::RefTypeName<VKT_startingGridmanger> {
    static const char* name() { return "VKT_startingGridmanger"; }
};
