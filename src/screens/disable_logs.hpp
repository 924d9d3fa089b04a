#pragma once
// Switches the log off for the rest of the run on its first frame.
#include "platform/runtime/runtime.hpp"

class DisableLogs : public berm::Behaviour {
public:
    void Start() override { runtime().log().setEnabled(false); }
};
