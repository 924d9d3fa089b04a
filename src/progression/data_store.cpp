/*
 * Holds the player's coins and items in memory and writes their changes through to the
 * preferences. Awake publishes the wallet in the static Instance and loads the balance; health
 * kits and grenades are loaded in Start. Coins move through PurchasCoins and ConsumeCoins. A paid
 * item purchase passes acceptAmount, then payForItems, and changes the count last, so a refusal at
 * either step leaves coins and items as they were.
 */
#include "progression/data_store.hpp"

#include <limits>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "race/pref_keys.hpp"

void Data_Store::Awake() {
    Instance = ref<Data_Store>();
    berm::PreferenceStore& prefs = runtime().prefs();
    TotalSpinTurns = prefs.GetInt(PrefKeys::TotalSpinTurns);
    // Lives are not read back from the preferences: a new wallet begins with kLivesPerScene,
    // whatever ConsumeLives stored earlier.
    TotalLives = kLivesPerScene;
    // Taken again on the first frame; reading the balance now as well means an
    // earn or spend before then adds to the saved balance instead of to 0.
    totalScore = prefs.GetFloat(PrefKeys::TotalScore);
    highscore = prefs.GetFloat(PrefKeys::HighScore);
}

void Data_Store::Start() {
    Instance = ref<Data_Store>();
    berm::PreferenceStore& prefs = runtime().prefs();
    totalScore = prefs.GetFloat(PrefKeys::TotalScore);
    highscore = prefs.GetFloat(PrefKeys::HighScore);
    TotalHealthPackets = prefs.GetInt(PrefKeys::HealthBoxes);
    TotalGernade = prefs.GetInt(PrefKeys::PurchaseGrenade);
}

void Data_Store::updateHighScore() {
    // Compares earnings, not the balance, so spending coins cannot lower the record, and an equal
    // score causes no write.
    if (score > highscore) {
        highscore = score;
        runtime().prefs().SetFloat(PrefKeys::HighScore, highscore);
    }
}

void Data_Store::PurchasCoins(float Amount) {
    // score counts what was earned and totalScore what can be spent, so both grow here while a
    // spend lowers totalScore alone. From score 0 and balance 250, a payment of 100 gives 100 and
    // 350.
    score = berm::saturatingAdd(score, Amount);
    totalScore = berm::saturatingAdd(totalScore, Amount);
    runtime().prefs().SetFloat(PrefKeys::TotalScore, totalScore);
    updateHighScore();
}

void Data_Store::ConsumeCoins(float Amount) {
    // Worked out in a local first, so a spend that is too large touches neither the balance nor
    // the preference. From 250, spending 250 leaves 0 and is taken; spending 251 gives -1 and is
    // dropped without a log entry.
    const float rest = berm::saturatingAdd(totalScore, -Amount);
    if (rest >= 0) {
        totalScore = rest;
        runtime().prefs().SetFloat(PrefKeys::TotalScore, rest);
    }
    updateHighScore();
}

void Data_Store::ConsumeLives(int Amount) {
    TotalLives = berm::saturatingSub(TotalLives, Amount);
    runtime().prefs().SetInt(PrefKeys::TotalLives, TotalLives);
}

void Data_Store::listOperations(berm::Operations& ops) {
    ops.add("PurchasCoins", &Data_Store::PurchasCoins);
    ops.add("ConsumeCoins", &Data_Store::ConsumeCoins);
    ops.add("ConsumeLives", &Data_Store::ConsumeLives);
    ops.add("pickhealthBox", &Data_Store::pickhealthBox);
    ops.add("ConsumeHealthBoxes", &Data_Store::ConsumeHealthBoxes);
    ops.add("ConsumeGernades", &Data_Store::ConsumeGernades);
    ops.add("PurchaseSpinTurns", &Data_Store::PurchaseSpinTurns);
    ops.add("ConsumeSpinTurns", &Data_Store::ConsumeSpinTurns);
}

// ---- items ----

bool Data_Store::acceptAmount(const char* operation, int amount, int held) {
    if (amount < 0) {
        runtime().log().error(
            fmt::format("Data_Store: {} of a negative amount ({}) is refused", operation, amount));
        return false;
    }
    // The same test as held + amount > max, arranged so it cannot overflow; this relies on the
    // check above having ruled out a negative amount.
    if (held > std::numeric_limits<int>::max() - amount) {
        runtime().log().error(fmt::format("Data_Store: {} of {} would overflow the {} held",
                                          operation, amount, held));
        return false;
    }
    return true;
}

bool Data_Store::payForItems(const char* item, int count) {
    // Multiplied as floats, so a large count cannot overflow an int. Three items cost 300: a
    // balance of 300 pays for them, 299 does not.
    const float price = static_cast<float>(count) * static_cast<float>(kItemPrice);
    if (totalScore - price < 0) {
        runtime().log().warning(
            fmt::format("Data_Store: {} coins are not enough for {} {}", totalScore, count, item));
        return false;
    }
    // ConsumeCoins does not report a refusal, so the balance has to be checked beforehand;
    // otherwise items could be handed over unpaid.
    ConsumeCoins(price);
    return true;
}

void Data_Store::PurchaseHealthBoxes(int Amount, bool rewarded) {
    // Checked before payment, so no coins are taken for kits the counter could not hold.
    if (!acceptAmount("PurchaseHealthBoxes", Amount, TotalHealthPackets))
        return;
    if (!rewarded && !payForItems("health boxes", Amount))
        return;
    TotalHealthPackets += Amount;
    runtime().prefs().SetInt(PrefKeys::HealthBoxes, TotalHealthPackets);
}

void Data_Store::pickhealthBox(int Amount) {
    if (!acceptAmount("pickhealthBox", Amount, TotalHealthPackets))
        return;
    TotalHealthPackets += Amount;
    runtime().log().info("TotalHealthPackets");
    runtime().prefs().SetInt(PrefKeys::HealthBoxes, TotalHealthPackets);
}

void Data_Store::ConsumeHealthBoxes(int Amount) {
    // With 0 as the held number the overflow test cannot fail, which leaves the negative check:
    // subtracting a negative amount would add kits.
    if (!acceptAmount("ConsumeHealthBoxes", Amount, 0))
        return;
    if (TotalHealthPackets - Amount < 0)
        return;
    TotalHealthPackets -= Amount;
    runtime().prefs().SetInt(PrefKeys::HealthBoxes, TotalHealthPackets);
}

void Data_Store::PurchaseGernades(int amount, bool rewarded) {
    berm::PreferenceStore& prefs = runtime().prefs();
    // A paid purchase counts from the stored number, a reward from the wallet's.
    const int held = rewarded ? TotalGernade : prefs.GetInt(PrefKeys::PurchaseGrenade);
    if (!acceptAmount("PurchaseGernades", amount, held))
        return;
    if (!rewarded && !payForItems("grenades", amount))
        return;
    TotalGernade = held + amount;
    prefs.SetInt(PrefKeys::PurchaseGrenade, TotalGernade);
}

void Data_Store::ConsumeGernades(int Amount) {
    if (!acceptAmount("ConsumeGernades", Amount, 0))
        return;
    berm::PreferenceStore& prefs = runtime().prefs();
    int held = prefs.GetInt(PrefKeys::PurchaseGrenade);
    // When too few are held nothing is subtracted, but the stored number is still copied into
    // TotalGernade, which brings the wallet back in line with the preference.
    if (held - Amount >= 0)
        held -= Amount;
    TotalGernade = held;
    prefs.SetInt(PrefKeys::PurchaseGrenade, held);
}

void Data_Store::PurchaseSpinTurns(int Amount) {
    if (!acceptAmount("PurchaseSpinTurns", Amount, TotalSpinTurns))
        return;
    TotalSpinTurns += Amount;
    runtime().prefs().SetInt(PrefKeys::TotalSpinTurns, TotalSpinTurns);
}

void Data_Store::ConsumeSpinTurns(int Amount) {
    if (!acceptAmount("ConsumeSpinTurns", Amount, 0))
        return;
    // Unlike the health kit version, a shortfall is logged before the call gives up.
    if (TotalSpinTurns - Amount < 0) {
        runtime().log().warning(
            fmt::format("Data_Store: {} spin turns asked for, {} held", Amount, TotalSpinTurns));
        return;
    }
    TotalSpinTurns -= Amount;
    runtime().prefs().SetInt(PrefKeys::TotalSpinTurns, TotalSpinTurns);
}
