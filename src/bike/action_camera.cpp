/*
 * Runs the race countdown as a chain of camera objects. Each nextCamera() shows a count, plays its
 * sound, switches the next object on and its own off. Once counter is above 2 it also schedules
 * hideCount(), which starts the clock and leads to activecontroles() and then activeAI() through
 * delayed calls. From that last count the clock starts after 1.5 s, the controls appear at 3.3 s
 * and the computer riders steer at 5.1 s. Most missing references are logged and skipped, so the
 * chain goes on.
 */
#include "bike/action_camera.hpp"

#include <fmt/format.h>

#include "opponents/all_opponents.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/tween.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_time_manager.hpp"

namespace {

// From the last count to the clock running, from there to the controls, and
// from the controls to the computer riders steering.
constexpr float kHideCountDelay = 1.5f;
constexpr float kControlsDelay = 1.8f;
constexpr float kAIDelay = 1.8f;
// Index into countdownsound, right after the counts' own sounds 0 to 2, so the list needs at least
// four entries.
constexpr int kGoSound = 3;

void restartTweens(berm::GameObject& object) {
    for (berm::TweenAnimation* tween : object.getComponents<berm::TweenAnimation>())
        tween->DORestart();
}

// An unset reference is logged under its field name instead of being dereferenced.
void setActive(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool on,
               const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        owner.runtime().log().error(fmt::format("actionCamera: {} is not set", field));
}

} // namespace

// The names are the strings that Invoke is given below; renaming one means changing both places.
void actionCamera::listOperations(berm::Operations& ops) {
    ops.add("nextCamera", &actionCamera::nextCamera);
    ops.add("hideCount", &actionCamera::hideCount);
    ops.add("activecontroles", &actionCamera::activecontroles);
    ops.add("activeAI", &actionCamera::activeAI);
}

// The index is checked before it is used, so a short sound list costs a log line and a silent
// count.
void actionCamera::playSound(berm::AudioSource* source, int index) {
    berm::Log& log = runtime().log();
    if (!berm::inRange(countdownsound, index)) {
        log.error(fmt::format("actionCamera: sound {} is outside countdownsound (size {})", index,
                              countdownsound.size()));
        return;
    }
    if (!source) {
        log.error("actionCamera: no audio source for the countdown sound");
        return;
    }
    source->PlayOneShot(countdownsound[static_cast<size_t>(index)]);
}

void actionCamera::nextCamera() {
    berm::Runtime& rt = runtime();
    rt.log().info(fmt::format("{} The Counter Camera is", counter));

    if (berm::Image* image = counterText.get()) {
        berm::GameObject& shown = image->gameObject();
        restartTweens(shown);
        // The count is drawn by two images, the object and its first child; both get their sprite
        // and have their tweens restarted. child(0) is asked for only when a child exists.
        berm::Transform* first =
            shown.transform().childCount() > 0 ? &shown.transform().child(0) : nullptr;
        if (first)
            restartTweens(first->gameObject());
        image->sprite = myCounter;
        if (berm::Image* childImage =
                first ? first->gameObject().getComponent<berm::Image>() : nullptr)
            childImage->sprite = childcounter;
        else
            rt.log().error("actionCamera: counterText has no first child with an image");
        shown.setActive(true);
    } else {
        rt.log().error("actionCamera: counterText is not set");
    }

    // counter is one-based and the sounds are zero-based: count 1 plays sound 0, count 3 plays
    // sound 2.
    playSound(soundsource.get(), counter - 1);

    // Counts 1 and 2 only hand over to the next camera; from 3 on the start sequence is scheduled
    // too.
    if (counter > 2) {
        Invoke("hideCount", kHideCountDelay);
        activate = true;
    }

    if (berm::GameObject* following = next.get()) {
        following->setActive(true);
        // The next object may have no actionCamera, in which case the chain of counts ends with
        // it.
        if (auto* link = following->getComponent<actionCamera>())
            link->setEnabled(true);
    } else {
        rt.log().error("actionCamera: next is not set");
    }

    gameObject().setActive(false);
    // Raised last, because the sound index and the test above need the count being shown.
    ++counter;
}

void actionCamera::hideCount() {
    berm::Runtime& rt = runtime();
    // This is what starts the race clock; webStatusJson reports the same flag as "clockRunning".
    VKT_TimeManager::isTimerPaused = false;

    // In stunt mode, a stored value of 1, the computer riders are not started.
    if (rt.prefs().GetInt(PrefKeys::StuntMode) != 1) {
        if (allOpponents* opponents = allOpponents::instance.get())
            opponents->activateAllCycles();
        else
            rt.log().error("actionCamera: there is no allOpponents to start the riders");
    }

    Invoke("activecontroles", kControlsDelay);

    if (berm::Image* image = counterText.get())
        image->gameObject().setActive(false);
    if (berm::GameObject* following = next.get()) {
        berm::Transform& t = following->transform();
        // The listener is looked for on the second child, so at least two children are needed
        // before child(1) is asked for.
        berm::AudioListener* listener =
            t.childCount() > 1 ? t.child(1).gameObject().getComponent<berm::AudioListener>()
                               : nullptr;
        if (listener)
            listener->setEnabled(true);
        else
            rt.log().error("actionCamera: next has no audio listener on its second child");
    }

    if (berm::Image* go = gogo.get()) {
        go->gameObject().setActive(true);
        playSound(go->gameObject().getComponent<berm::AudioSource>(), kGoSound);
    } else {
        rt.log().error("actionCamera: gogo is not set");
    }
}

void actionCamera::activecontroles() {
    if (berm::Image* go = gogo.get())
        go->gameObject().setActive(false);
    setActive(*this, controls, true, "controls");
    Invoke("activeAI", kAIDelay);
    activate = true;
    // Back to 1, so a following countdown starts again at sound 0.
    counter = 1;
}

// Last step of the sequence, 1.8 s after the controls appear.
void actionCamera::activeAI() {
    mover::isrunning = true;
}
