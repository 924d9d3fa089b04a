#pragma once
// The fee under a cup or league button, as the entry will take it: the price
// when the balance covers it, and "FREE ENTRY" when it does not (the entry
// then goes ahead without charging anything).
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class EntryFeeLabel : public berm::Behaviour {
public:
    // ---- editor surface ----
    int fee = 0;
    berm::Ref<berm::Text> label;

    void Update() override;

    // The label for `fee` against `balance`.
    static std::string textFor(int fee, float balance);
};
