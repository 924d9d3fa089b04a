#pragma once
// An obstacle that makes a computer rider who hits it hop sideways.
#include "platform/runtime/object.hpp"

class BunnyRightStunt : public berm::Behaviour {
public:
    void OnCollisionEnter(berm::Collision& collision) override;
};

template <> struct berm::RefTypeName<BunnyRightStunt> {
    static const char* name() { return "BunnyRightStunt"; }
};
