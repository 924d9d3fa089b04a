#pragma once
// A balance label that follows the scene's wallet every frame.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class Coins_Store : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::Text> _CoinsCount; // may be empty
    // The label of the current scene (the last one created).
    static inline berm::Ref<Coins_Store> _Instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void UpdateCoins();

private:
    bool reportedNoWallet_ = false;
};

template <> struct berm::RefTypeName<Coins_Store> {
    static const char* name() { return "Coins_Store"; }
};
