#pragma once
// Keyboard steering for the desktop host. A key is either down or up, so a
// tap would throw the bars to full lock and back in a frame; the host eases
// the "Horizontal" axis towards the steering keys instead, as the on-screen
// buttons' ramps do on phones: in over a quarter of a second, back to the
// centre twice as fast, and through the centre first when the other way is
// pressed.
#include <string_view>

#include "platform/runtime/input.hpp"

namespace app {

class KeySteering {
public:
    static constexpr float kRampIn = 4;  // per second: centre to full lock in 0.25 s
    static constexpr float kRampOut = 8; // per second: full lock to centre in 0.125 s

    // A key went down or up; keys other than the steering keys are ignored.
    void key(std::string_view name, bool down);
    void releaseAll();
    // Moves the value towards what the keys ask, over `dt` seconds.
    void update(float dt);
    // Hands the value to the runtime as its "Horizontal" axis while active;
    // once the steering is back at the centre it clears the axis it set, and
    // from then on leaves the axis alone (to the runtime's own reading of the
    // keys, or to whatever else sets it: the screenshot tool's autopilot).
    void feed(berm::Input& input);

    // The axis value, -1 (left) to 1 (right).
    float value() const { return value_; }
    // A steering key is held or the value is not yet back at the centre.
    bool active() const { return wanted() != 0 || value_ != 0; }

private:
    float wanted() const;

    bool left_ = false, a_ = false, right_ = false, d_ = false;
    float value_ = 0;
    bool fed_ = false; // the axis holds a value this set
};

} // namespace app
