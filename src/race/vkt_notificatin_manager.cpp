/*
 * Writes the race description line for game modes 0 to 2; any other mode, or an unset GameMode
 * text, leaves the line as it was.
 */
#include "race/vkt_notificatin_manager.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void VKT_NotificatinManager::gameplaytext() {
    const int mode = runtime().prefs().GetInt(PrefKeys::GameMode);
    if (mode >= 0 && mode <= 2)
        if (berm::Text* text = GameMode.get())
            text->text = "1/1 LAPS ";
}

void VKT_NotificatinManager::listOperations(berm::Operations& ops) {
    ops.add("gameplaytext", &VKT_NotificatinManager::gameplaytext);
}
