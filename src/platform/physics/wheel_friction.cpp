/*
 * Evaluates a tyre friction curve piecewise, returning zero for slips or results that are not
 * finite.
 */
#include "platform/physics/wheel_friction.hpp"

#include <algorithm>
#include <cmath>

namespace berm {

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!std::isfinite(s))
        return 0;
    float exSlip = std::max(0.0f, extremumSlip);
    // Ordering the two slips keeps both divisions below away from zero.
    float asSlip = std::max(exSlip, asymptoteSlip);
    float value;
    if (s < exSlip) {
        value = extremumValue * (s / exSlip);
    } else if (s < asSlip) {
        // Smooth step from the extremum down (or up) to the asymptote.
        float t = (s - exSlip) / (asSlip - exSlip);
        // Default curve at slip 0.6: t is 0.5, stays 0.5, and the value is 0.75.
        t = t * t * (3 - 2 * t);
        value = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        value = asymptoteValue;
    }
    float result = std::max(0.0f, value) * std::max(0.0f, stiffness);
    return std::isfinite(result) ? result : 0.0f;
}

} // namespace berm
