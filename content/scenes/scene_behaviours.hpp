#pragma once
// Small behaviours of the content itself: the close buttons of simple panels
// and the race start's release of the computer riders (what an intro shot's
// animation events do).
#include "platform/runtime/object.hpp"

namespace content {

// Shows or hides `target` (its own object when unset); bound to open and close buttons.
class PanelToggle : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> target;

    void listOperations(berm::Operations& ops) override;
    void Show();
    void Hide();

private:
    berm::GameObject* panel();
};

// Sits on the race camera the start lights switch on when they end: releases
// the computer riders' pedalling at once and their steering `steerDelay` later.
class RaceStartSignal : public berm::Behaviour {
public:
    float steerDelay = 0.5f;

    void OnEnable() override;
    void listOperations(berm::Operations& ops) override;
    void releaseSteering();

private:
    bool released_ = false;
};

} // namespace content
