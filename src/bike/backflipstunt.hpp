#pragma once
// A trigger that makes one of two bikes, picked at random, back flip when a
// computer rider enters it.
#include <vector>

#include "bike/pedal_controls.hpp"
#include "platform/runtime/object.hpp"

class backflipstunt : public berm::Behaviour {
public:
    std::vector<berm::Ref<pedalControls>> _padlecontrol; // the first two are used
    std::vector<berm::Ref<berm::GameObject>> opnentes;   // not used

    void OnTriggerEnter(berm::Collider& other) override;
};

template <> struct berm::RefTypeName<backflipstunt> {
    static const char* name() { return "backflipstunt"; }
};
