/*
 * Sets the visibility of the grid slots once, at Start, from the championship preference. A value
 * other than 1 shows every slot; a value of 1 hides them all, then brings back slot 0, relabelled
 * for the player, and slot 1.
 */
#include "race/vkt_starting_gridmanger.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "race/pref_keys.hpp"

namespace {

// Checks the bound before reading the slot, so callers may pass fixed indices such as 0 and 1 even
// to a shorter array; the problem is logged and the rest goes on.
void showSlot(berm::Runtime& rt, const std::vector<berm::Ref<berm::GameObject>>& slots,
              std::size_t k, bool on) {
    if (k < slots.size() && slots[k])
        slots[k]->setActive(on);
    else
        rt.log().error(fmt::format("VKT_startingGridmanger: allplayers[{}] is not set (size {})", k,
                                   slots.size()));
}

} // namespace

void VKT_startingGridmanger::Start() {
    berm::Runtime& rt = runtime();
    if (rt.prefs().GetInt(PrefKeys::Champ) != 1) {
        for (std::size_t k = 0; k < allplayers.size(); ++k)
            showSlot(rt, allplayers, k, true);
        return;
    }
    for (std::size_t k = 0; k < allplayers.size(); ++k)
        showSlot(rt, allplayers, k, false);
    showSlot(rt, allplayers, 0, true);
    if (berm::GameObject* player = allplayers.empty() ? nullptr : allplayers[0].get()) {
        // Child 1 is the second child, so it exists only when the count is at least 2.
        berm::Text* label =
            player->transform().childCount() > 1
                ? player->transform().child(1).gameObject().getComponent<berm::Text>()
                : nullptr;
        if (label)
            label->text = kPlayerText;
        else
            rt.log().error("VKT_startingGridmanger: the player's slot has no text on its child 1");
    }
    showSlot(rt, allplayers, 1, true);
}
