#pragma once
// A finish-line trigger: counts a lap for the bike crossing it when the
// standings count laps by these triggers.
#include "platform/runtime/object.hpp"

class SCPSManager;

class FinishLine : public berm::Behaviour {
public:
    berm::Ref<SCPSManager> scps;
    int i = 0;

    void OnTriggerEnter(berm::Collider& other) override;
};
