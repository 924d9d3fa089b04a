#pragma once
// Holds a reference to the camera switcher; no behaviour.
#include "platform/runtime/object.hpp"

class hideMe : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> cameraSwitcher;
};
