// The coin wallet: what it reads on creation, earning, spending and the
// resets of a stunt level.
#include <gtest/gtest.h>

#include <limits>

#include <fmt/format.h>

#include "platform/runtime/headless.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"

using namespace berm;

namespace {

// Runs a real Data_Store on a headless runtime and checks each operation twice over, in the
// component's fields and in the preference store that outlives it. Starting values are written to
// the store before the component is added, because lives and spin turns are expected right after
// creation, while the balance, high score and item counts are looked at after a first frame. The
// fixture covers the plain balance cases; tests that need other stored values or several wallets
// build their own runtime. Many operations are invoked by name through `call`, so renaming a
// method means changing the string here too.
struct Wallet {
    Runtime rt;
    HeadlessRunner run{rt};
    Data_Store* wallet = nullptr;

    explicit Wallet(float balance = 0, float high = 0) {
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        rt.prefs().SetFloat(PrefKeys::HighScore, high);
        wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
        run.frames(1);
    }
    PreferenceStore& prefs() { return rt.prefs(); }
};

} // namespace

TEST(Wallet, CreationReadsTheStoreAndAlwaysStartsWithThreeLives) {
    Runtime rt;
    HeadlessRunner run(rt);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 420.5f);
    rt.prefs().SetFloat(PrefKeys::HighScore, 90);
    rt.prefs().SetInt(PrefKeys::HealthBoxes, 2);
    rt.prefs().SetInt(PrefKeys::PurchaseGrenade, 4);
    rt.prefs().SetInt(PrefKeys::TotalSpinTurns, 7);
    // A leftover 0 must not be picked up: the wallet is expected to begin with 3 lives whatever
    // the store says.
    rt.prefs().SetInt(PrefKeys::TotalLives, 0); // left by an earlier stunt level
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    // Checked before any frame has run, so the instance pointer, the lives and the spin turns must
    // already be set when addComponent returns.
    EXPECT_EQ(Data_Store::Instance.get(), &wallet);
    EXPECT_EQ(wallet.TotalLives, 3);
    EXPECT_EQ(wallet.TotalSpinTurns, 7);
    // The balance, high score, kits and grenades are compared only after this frame.
    run.frames(1);
    EXPECT_FLOAT_EQ(wallet.totalScore, 420.5f);
    EXPECT_FLOAT_EQ(wallet.highscore, 90);
    EXPECT_EQ(wallet.TotalHealthPackets, 2);
    EXPECT_EQ(wallet.TotalGernade, 4);
    // The score counts what this wallet has earned, so a saved balance of 420.5 still leaves it at
    // 0.
    EXPECT_FLOAT_EQ(wallet.score, 0);
}

TEST(Wallet, EarningAddsToTheBalanceAndTheRunsScoreAndRaisesTheHighScore) {
    struct Case {
        float balance, high;
        std::vector<float> earnings;
        float balanceAfter, scoreAfter, highAfter;
        bool highWritten;
    };
    // The high score is compared with the score, not with the balance. In the second row 100 + 150
    // gives a score of 250, below 300, so the record stands although the balance reaches 750; a
    // further 60 makes 310 and replaces it.
    const Case cases[] = {
        {0, 0, {100}, 100, 100, 100, true},
        {500, 300, {100, 150}, 750, 250, 300, false},
        {500, 300, {100, 150, 60}, 810, 310, 310, true},
        {20, 0, {0}, 20, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("balance {} high {}", c.balance, c.high));
        Wallet w(c.balance, c.high);
        // The earnings go in one by one, so the score has to accumulate over several calls.
        for (float amount : c.earnings)
            w.wallet->PurchasCoins(amount);
        EXPECT_FLOAT_EQ(w.wallet->totalScore, c.balanceAfter);
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        EXPECT_FLOAT_EQ(w.wallet->score, c.scoreAfter);
        EXPECT_FLOAT_EQ(w.wallet->highscore, c.highAfter);
        // Where `highWritten` is false the store must still hold the value the fixture put there.
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(PrefKeys::HighScore),
                        c.highWritten ? c.highAfter : c.high);
    }
}

TEST(Wallet, SpendingNeverTakesTheBalanceBelowZero) {
    struct Case {
        float balance, price, after;
    };
    // A price is taken whole or not at all: 499 against 500 leaves 499 rather than 0, while a
    // balance equal to the price is spent down to exactly 0.
    for (Case c : {Case{500, 500, 0}, Case{499, 500, 499}, Case{1000, 250, 750}, Case{0, 1, 0}}) {
        SCOPED_TRACE(fmt::format("{} - {}", c.balance, c.price));
        Wallet w(c.balance);
        w.wallet->ConsumeCoins(c.price);
        EXPECT_FLOAT_EQ(w.wallet->totalScore, c.after);
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(PrefKeys::TotalScore), c.after);
    }
}

TEST(Wallet, EarningBeforeTheFirstFrameAddsToTheSavedBalance) {
    Runtime rt;
    rt.prefs().SetFloat(PrefKeys::TotalScore, 300);
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    // No frame has run yet. An implementation that loaded the balance only in its first frame
    // would start from 0 here and overwrite the saved 300 with 50.
    wallet.PurchasCoins(50);
    EXPECT_FLOAT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), 350);
    // The first frame must neither add the 50 again nor put the old 300 back.
    HeadlessRunner(rt).frames(1);
    EXPECT_FLOAT_EQ(wallet.totalScore, 350);
}

TEST(Wallet, EachResetSpendsALifeAndWritesWhatIsLeft) {
    Wallet w;
    // Starting from 3, four resets lead to -1: the count has no floor at zero.
    const int expected[] = {2, 1, 0, -1};
    for (int left : expected) {
        w.wallet->call("ConsumeLives", 1);
        EXPECT_EQ(w.wallet->TotalLives, left);
        EXPECT_EQ(w.prefs().GetInt(PrefKeys::TotalLives), left);
    }
}

TEST(Wallet, TheBalanceOutlivesTheSceneOnlyThroughTheStore) {
    Runtime rt;
    HeadlessRunner run(rt);
    Data_Store* wallet = nullptr;
    // The builder runs on every load and reassigns `wallet`, so after the second load the pointer
    // refers to the new component, not to the one that earned the coins.
    rt.registerScene("Race", 1, [&](Runtime& r) {
        wallet = &r.createObject("Wallet").addComponent<Data_Store>();
    });
    rt.loadSceneNow("Race");
    run.frames(1);
    wallet->PurchasCoins(40);
    // Leaves 1 life, which makes the 3 expected after the reload proof of a fresh start and not of
    // an unchanged count.
    wallet->ConsumeLives(2);
    rt.loadSceneNow("Race");
    run.frames(1);
    EXPECT_EQ(Data_Store::Instance.get(), wallet);
    EXPECT_FLOAT_EQ(wallet->totalScore, 40);
    EXPECT_FLOAT_EQ(wallet->score, 0) << "a new wallet has earned nothing yet";
    EXPECT_EQ(wallet->TotalLives, 3);
}

// ---- health kits, grenades and spin turns ----

TEST(WalletItems, APaidPurchaseThatCannotBePaidAddsNothing) {
    struct Case {
        const char* what;
        float balance;
        int held, amount;
        bool rewarded;
        int heldAfter;
        float balanceAfter;
    };
    // Both items cost 100 each, so two need 200. With 150 the order is refused as a whole; one
    // affordable kit is not handed over instead.
    const Case cases[] = {
        {"health", 300, 1, 2, false, 3, 100},
        {"health", 200, 0, 2, false, 2, 0}, // exactly the price
        {"health", 150, 1, 2, false, 1, 150},
        {"health", 0, 1, 3, true, 4, 0}, // a reward costs nothing
        {"grenade", 300, 1, 2, false, 3, 100},
        {"grenade", 199, 4, 2, false, 4, 199},
        {"grenade", 0, 4, 1, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} balance {} amount {}{}", c.what, c.balance, c.amount,
                                 c.rewarded ? " rewarded" : ""));
        // `what` is a C string, and comparing it with == directly would compare addresses instead
        // of text.
        const bool health = std::string(c.what) == "health";
        const auto key = health ? PrefKeys::HealthBoxes : PrefKeys::PurchaseGrenade;
        Runtime rt;
        rt.prefs().SetFloat(PrefKeys::TotalScore, c.balance);
        rt.prefs().SetInt(key, c.held);
        auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
        HeadlessRunner(rt).frames(1);
        if (health)
            wallet.PurchaseHealthBoxes(c.amount, c.rewarded);
        else
            wallet.PurchaseGernades(c.amount, c.rewarded);
        EXPECT_EQ(health ? wallet.TotalHealthPackets : wallet.TotalGernade, c.heldAfter);
        EXPECT_EQ(rt.prefs().GetInt(key), c.heldAfter);
        EXPECT_FLOAT_EQ(wallet.totalScore, c.balanceAfter);
        EXPECT_FLOAT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
    }
}

TEST(WalletItems, UsingKitsTakesTheAmountAskedWhenThatManyAreHeld) {
    struct Case {
        int held, amount, after;
    };
    // Asking for more than is held takes nothing: 2 held and 3 asked leaves 2, not 0. Asking for 0
    // changes nothing either.
    const Case cases[] = {
        {3, 2, 1}, {3, 1, 2}, {1, 1, 0}, // the last kit can be used
        {3, 3, 0}, {2, 3, 2}, {0, 1, 0}, {2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} held, {} used", c.held, c.amount));
        Runtime rt;
        rt.prefs().SetInt(PrefKeys::HealthBoxes, c.held);
        auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
        HeadlessRunner(rt).frames(1);
        wallet.call("ConsumeHealthBoxes", c.amount);
        EXPECT_EQ(wallet.TotalHealthPackets, c.after);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::HealthBoxes), c.after);
    }
}

TEST(WalletItems, PickingUpAKitIsFreeAndGrenadesAreUsedFromTheStoredCount) {
    Runtime rt;
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 50);
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    HeadlessRunner(rt).frames(1);
    wallet.call("pickhealthBox", 2);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::HealthBoxes), 2);
    EXPECT_TRUE(log->contains("TotalHealthPackets"));
    EXPECT_FLOAT_EQ(wallet.totalScore, 50);

    // The wallet's own count is still 0 at this point. The 1 expected below is 3 - 2, which comes
    // out only if the stored count is read again before subtracting.
    rt.prefs().SetInt(PrefKeys::PurchaseGrenade, 3); // granted by another screen
    wallet.call("ConsumeGernades", 2);
    EXPECT_EQ(wallet.TotalGernade, 1);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::PurchaseGrenade), 1);
    wallet.call("ConsumeGernades", 2); // more than held: the count stays
    EXPECT_EQ(wallet.TotalGernade, 1);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::PurchaseGrenade), 1);
}

TEST(WalletItems, SpinTurnsAreKeptAsAnIntegerAcrossStarts) {
    Runtime rt;
    {
        // The braces limit only the reference; the object itself stays in the runtime. No frame is
        // run, because spin turns are usable straight after creation.
        auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
        wallet.call("PurchaseSpinTurns", 5);
        wallet.call("ConsumeSpinTurns", 2);
        wallet.call("ConsumeSpinTurns", 4); // more than held: refused
        EXPECT_EQ(wallet.TotalSpinTurns, 3);
    }
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::TotalSpinTurns), 3);
    EXPECT_EQ(rt.prefs().GetString(PrefKeys::TotalSpinTurns), "") << "stored as an int";
    // The second wallet gets its 3 turns (5 bought, 2 used, 4 refused) from the store, again
    // without a frame.
    auto& next = rt.createObject("Next wallet").addComponent<Data_Store>();
    EXPECT_EQ(next.TotalSpinTurns, 3);
}

TEST(WalletItems, NegativeOrOverflowingAmountsAreLoggedAndChangeNothing) {
    Runtime rt;
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 1000);
    rt.prefs().SetInt(PrefKeys::HealthBoxes, 2);
    rt.prefs().SetInt(PrefKeys::PurchaseGrenade, 2);
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    HeadlessRunner(rt).frames(1);
    wallet.PurchaseHealthBoxes(-3, false);
    // Being a reward skips the payment but not the check on the amount.
    wallet.PurchaseGernades(-3, true);
    wallet.call("ConsumeHealthBoxes", -1);
    wallet.call("ConsumeGernades", -1);
    // With 2 kits held, adding the largest int would overflow, so the sum has to be ruled out
    // before it is formed.
    wallet.call("pickhealthBox", std::numeric_limits<int>::max());
    wallet.call("PurchaseSpinTurns", -4);
    EXPECT_EQ(wallet.TotalHealthPackets, 2);
    EXPECT_EQ(wallet.TotalGernade, 2);
    EXPECT_EQ(wallet.TotalSpinTurns, 0);
    EXPECT_FLOAT_EQ(wallet.totalScore, 1000);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::HealthBoxes), 2);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::PurchaseGrenade), 2);
    // Six bad calls were made above, and each must log exactly one error.
    int errors = 0;
    for (const LogLine& l : log->lines)
        errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 6);
}
