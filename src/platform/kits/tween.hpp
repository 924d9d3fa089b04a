#pragma once
// A restartable tween: after `delay` seconds it moves a value from `from` to
// `to` over `duration` seconds with an ease-out curve, and (for the scale
// property) applies it to its object's local scale. Menus restart their
// tweens to replay an entrance; the window reads `value()` for other looks.
#include "platform/runtime/object.hpp"

namespace berm {

class TweenAnimation : public Behaviour {
public:
    enum class Property { Scale, None };

    // ---- editor surface ----
    Property property = Property::Scale;
    float from = 0.6f;
    float to = 1.0f;
    float duration = 0.35f;
    float delay = 0.0f;
    bool loop = false;
    // Menus animate while the game is paused (time scale 0).
    bool ignoreTimeScale = true;
    bool playOnEnable = true;

    // Plays again from the start.
    void DORestart();
    void DOPause() { playing_ = false; }

    float value() const { return value_; }
    bool isPlaying() const { return playing_; }
    int restarts() const { return restarts_; }
    // 0 at the start (and during the delay), 1 when done.
    float progress() const;

    void OnEnable() override;
    void Update() override;
    void listOperations(Operations& ops) override;

private:
    void apply();
    float elapsed_ = 0;
    float value_ = 0;
    bool playing_ = false;
    int restarts_ = 0;
};

} // namespace berm
