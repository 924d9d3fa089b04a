#pragma once
// Spins an object about the world's vertical axis (rotors, signs).
#include "platform/runtime/object.hpp"

class RotateAround : public berm::Behaviour {
public:
    float Speed = 50; // degrees per second

    void Update() override;
};

template <> struct berm::RefTypeName<RotateAround> {
    static const char* name() { return "RotateAround"; }
};
