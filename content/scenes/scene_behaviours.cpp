/*
 * Panels open and close through named operations, the race start releases the riders in two steps,
 * and the pause key clicks the on-screen buttons instead of pausing anything itself.
 */
#include "content/scenes/scene_behaviours.hpp"

#include "opponents/all_opponents.hpp"
#include "opponents/mover.hpp"
#include "platform/runtime/runtime.hpp"

namespace content {

void PanelToggle::listOperations(berm::Operations& ops) {
    ops.add("Show", &PanelToggle::Show);
    ops.add("Hide", &PanelToggle::Hide);
}

berm::GameObject* PanelToggle::panel() {
    return target ? target.get() : &gameObject();
}

void PanelToggle::Show() {
    panel()->setActive(true);
}
void PanelToggle::Hide() {
    panel()->setActive(false);
}

void RaceStartSignal::listOperations(berm::Operations& ops) {
    ops.add("releaseSteering", &RaceStartSignal::releaseSteering);
}

void RaceStartSignal::OnEnable() {
    if (released_)
        return;
    // Set before the release, so enabling the camera again neither activates the riders nor starts
    // the delay a second time.
    released_ = true;
    if (allOpponents* riders = allOpponents::instance.get())
        riders->activateAllCycles();
    Invoke("releaseSteering", steerDelay);
}

void RaceStartSignal::releaseSteering() {
    mover::isrunning = true;
}

void PauseKey::Update() {
    if (!runtime().input().GetKeyDown(kKey))
        return;
    // An open pause panel ends the key press here even without a resume button, so blockers are
    // not consulted and pause is not pressed again.
    const berm::GameObject* paused = pausePanel.get();
    if (paused && paused->activeInHierarchy()) {
        if (berm::Button* resume = resumeButton.get())
            resume->click();
        return;
    }
    for (const auto& blocker : blockers)
        if (const berm::GameObject* b = blocker.get(); b && b->activeInHierarchy())
            return;
    if (berm::Button* pause = pauseButton.get())
        pause->click(); // only while it can be pressed: the controls are on screen
}

} // namespace content
