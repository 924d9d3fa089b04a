/*
 * Turns track commands into the shared button flags, which the inherited Update ramps into the
 * hub. Going forward clears back and both ramps, then sets gas a second later through run; a turn
 * ends when goNeutral is called after turntime seconds.
 */
#include "bike/my_controls.hpp"

void myControls::listOperations(berm::Operations& ops) {
    RiderControlsBase::listOperations(ops);
    ops.add("goForward", &myControls::goForward);
    ops.add("run", &myControls::run);
    ops.add("goBack", &myControls::goBack);
    ops.add("goLeft", &myControls::goLeft);
    ops.add("goRight", &myControls::goRight);
    ops.add("goNeutral", &myControls::goNeutral);
}

void myControls::goForward() {
    back = false;
    b = false;
    accer = 0;
    rev = 0;
    Invoke("run", 1);
}

void myControls::run() {
    gas = true;
}

void myControls::goBack() {
    gas = false;
    back = true;
}

void myControls::goLeft() {
    left = true;
    right = false;
    Invoke("goNeutral", turntime);
}

void myControls::goRight() {
    left = false;
    right = true;
    Invoke("goNeutral", turntime);
}

void myControls::goNeutral() {
    left = false;
    right = false;
}
