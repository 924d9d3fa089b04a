/*
 * Turns game events into event names by appending a number to a fixed prefix, and passes them to
 * send, which submits the name and logs the returned result. The two level events take their
 * number from the saved preferences, so the level must be saved before they are called.
 */
#include "analytics/my_analytics.hpp"

#include <string>

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void MyAnalytics::Start() {
    _instance = ref<MyAnalytics>();
}

void MyAnalytics::send(const std::string& event, const std::string& logPrefix) {
    std::string result = runtime().app().CustomEvent(event);
    runtime().log().info(logPrefix + result);
}

void MyAnalytics::GrenadePurchase(int amount) {
    send("Grenade_" + std::to_string(amount), "GrenadResult==");
}

void MyAnalytics::MidkitsPurchase(int amount) {
    send("Healthbox_" + std::to_string(amount), "Midkits==");
}

void MyAnalytics::WeaponUnlocked(int Index) {
    // An Index of 3 sends "Weapon_Unlocked_3"; the second string only labels the log line.
    send("Weapon_Unlocked_" + std::to_string(Index), "WeaponUnlocked==");
}

void MyAnalytics::LevelComplete(int /*Levelnumber*/) {
    int level = runtime().prefs().GetInt(PrefKeys::LevelNumber);
    send("Level_Complete_" + std::to_string(level), "LevelCoplete==");
}

void MyAnalytics::LevelFailed(int /*Levelnumber*/) {
    int level = runtime().prefs().GetInt(PrefKeys::LevelNumber);
    send("Level_Failed_" + std::to_string(level), "Level_Failed_==");
}

// The names are plain strings, so renaming a method does not change the name it is registered
// under.
void MyAnalytics::listOperations(berm::Operations& ops) {
    ops.add("GrenadePurchase", &MyAnalytics::GrenadePurchase);
    ops.add("MidkitsPurchase", &MyAnalytics::MidkitsPurchase);
    ops.add("WeaponUnlocked", &MyAnalytics::WeaponUnlocked);
    ops.add("LevelComplete", &MyAnalytics::LevelComplete);
    ops.add("LevelFailed", &MyAnalytics::LevelFailed);
}
