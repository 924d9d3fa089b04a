/*
 * Plays the race start as one timed coroutine and holds the player back until it ends. Start hides
 * the controls, starts countdowns and pauses the race clock through the static
 * VKT_TimeManager::isTimerPaused; the last step of countdowns undoes both. Each lamp step uses one
 * index for its picture in showCount and its view in showCamera. An unset reference is logged and
 * skipped, so the sequence still reaches its end.
 */
#include "race/vkt_count_down.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/vkt_time_manager.hpp"

namespace {

// The start takes 0.4 s, three lamps of 1.5 s and 1 s of "go": 5.9 s in all.
constexpr float kFirstLamp = 0.4f;
constexpr float kLampSeconds = 1.5f;
constexpr float kGoSeconds = 1.0f;

void setActive(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool on,
               const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        owner.runtime().log().error(fmt::format("VKT_CountDown: {} is not set", field));
}

} // namespace

void VKT_CountDown::Awake() {
    // The flag is static and may still hold an earlier pause; Start sets it again for the
    // countdown.
    VKT_TimeManager::isTimerPaused = false;
}

void VKT_CountDown::Start() {
    setActive(*this, Usercontroles, false, "Usercontroles");
    StartCoroutine(countdowns());
    VKT_TimeManager::isTimerPaused = true;
}

void VKT_CountDown::showCount(int step) {
    berm::Runtime& rt = runtime();
    if (berm::Image* numbers = Nbrs.get()) {
        numbers->gameObject().setActive(true);
        // A step without a picture keeps the previous sprite on screen, and the beep below still
        // plays.
        if (berm::inRange(countdown, step))
            numbers->sprite = countdown[static_cast<size_t>(step)];
        else
            rt.log().error(fmt::format("VKT_CountDown: step {} is outside countdown (size {})",
                                       step, countdown.size()));
    } else {
        rt.log().error("VKT_CountDown: Nbrs is not set");
    }
    if (berm::AudioSource* source = audioSource.get())
        source->PlayOneShot(beep);
    else
        rt.log().error("VKT_CountDown: audioSource is not set");
}

void VKT_CountDown::showCamera(int index, bool on) {
    if (!berm::inRange(StartingCamera, index)) {
        runtime().log().error(
            fmt::format("VKT_CountDown: camera {} is outside StartingCamera (size {})", index,
                        StartingCamera.size()));
        return;
    }
    setActive(*this, StartingCamera[static_cast<size_t>(index)], on, "StartingCamera");
}

berm::Sequence VKT_CountDown::countdowns() {
    // Counted from here, red comes at 0.4 s, yellow at 1.9, green at 3.4, go at 4.9 and the
    // controls at 5.9.
    co_await berm::WaitSeconds{kFirstLamp};

    setActive(*this, redlight, true, "redlight");
    showCount(0);
    showCamera(0, true);
    co_await berm::WaitSeconds{kLampSeconds};

    setActive(*this, redlight, false, "redlight");
    setActive(*this, yellowlight, true, "yellowlight");
    showCount(1);
    // The next view goes on before the last one goes off, so the change never leaves both off.
    showCamera(1, true);
    showCamera(0, false);
    co_await berm::WaitSeconds{kLampSeconds};

    setActive(*this, greenlight, true, "greenlight");
    setActive(*this, yellowlight, false, "yellowlight");
    showCount(2);
    showCamera(2, true);
    showCamera(1, false);
    co_await berm::WaitSeconds{kLampSeconds};

    if (berm::Image* goImage = go.get()) {
        goImage->gameObject().setActive(true);
        if (auto* source = goImage->gameObject().getComponent<berm::AudioSource>())
            source->PlayOneShot(gooo);
        else
            runtime().log().error("VKT_CountDown: the go image has no audio source");
    } else {
        runtime().log().error("VKT_CountDown: go is not set");
    }
    if (berm::Image* numbers = Nbrs.get())
        numbers->gameObject().setActive(false);
    co_await berm::WaitSeconds{kGoSeconds};

    showCamera(2, false);
    // No wait follows, so the coroutine runs to its end in this same step although its own object
    // is now off.
    gameObject().setActive(false);
    setActive(*this, Usercontroles, true, "Usercontroles");
    setActive(*this, playercamera, true, "playercamera");
    VKT_TimeManager::isTimerPaused = false;
}

void VKT_CountDown::listOperations(berm::Operations& ops) {
    ops.addSequence("countdowns", &VKT_CountDown::countdowns);
}
