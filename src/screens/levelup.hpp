#pragma once
// A trigger that only logs the player's arrival.
#include "platform/runtime/object.hpp"

namespace berm {
class Collider;
}

class levelup : public berm::Behaviour {
public:
    void OnTriggerEnter(berm::Collider& other) override;
};
