/*
 * Publishes the scene's instance in a static reference and, through a registered operation, walks
 * `cycles` to send off the computer riders; a slot that cannot start is passed over, so it does
 * not hold back those after it.
 */
#include "opponents/all_opponents.hpp"

#include <fmt/format.h>

#include "bike/my_controls.hpp"
#include "platform/runtime/runtime.hpp"

void allOpponents::Awake() {
    instance = ref<allOpponents>();
}

void allOpponents::listOperations(berm::Operations& ops) {
    ops.add("activateAllCycles", &allOpponents::activateAllCycles);
}

void allOpponents::activateAllCycles() {
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        berm::BikePhysics* bike = cycles[i].get();
        if (!bike) {
            runtime().log().error(fmt::format("allOpponents: cycles[{}] is empty", i));
            continue;
        }
        // Tested before the controls are looked up, so a player's bike in the list is passed over
        // without an error.
        if (!bike->AI)
            continue;
        auto* controls = bike->gameObject().getComponent<myControls>();
        if (!controls) {
            runtime().log().error(fmt::format("allOpponents: cycles[{}] ('{}') has no myControls",
                                              i, bike->gameObject().name()));
            continue;
        }
        controls->goForward();
    }
}
