/*
 * Runs a countdown in two loops: Update lowers the time and splits it into minutes and seconds,
 * and a coroutine copies those into the label at a slower pace. Both obey the stop flag, which
 * Awake sets and startTimer clears. When the time falls below zero, one check of the enemy counter
 * decides whether the level fails.
 */
#include "screens/timer.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "screens/enemy_counter.hpp"
#include "screens/gameplay_ui_controller.hpp"

void Timer::Awake() {
    _instance = ref<Timer>();
    stop = true;
}

void Timer::Update() {
    if (!stop)
        countdownStep();
}

void Timer::startTimer(float from) {
    // NaN or positive infinity would never make minutes negative, so the countdown could not run
    // out.
    if (!std::isfinite(from)) {
        runtime().log().error("Timer: startTimer needs a finite number of seconds");
        return;
    }
    stop = false;
    timeLeft = from;
    // Fills minutes and seconds before the label reads them.
    countdownStep();
    // One label sequence serves every start: a second one would only write the
    // same label twice as often.
    if (!*labelRunning_)
        StartCoroutine(updateLabel());
}

void Timer::countdownStep() {
    timeLeft -= runtime().time().deltaTime();
    minutes = std::floor(timeLeft / 60);
    seconds = std::fmod(timeLeft, 60.0f);
    // At 119.7 s the rest is 59.7, which format would round up and show as 1:60.
    if (seconds > 59)
        seconds = 59;
    // Floor makes this true just below zero: -0.01 / 60 floors to -1.
    if (minutes < 0) {
        minutes = 0;
        seconds = 0;
        if (!RunOnce) {
            // Used up by the first run-out whatever the checks below find; startTimer does not
            // reset it.
            RunOnce = true;
            EnemyCounter* counter = EnemyCounter::_instance.get();
            if (!counter) {
                runtime().log().error("Timer: the scene has no EnemyCounter");
            } else if (counter->TaskLeft != 0) {
                if (GamePlayUIController* ui = GamePlayUIController::share.get()) {
                    ui->TimeOut = true;
                    ui->LevelFailMethod();
                } else {
                    runtime().log().error("Timer: the scene has no GamePlayUIController");
                }
            }
        }
    }
}

std::string Timer::format(float minutes, float seconds) {
    return fmt::format("{:.0f}:{:02d}", minutes, static_cast<int>(std::lround(seconds)));
}

berm::Sequence Timer::updateLabel() {
    // Cleared however the sequence ends; holds the flag, not the behaviour.
    struct Running {
        std::shared_ptr<bool> flag;
        ~Running() { *flag = false; }
    } running{labelRunning_};
    *labelRunning_ = true;
    bool reported = false;
    while (!stop) {
        co_await berm::WaitSeconds{kLabelInterval};
        // The flag may have been set during the wait.
        if (stop)
            break;
        if (berm::Text* label = _TimerLabel.get()) {
            label->text = format(minutes, seconds);
        } else if (!reported) {
            runtime().log().error("Timer: _TimerLabel is not set");
            reported = true;
        }
    }
}

void Timer::listOperations(berm::Operations& ops) {
    ops.add("startTimer", &Timer::startTimer);
}
