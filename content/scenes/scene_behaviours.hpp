#pragma once
// Small behaviours of the content itself: the close buttons of simple panels,
// the race start's release of the computer riders (what an intro shot's
// animation events do) and the pause key of races and missions.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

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

// The pause key of a race or mission: escape (a game controller's Start comes
// as escape too) presses the scene's pause button, and while the pause panel
// shows, its resume button. While one of `blockers` shows (the starting grid,
// a result, a loading screen) the key does nothing: the race is not under way.
class PauseKey : public berm::Behaviour {
public:
    static constexpr const char* kKey = "escape";

    berm::Ref<berm::Button> pauseButton;
    berm::Ref<berm::Button> resumeButton;
    berm::Ref<berm::GameObject> pausePanel;
    std::vector<berm::Ref<berm::GameObject>> blockers;

    void Update() override;
};

} // namespace content
