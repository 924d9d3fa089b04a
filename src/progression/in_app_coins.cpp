/*
 * Draws the saved balance straight from the preferences, so it needs no Data_Store in the scene;
 * the text then stays as it is until UpdateCoins runs again.
 */
#include "progression/in_app_coins.hpp"

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void InAppCoins::Start() {
    UpdateCoins();
}

void InAppCoins::UpdateCoins() {
    progression::setLabel(*this, _CoinsCount,
                          progression::coinText(runtime().prefs().GetFloat(PrefKeys::TotalScore)),
                          "_CoinsCount");
}

void InAppCoins::listOperations(berm::Operations& ops) {
    ops.add("UpdateCoins", &InAppCoins::UpdateCoins);
}
