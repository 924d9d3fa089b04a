/*
 * Each button overwrites the same GameMode preference, so the last press wins and the object
 * itself holds no state.
 */
#include "progression/game_mode_cotroller.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

// Game_Mode::Start writes this same 0, so opening that screen later replaces a choice of 1 or 2.
void GameModeCotroller::AloneGameMode() {
    runtime().prefs().SetInt(PrefKeys::GameMode, 0);
}

void GameModeCotroller::TeamGameMode() {
    runtime().prefs().SetInt(PrefKeys::GameMode, 1);
}

void GameModeCotroller::QuickRaceGameMode() {
    runtime().prefs().SetInt(PrefKeys::GameMode, 2);
}

void GameModeCotroller::listOperations(berm::Operations& ops) {
    ops.add("AloneGameMode", &GameModeCotroller::AloneGameMode);
    ops.add("TeamGameMode", &GameModeCotroller::TeamGameMode);
    ops.add("QuickRaceGameMode", &GameModeCotroller::QuickRaceGameMode);
}
