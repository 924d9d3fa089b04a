// A cup or league card's fee says what the entry will take: the fee when the
// balance covers it, "FREE ENTRY" when it does not.
#include <gtest/gtest.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "progression/entry_fee_label.hpp"
#include "race/pref_keys.hpp"

using namespace berm;

TEST(EntryFeeLabel, SaysWhatTheEntryTakes) {
    struct Case {
        int fee;
        float balance;
        const char* text;
    };
    const Case cases[] = {
        {500, 900, "ENTRY 500"},   {1000, 1000, "ENTRY 1000"}, // exactly enough is charged
        {1000, 900, "FREE ENTRY"}, {500, 0, "FREE ENTRY"},
        {0, 300, "FREE ENTRY"}, // nothing to pay
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryFeeLabel::textFor(c.fee, c.balance), c.text) << c.fee << " " << c.balance;
}

TEST(EntryFeeLabel, FollowsTheScenesWalletAsItChanges) {
    Runtime rt;
    HeadlessRunner run(rt);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 900);
    Data_Store& wallet = rt.createObject("Data_Store").addComponent<Data_Store>();
    Text& text = rt.createObject("Cup2Fee").addComponent<Text>();
    auto& label = text.gameObject().addComponent<EntryFeeLabel>();
    label.fee = 1000;
    label.label = text.ref<Text>();
    run.frames(1);
    EXPECT_EQ(text.text, "FREE ENTRY");
    wallet.PurchasCoins(100);
    run.frames(1);
    EXPECT_EQ(text.text, "ENTRY 1000");
}
