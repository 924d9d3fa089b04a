/*
 * Each handler only switches on its own loading object and leaves the other two as they are, so
 * any further step is up to the object shown.
 */
#include "progression/mode_manager.hpp"

#include "progression/menu_objects.hpp"

void MODE_MANAGER::freeMode() {
    progression::setShown(*this, freeModeLoading, true, "freeModeLoading");
}

void MODE_MANAGER::racingMode() {
    progression::setShown(*this, levelSelectionLoading, true, "levelSelectionLoading");
}

void MODE_MANAGER::back() {
    progression::setShown(*this, backLoading, true, "backLoading");
}

void MODE_MANAGER::listOperations(berm::Operations& ops) {
    ops.add("freeMode", &MODE_MANAGER::freeMode);
    ops.add("racingMode", &MODE_MANAGER::racingMode);
    ops.add("back", &MODE_MANAGER::back);
}
