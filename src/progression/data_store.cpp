#include "progression/data_store.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void Data_Store::Awake() {
    Instance = ref<Data_Store>();
    berm::PreferenceStore& prefs = runtime().prefs();
    TotalSpinTurns = prefs.GetInt(PrefKeys::TotalSpinTurns);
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
    if (score > highscore) {
        highscore = score;
        runtime().prefs().SetFloat(PrefKeys::HighScore, highscore);
    }
}

void Data_Store::PurchasCoins(float Amount) {
    score += Amount;
    totalScore += Amount;
    runtime().prefs().SetFloat(PrefKeys::TotalScore, totalScore);
    updateHighScore();
}

void Data_Store::ConsumeCoins(float Amount) {
    const float rest = totalScore - Amount;
    if (rest >= 0) {
        totalScore = rest;
        runtime().prefs().SetFloat(PrefKeys::TotalScore, rest);
    }
    updateHighScore();
}

void Data_Store::ConsumeLives(int Amount) {
    TotalLives -= Amount;
    runtime().prefs().SetInt(PrefKeys::TotalLives, TotalLives);
}

void Data_Store::listOperations(berm::Operations& ops) {
    ops.add("PurchasCoins", &Data_Store::PurchasCoins);
    ops.add("ConsumeCoins", &Data_Store::ConsumeCoins);
    ops.add("ConsumeLives", &Data_Store::ConsumeLives);
}
