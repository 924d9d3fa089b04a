/*
 * Turns held steering keys into a value that moves gradually between -1 and 1. key() records what
 * is down, update() moves the value towards it, and feed() then writes it to the axis.
 */
#include "app/window/input_feed_steering.hpp"

#include <algorithm>
#include <cmath>

namespace app {

void KeySteering::key(std::string_view name, bool down) {
    if (name == "left")
        left_ = down;
    else if (name == "a")
        a_ = down;
    else if (name == "right")
        right_ = down;
    else if (name == "d")
        d_ = down;
}

// fed_ is kept, so the next feed() still clears the axis.
void KeySteering::releaseAll() {
    left_ = a_ = right_ = d_ = false;
    value_ = 0;
}

// Left and right held together cancel out to 0.
float KeySteering::wanted() const {
    const float right = (right_ || d_) ? 1.0f : 0.0f;
    const float left = (left_ || a_) ? 1.0f : 0.0f;
    return right - left;
}

void KeySteering::update(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    const float target = wanted();
    // Back towards the centre (let go, or the other way pressed) at the quick
    // rate, out towards a held key at the gentle one.
    const bool outwards = target != 0 && value_ * target >= 0;
    // At 0.5 with left now held, the product is negative, so the value first falls at kRampOut and
    // stops at exactly 0; the next update then heads for -1.
    if (outwards) {
        value_ = target > 0 ? std::min(value_ + kRampIn * dt, target)
                            : std::max(value_ - kRampIn * dt, target);
    } else if (value_ > 0) {
        value_ = std::max(value_ - kRampOut * dt, 0.0f);
    } else {
        value_ = std::min(value_ + kRampOut * dt, 0.0f);
    }
}

void KeySteering::feed(berm::Input& input) {
    if (active()) {
        input.setAxis("Horizontal", value_);
        fed_ = true;
    } else if (fed_) {
        input.clearAxis("Horizontal");
        fed_ = false;
    }
}

} // namespace app
