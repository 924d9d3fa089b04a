#pragma once
// Turns its object (a menu or showroom camera) about its own vertical axis at
// a constant rate.
#include "platform/runtime/object.hpp"

class CameraRotate : public berm::Behaviour {
public:
    float speed = 0; // degrees per second

    void Update() override;
};

template <> struct berm::RefTypeName<CameraRotate> {
    static const char* name() { return "CameraRotate"; }
};
