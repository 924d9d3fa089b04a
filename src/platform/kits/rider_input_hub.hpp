#pragma once
// The control values a bicycle is ridden with. The input mapping (keys, axes,
// on-screen buttons, computer riders' commands) writes them; the bike named in
// `currentBicycle` reads them every physics step and clears the restart
// requests it has carried out.
#include "platform/kits/bike_physics.hpp"

namespace berm {

class RiderInputHub : public Behaviour {
public:
    // ---- written by the input mapping ----
    float Vertical = 0;            // pedalling amount: above 0 pedals; below 0 brakes
    float Horizontal = 0;          // steering, -1 (left) to 1 (right)
    float VerticalMassShift = 0;   // rider's weight forward (+) or back (-), -1 to 1
    float HorizontalMassShift = 0; // rider's weight right (+) or left (-), -1 to 1
    bool rearBrakeOn = false;
    bool restartBike = false;     // stand the bike upright where it is
    bool fullRestartBike = false; // put the bike back on its start pose
    bool reverse = false;         // toggle request for the bike's reverse
    Ref<BikePhysics> currentBicycle;

    // A rising edge of `reverse` seen at the end of a frame counts as one toggle,
    // so a request raised for a single frame is never lost between physics steps.
    void LateUpdate() override;
    // Takes the pending reverse toggles: true when there was an odd number of them.
    bool takeReverseToggle();
    int pendingReverseToggles() const { return pendingToggles_; }

private:
    bool reverseSeen_ = false;
    int pendingToggles_ = 0;
};

} // namespace berm
