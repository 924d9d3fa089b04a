// The coin wallet: what it reads on creation, earning, spending and the
// resets of a stunt level.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/runtime/headless.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"

using namespace berm;

namespace {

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
    rt.prefs().SetInt(PrefKeys::TotalLives, 0); // left by an earlier stunt level
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    EXPECT_EQ(Data_Store::Instance.get(), &wallet);
    EXPECT_EQ(wallet.TotalLives, 3);
    EXPECT_EQ(wallet.TotalSpinTurns, 7);
    run.frames(1);
    EXPECT_FLOAT_EQ(wallet.totalScore, 420.5f);
    EXPECT_FLOAT_EQ(wallet.highscore, 90);
    EXPECT_EQ(wallet.TotalHealthPackets, 2);
    EXPECT_EQ(wallet.TotalGernade, 4);
    EXPECT_FLOAT_EQ(wallet.score, 0);
}

TEST(Wallet, EarningAddsToTheBalanceAndTheRunsScoreAndRaisesTheHighScore) {
    struct Case {
        float balance, high;
        std::vector<float> earnings;
        float balanceAfter, scoreAfter, highAfter;
        bool highWritten;
    };
    const Case cases[] = {
        {0, 0, {100}, 100, 100, 100, true},
        {500, 300, {100, 150}, 750, 250, 300, false},
        {500, 300, {100, 150, 60}, 810, 310, 310, true},
        {20, 0, {0}, 20, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("balance {} high {}", c.balance, c.high));
        Wallet w(c.balance, c.high);
        for (float amount : c.earnings)
            w.wallet->PurchasCoins(amount);
        EXPECT_FLOAT_EQ(w.wallet->totalScore, c.balanceAfter);
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        EXPECT_FLOAT_EQ(w.wallet->score, c.scoreAfter);
        EXPECT_FLOAT_EQ(w.wallet->highscore, c.highAfter);
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(PrefKeys::HighScore),
                        c.highWritten ? c.highAfter : c.high);
    }
}

TEST(Wallet, SpendingNeverTakesTheBalanceBelowZero) {
    struct Case {
        float balance, price, after;
    };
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
    wallet.PurchasCoins(50);
    EXPECT_FLOAT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), 350);
    HeadlessRunner(rt).frames(1);
    EXPECT_FLOAT_EQ(wallet.totalScore, 350);
}

TEST(Wallet, EachResetSpendsALifeAndWritesWhatIsLeft) {
    Wallet w;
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
    rt.registerScene("Race", 1, [&](Runtime& r) {
        wallet = &r.createObject("Wallet").addComponent<Data_Store>();
    });
    rt.loadSceneNow("Race");
    run.frames(1);
    wallet->PurchasCoins(40);
    wallet->ConsumeLives(2);
    rt.loadSceneNow("Race");
    run.frames(1);
    EXPECT_EQ(Data_Store::Instance.get(), wallet);
    EXPECT_FLOAT_EQ(wallet->totalScore, 40);
    EXPECT_FLOAT_EQ(wallet->score, 0) << "a new wallet has earned nothing yet";
    EXPECT_EQ(wallet->TotalLives, 3);
}
