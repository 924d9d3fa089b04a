#pragma once
// Catch-up gate: a computer rider passing it pedals 100 W harder while the
// player leads, and 100 W softer while the player is last.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class findPosition;
class TruckSwitchManager;

class speedhandler : public berm::Behaviour {
public:
    static constexpr float kPowerStep = 100;

    berm::Ref<findPosition> _findpositrion; // found on the first frame; not read
    // The player's bike, taken from the older bike switch on the first frame.
    berm::Ref<berm::GameObject> Player;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;

private:
    berm::Ref<TruckSwitchManager> truckSwitchManager;
};

template <> struct berm::RefTypeName<speedhandler> {
    static const char* name() { return "speedhandler"; }
};
