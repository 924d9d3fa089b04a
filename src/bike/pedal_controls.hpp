#pragma once
// Pedalling and stunts of one bicycle, on its crank object. So far it holds what
// the bike switch wires before the first frame (the rider's name and body) and
// the flag that tells the bicycle physics a stunt is in progress.
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class pedalControls : public berm::Behaviour {
public:
    // Name of the rider object whose animator plays the stunt animations.
    std::string playerName;
    // The rider's body, swayed with the pedalling.
    berm::Ref<berm::Transform> veloMan;
    // A stunt is in progress; the bicycle physics leaves its centre-of-mass
    // correction alone while it is set.
    bool stuntIsOn = false;
};

template <> struct berm::RefTypeName<pedalControls> {
    static const char* name() { return "pedalControls"; }
};
