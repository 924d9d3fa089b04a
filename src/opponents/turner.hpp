#pragma once
// A trigger volume on a bend: computer riders entering it steer fully left or
// right for `turnDuration` seconds. The player is not affected.
#include "platform/runtime/object.hpp"

class myControls;

enum class turn { left = 0, right = 1 };

class turner : public berm::Behaviour {
public:
    turn turnType = turn::left;
    float turnDuration = 0;            // seconds
    berm::Ref<myControls> _mycontrols; // not used

    void OnTriggerEnter(berm::Collider& other) override;
};
