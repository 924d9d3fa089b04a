#pragma once
// A component without behaviour: its fields are kept for the content.
#include "platform/physics/collision.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"

class frontDetector : public berm::Behaviour {
public:
    berm::Ref<berm::SkinnedMeshRenderer> myMeshes;
    float blinkSwitchTime = 0;
    berm::Vec3 offset{0};

private:
    [[maybe_unused]] berm::RaycastHit hit_{};
    [[maybe_unused]] berm::Vec3 direction_{0};
};
