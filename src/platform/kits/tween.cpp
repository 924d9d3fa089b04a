/*
 * Advances a clock each frame while playing, turns it into progress from 0 to 1, and eases that
 * into a value between two ends. Each method that moves the clock finishes in apply(), so the
 * value and the scale follow it.
 */
#include "platform/kits/tween.hpp"

#include "platform/runtime/math.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

float TweenAnimation::progress() const {
    if (duration <= 0)
        return elapsed_ >= delay ? 1.0f : 0.0f;
    return clamp01((elapsed_ - delay) / duration);
}

void TweenAnimation::DORestart() {
    elapsed_ = 0;
    playing_ = true;
    ++restarts_;
    apply();
}

void TweenAnimation::OnEnable() {
    if (playOnEnable) {
        elapsed_ = 0;
        playing_ = true;
        apply();
    }
}

void TweenAnimation::Update() {
    if (!playing_)
        return;
    const Time& time = runtime().time();
    elapsed_ += ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime();
    if (progress() >= 1.0f) {
        // Rewinds to the end of the delay, not to zero, so later rounds start without the wait.
        if (loop)
            elapsed_ = delay;
        else
            playing_ = false;
    }
    apply();
}

void TweenAnimation::apply() {
    float t = progress();
    // At t = 0.5 this gives 0.75, so 0.6 to 1.0 stands at 0.9.
    float eased = 1 - (1 - t) * (1 - t);
    value_ = from + (to - from) * eased;
    if (property == Property::Scale && hasObject())
        transform().setLocalScale(Vec3(value_));
}

void TweenAnimation::listOperations(Operations& ops) {
    ops.add("DORestart", &TweenAnimation::DORestart);
    ops.add("DOPause", &TweenAnimation::DOPause);
}

} // namespace berm
