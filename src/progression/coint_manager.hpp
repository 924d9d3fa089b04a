#pragma once
// Counts the coins picked up on a track in the race cash counter
// "PLAYER_CASH" and pays each into the scene's wallet, so the balance every
// coin display shows grows with it; the same object carries the pick-up sound.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class cointManager : public berm::Behaviour {
public:
    static constexpr int kCoinValue = 5;

    // ---- editor surface ----
    int totalCoins = 0;
    berm::Ref<berm::Text> totalCoinsText;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // One coin taken: "PLAYER_CASH" and the balance grow by kCoinValue.
    void updateCoins();
};

template <> struct berm::RefTypeName<cointManager> {
    static const char* name() { return "cointManager"; }
};
