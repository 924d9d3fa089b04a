#pragma once
// The mission countdown: idle until a notification starts it, then it counts
// down every frame and shows "m:ss" every 0.2 s. Running out with a task open
// fails the level once.
#include <memory>
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

class Timer : public berm::Behaviour {
public:
    static constexpr float kLabelInterval = 0.2f;

    // ---- editor surface ----
    berm::Ref<berm::Text> _TimerLabel;
    static inline berm::Ref<Timer> _instance;
    float timeLeft = 0;
    bool stop = true;
    float minutes = 0;
    float seconds = 0;
    bool RunOnce = false;
    berm::Ref<berm::GameObject> TimerPanel;

    void Awake() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void startTimer(float from);

    // "m:ss" of whole minutes and seconds (seconds rounded).
    static std::string format(float minutes, float seconds);

private:
    void countdownStep();
    berm::Sequence updateLabel();
    std::shared_ptr<bool> labelRunning_ = std::make_shared<bool>(false);
};

template <> struct berm::RefTypeName<Timer> {
    static const char* name() { return "Timer"; }
};
