#pragma once
// Moves an object up and down between two heights (world y), overshooting each
// by at most one frame's move.
#include "platform/runtime/object.hpp"

class SnowManMove : public berm::Behaviour {
public:
    float Uperlimit = 0;
    float Lowerlimit = 0;
    float MoveSpeed = 0; // units per second
    bool moveUpward = false;
    bool movedownward = true;

    void Update() override;
};
