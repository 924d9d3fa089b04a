/*
 * Reads the chosen challenger from the preferences on the first frame and, in game modes above 1,
 * leaves just that opponent active. A choice that is out of range or empty is logged and changes
 * nothing.
 */
#include "opponents/quickrece_opponent.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void QuickreceOpponent::Start() {
    berm::PreferenceStore& prefs = runtime().prefs();
    challangernbr = prefs.GetInt(PrefKeys::Challangernbr);
    runtime().log().info(fmt::format("Challanger Member is {}", challangernbr));
    if (prefs.GetInt(PrefKeys::GameMode) <= 1)
        return;
    // A challenger outside the list would leave the track empty: keep it as placed.
    if (!berm::inRange(Opponents, challangernbr) || !Opponents[challangernbr]) {
        runtime().log().error(fmt::format("QuickreceOpponent: challangernbr {} is outside the "
                                          "Opponents array of size {} (or its entry is empty)",
                                          challangernbr, Opponents.size()));
        return;
    }
    // Everyone is switched off before the chosen one is switched on; in the reverse order this
    // loop would switch the challenger off again.
    for (const auto& opponent : Opponents)
        if (berm::GameObject* o = opponent.get())
            o->setActive(false);
    Opponents[static_cast<std::size_t>(challangernbr)]->setActive(true);
}
