#pragma once
// Fits the 2D box collider on its object to the object's UI rectangle whenever enabled.
#include "platform/runtime/object.hpp"

class SetColliderSize : public berm::Behaviour {
public:
    void OnEnable() override;
};
