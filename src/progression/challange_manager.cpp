/*
 * Draws a challenger number when the screen starts and stores it in the preferences under
 * Challangernbr; the "playgame" operation then brings up the Nextloading object.
 */
#include "progression/challange_manager.hpp"

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void ChallangeManager::Start() {
    xyz = runtime().random().range(0, kChallengers);
    runtime().prefs().SetInt(PrefKeys::Challangernbr, xyz);
}

void ChallangeManager::playgame() {
    progression::setShown(*this, Nextloading, true, "Nextloading");
}

void ChallangeManager::listOperations(berm::Operations& ops) {
    ops.add("playgame", &ChallangeManager::playgame);
}
