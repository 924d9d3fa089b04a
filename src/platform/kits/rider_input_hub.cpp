/*
 * Turns rising edges of `reverse` into a count whose parity is the net toggle: two cancel out.
 */
#include "platform/kits/rider_input_hub.hpp"

namespace berm {

void RiderInputHub::LateUpdate() {
    if (reverse && !reverseSeen_)
        ++pendingToggles_;
    reverseSeen_ = reverse;
}

bool RiderInputHub::takeReverseToggle() {
    bool toggle = pendingToggles_ % 2 != 0;
    pendingToggles_ = 0;
    return toggle;
}

} // namespace berm
