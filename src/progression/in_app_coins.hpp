#pragma once
// A balance label that shows the stored balance when asked.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class InAppCoins : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::Text> _CoinsCount;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void UpdateCoins();
};
