/*
 * Turns a league button's text into a race entry: the text is parsed, the fee charged and the
 * league number saved before the loading object is activated.
 */
#include "race/vkt_international.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_champoinships.hpp"

void VKT_international::Start() {
    fee = career_entry::balance(*this);
}

void VKT_international::loadchamiopnship(const std::string& index) {
    const auto entry = career_entry::parse(*this, "VKT_international", index, kLeaugeCount);
    if (!entry)
        return;
    // Short of the fee, the entry still goes ahead, free.
    fee = career_entry::charge(*this, entry->fee);
    career_entry::logParts(*this, *entry);
    // VKT_InternationalleaugeMANAGER reads this number in its Start, so it is stored before
    // loading begins.
    runtime().prefs().SetInt(PrefKeys::Leauge, entry->number);
    if (berm::GameObject* next = loading.get())
        next->setActive(true);
    else
        runtime().log().error("VKT_international: loading is not set");
}

void VKT_international::listOperations(berm::Operations& ops) {
    ops.add("loadchamiopnship", &VKT_international::loadchamiopnship);
}
