#pragma once
// The held boost button: while held and its gauge lasts it forces full
// pedalling (keeping the keyboard mapping off so it cannot undo that); let go,
// the gauge refills.
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class nos : public berm::Behaviour {
public:
    float decFactor = 0.005f;    // gauge drained per physics step while held
    float incFactor = 0.002f;    // gauge refilled per physics step while released
    berm::Ref<berm::Image> fill; // fill amount 0 to 1 is the gauge
    bool pressingState = false;
    berm::Ref<berm::RiderInputHub> mContol_hub;

    void FixedUpdate() override;
    void listOperations(berm::Operations& ops) override;

    void press();
    void release();

private:
    void setKeyboardEnabled(bool on);
};

template <> struct berm::RefTypeName<nos> {
    static const char* name() { return "nos"; }
};
