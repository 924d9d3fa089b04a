#pragma once
// A stunt trigger on the track: every rider passing through makes the
// configured bike flip; the first computer rider also pedals at full power,
// plays "manual" and retires the trigger after `aiWheeli_time` seconds.
#include "bike/pedal_controls.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/object.hpp"

class performStunt : public berm::Behaviour {
public:
    bool perform = false; // play "manual" on the next frame
    bool ok = false;      // full pedalling on the next frame
    float aiWheeli_time = 1;
    berm::Ref<berm::BikePhysics> bc;          // the last bike that entered
    berm::Ref<pedalControls> _pedalcontroles; // the bike that flips
    bool frontflip = false;
    bool backflip = false;

    void OnTriggerEnter(berm::Collider& other) override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // Retires the trigger.
    void wheeli();
};

template <> struct berm::RefTypeName<performStunt> {
    static const char* name() { return "performStunt"; }
};
