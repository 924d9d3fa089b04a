/*
 * Reacts to an Opponent-tagged object entering the trigger by drawing an index and calling
 * backstunt on that entry of _padlecontrol. The object that entered serves only for the tag check.
 */
#include "bike/backflipstunt.hpp"

#include <fmt/format.h>

#include "platform/physics/collider.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"

void backflipstunt::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Opponent"))
        return;
    berm::Runtime& rt = runtime();
    const int k = rt.random().range(0, 2);
    // With a single entry, a draw of 1 is logged and no bike flips.
    if (!berm::inRange(_padlecontrol, k)) {
        rt.log().error(fmt::format("backflipstunt on '{}': index {} is outside _padlecontrol of {}",
                                   gameObject().name(), k, _padlecontrol.size()));
        return;
    }
    if (pedalControls* pedals = _padlecontrol[static_cast<std::size_t>(k)].get())
        pedals->backstunt();
    else
        rt.log().error(fmt::format("backflipstunt on '{}': _padlecontrol[{}] is not set",
                                   gameObject().name(), k));
}
