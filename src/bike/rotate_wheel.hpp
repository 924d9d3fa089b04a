#pragma once
// Spins a decorative object at a constant rate about its own axes.
#include "platform/runtime/object.hpp"

class rotateWheel : public berm::Behaviour {
public:
    berm::Vec3 wheel{1, 0, 0}; // rotation axis and direction
    float speed = 90;          // degrees per second along `wheel`

    void Update() override;
};

template <> struct berm::RefTypeName<rotateWheel> {
    static const char* name() { return "rotateWheel"; }
};
