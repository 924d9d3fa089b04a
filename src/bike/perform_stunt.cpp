/*
 * Reacts to bikes entering the stunt trigger. OnTriggerEnter does the shared work at once, the
 * flip and the sound, and for an AI bike raises two flags that the next Update consumes. Both
 * halves meet in bc, which Update uses to find the input hub and the pedal controls. A delayed
 * call to wheeli then deactivates the whole object.
 */
#include "bike/perform_stunt.hpp"

#include <fmt/format.h>

#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "screens/setting_controller.hpp"

void performStunt::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player") && !other.compareTag("Opponent"))
        return;
    berm::Runtime& rt = runtime();
    // The collider may sit on a part of the bike; the bike component is on its root.
    berm::BikePhysics* bike = other.gameObject().getComponentInParent<berm::BikePhysics>();
    if (!bike)
        return;
    // Held as a Ref because Update reads it on a later frame and resolves it again there.
    bc = bike->ref<berm::BikePhysics>();

    if (bike->AI) {
        perform = true;
        ok = true;
        if (transform().childCount() > 0)
            transform().child(0).gameObject().setActive(false);
        else
            rt.log().error(
                fmt::format("performStunt on '{}': no marker child to hide", gameObject().name()));
        // The string matches the name registered in listOperations; keep the two in step.
        Invoke("wheeli", aiWheeli_time);
    }

    // This runs for both tags, and frontflip wins when both flags are set.
    if (frontflip || backflip) {
        if (pedalControls* pedals = _pedalcontroles.get()) {
            if (frontflip)
                pedals->frontstunt();
            else
                pedals->backstunt();
        } else {
            rt.log().error(fmt::format("performStunt on '{}': _pedalcontroles is not set",
                                       gameObject().name()));
        }
    }

    if (SettingController* audio = SettingController::live(rt))
        audio->StuntSound();
    else
        rt.log().error("performStunt: no SettingController to play the stunt sound");
}

void performStunt::Update() {
    berm::BikePhysics* bike = bc.get();
    // Each flag is cleared before acting, so a missing component is logged once per entry instead
    // of every frame.
    if (ok) {
        ok = false;
        berm::RiderInputHub* hub =
            bike ? bike->gameObject().getComponent<berm::RiderInputHub>() : nullptr;
        if (hub)
            hub->Vertical = 1;
        else
            runtime().log().error("performStunt: the rider's bike has no RiderInputHub");
    }
    if (perform) {
        perform = false;
        pedalControls* pedals = bike ? bike->pedalControlsAs<pedalControls>() : nullptr;
        if (pedals)
            pedals->StuntManual();
        else
            runtime().log().error("performStunt: the rider's bike has no pedalControls");
    }
}

void performStunt::wheeli() {
    ok = false;
    gameObject().setActive(false);
}

void performStunt::listOperations(berm::Operations& ops) {
    ops.add("wheeli", &performStunt::wheeli);
}
