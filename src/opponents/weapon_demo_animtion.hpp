#pragma once
// Plays a named animation on its object when asked (a button or an animation event).
#include <string>

#include "platform/runtime/object.hpp"

class WeaponDemoAnimtion : public berm::Behaviour {
public:
    std::string DemoAnimation;

    void listOperations(berm::Operations& ops) override;
    void PlayDemoAnimation();
};
