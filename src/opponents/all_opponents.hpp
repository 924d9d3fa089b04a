#pragma once
// Starts every computer rider at once when the race start sequence ends. One
// per race scene.
#include <vector>

#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class allOpponents : public berm::Behaviour {
public:
    static inline berm::Ref<allOpponents> instance;

    // The computer riders' bikes.
    std::vector<berm::Ref<berm::BikePhysics>> cycles;

    void Awake() override;
    void listOperations(berm::Operations& ops) override;

    // Each computer rider's controls clear their ramps and hold the gas one
    // second later. Entries that are empty or not computer riders are skipped.
    void activateAllCycles();
};

template <> struct berm::RefTypeName<allOpponents> {
    static const char* name() { return "allOpponents"; }
};
