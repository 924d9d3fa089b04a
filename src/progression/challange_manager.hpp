#pragma once
// The quick-race challenge screen: draws the challenger the player meets.
#include "platform/runtime/object.hpp"

class ChallangeManager : public berm::Behaviour {
public:
    static constexpr int kChallengers = 3; // challenger numbers 0, 1, 2

    // ---- editor surface ----
    berm::Ref<berm::GameObject> Nextloading;
    berm::Ref<berm::GameObject> Backloading; // no operation uses it
    int xyz = 0;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void playgame();
};
