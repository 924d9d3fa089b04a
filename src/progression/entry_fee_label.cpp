#include "progression/entry_fee_label.hpp"

#include <fmt/format.h>

#include "race/vkt_champoinships.hpp"

std::string EntryFeeLabel::textFor(int fee, float balance) {
    // The same rule the entry follows: the fee is taken when it is not above the balance.
    if (fee <= 0 || static_cast<float>(fee) > balance)
        return "FREE ENTRY";
    return fmt::format("ENTRY {}", fee);
}

void EntryFeeLabel::Update() {
    if (berm::Text* t = label.get())
        t->text = textFor(fee, career_entry::balance(*this));
}
