/*
 * Activates the finish points that suit the saved cup and stage. Start must read the stage first,
 * because trackndpath takes it from stagenbr and reads only the cup itself.
 */
#include "race/vkt_stagemanget.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void VKT_stagemanget::Start() {
    stagenbr = runtime().prefs().GetInt(PrefKeys::Stage);
    trackndpath();
}

// For cups 0 and 1, stage 2 gets entry 1 and the earlier stages entry 0. For cups 2 and 3, stage 0
// gets both entries. Other values activate nothing, and no entry is ever switched off here.
void VKT_stagemanget::trackndpath() {
    const int cup = runtime().prefs().GetInt(PrefKeys::Championship);
    if (cup == 0 || cup == 1) {
        if (stagenbr == 0 || stagenbr == 1)
            switchOn(0);
        else if (stagenbr == 2)
            switchOn(1);
    } else if (cup == 2 || cup == 3) {
        if (stagenbr == 0) {
            switchOn(0);
            switchOn(1);
        } else if (stagenbr == 1 || stagenbr == 2) {
            switchOn(0);
        }
    }
}

void VKT_stagemanget::switchOn(int index) {
    if (berm::inRange(finishpoint, index) && finishpoint[static_cast<std::size_t>(index)])
        finishpoint[static_cast<std::size_t>(index)]->setActive(true);
    else
        runtime().log().error(fmt::format("VKT_stagemanget: finishpoint[{}] is not set (size {})",
                                          index, finishpoint.size()));
}

void VKT_stagemanget::listOperations(berm::Operations& ops) {
    ops.add("trackndpath", &VKT_stagemanget::trackndpath);
}
