/*
 * Drives the boost from a flag that press raises and release lowers, while each physics step
 * drains or refills the gauge to match. The keyboard mapping is switched off during a boost and
 * comes back through release or when the gauge runs out.
 */
#include "bike/nos.hpp"

#include "bike/keyboard_controls.hpp"
#include "bike/pedal_controls.hpp"
#include "platform/runtime/runtime.hpp"

void nos::setKeyboardEnabled(bool on) {
    berm::RiderInputHub* hub = mContol_hub.get();
    if (!hub)
        return;
    if (auto* keys = hub->gameObject().getComponent<keyboardControls>())
        keys->setEnabled(on);
}

void nos::FixedUpdate() {
    berm::Image* gauge = fill.get();
    if (!gauge)
        return;
    if (pressingState) {
        // At the default 0.005 a step, a full gauge lasts about 200 steps; refilling at 0.002
        // takes about 500.
        if (gauge->fillAmount() > 0) {
            gauge->setFillAmount(gauge->fillAmount() - decFactor);
            if (berm::RiderInputHub* hub = mContol_hub.get())
                hub->Vertical = 1;
            setKeyboardEnabled(false);
        } else {
            runtime().log().info("dfdfs");
            pressingState = false;
            setKeyboardEnabled(true);
        }
    } else if (gauge->fillAmount() <= 1) {
        gauge->setFillAmount(gauge->fillAmount() + incFactor);
    }
}

void nos::press() {
    pressingState = true;
    const berm::Image* gauge = fill.get();
    if (!gauge) {
        runtime().log().error("nos: fill is not set");
        return;
    }
    // On an empty gauge the flag stays raised only until the next physics step, which lowers it
    // again.
    if (gauge->fillAmount() <= 0)
        return;
    berm::RiderInputHub* hub = mContol_hub.get();
    const berm::BikePhysics* bike = hub ? hub->currentBicycle.get() : nullptr;
    if (pedalControls* pedals = bike ? bike->pedalControlsAs<pedalControls>() : nullptr)
        pedals->StuntManual();
    else
        runtime().log().error("nos: the player's bike has no pedalControls");
    setKeyboardEnabled(false);
}

void nos::release() {
    pressingState = false;
    setKeyboardEnabled(true);
}

void nos::listOperations(berm::Operations& ops) {
    ops.add("press", &nos::press);
    ops.add("release", &nos::release);
}
