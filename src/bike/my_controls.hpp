#pragma once
// A computer rider's input mapping, on the rider's hub object: the track's
// commands (go forward, turn for a while, brake at the finish) set button-style
// flags that ramp the hub's controls.
#include "bike/keyboard_controls.hpp"

class myControls : public RiderControlsBase {
public:
    float turntime = 1; // seconds a steering command lasts

    void listOperations(berm::Operations& ops) override;

    void goForward();
    void run();
    void goBack();
    void goLeft();
    void goRight();
    void goNeutral();

protected:
    Ramp ramp() const override { return {0.1f, 1.0f}; }
    berm::GameObject* hubObject() override { return &gameObject(); }
    bool brakeLocked() const override { return brakeee && mobileControls; }
};

template <> struct berm::RefTypeName<myControls> {
    static const char* name() { return "myControls"; }
};
