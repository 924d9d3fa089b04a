#pragma once
// Scrolls the texture of an arrow sign sideways.
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"

class Arrowmove : public berm::Behaviour {
public:
    float x = 0, y = 0; // texture offset
    float speed = 0;    // texture widths per second
    berm::Ref<berm::Renderer> render;

    void Start() override;
    void Update() override;

private:
    bool reportedMissing_ = false;
};
