#pragma once
// Gives control and the camera to one of several motorbikes in a scene.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class VKT_BikeSwitch : public berm::Behaviour {
public:
    // ---- editor surface ----
    std::vector<berm::Ref<berm::Transform>> Bikes; // bike roots carrying VKT_BikeControl
    berm::Ref<berm::Transform> MyCamera;           // carries the VKT_BikeCamera

    void listOperations(berm::Operations& ops) override;

    // Bike `current` gets the controls and the camera; every other bike loses
    // the controls. An index outside Bikes logs an error and changes nothing.
    void CurrentBikeActive(int current);
};

template <> struct berm::RefTypeName<VKT_BikeSwitch> {
    static const char* name() { return "VKT_BikeSwitch"; }
};
