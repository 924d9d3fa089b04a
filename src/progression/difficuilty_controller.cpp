/*
 * Stores the chosen difficulty index in the preferences after a range check and keeps no copy of
 * it in the object.
 */
#include "progression/difficuilty_controller.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void DifficuiltyController::GameDifficulty(int index) {
    // The upper bound is exclusive: 2 is stored, 3 is refused and the earlier choice stays.
    if (index < 0 || index >= kDifficulties) {
        progression::fault(*this,
                           fmt::format("GameDifficulty: {} is not a difficulty (0 to 2)", index));
        return;
    }
    runtime().prefs().SetInt(PrefKeys::Difficulty, index);
}

void DifficuiltyController::listOperations(berm::Operations& ops) {
    ops.add("GameDifficulty", &DifficuiltyController::GameDifficulty);
}
