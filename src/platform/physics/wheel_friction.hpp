#pragma once
// The tyre and suspension settings of a wheel collider.

namespace berm {

// Tyre grip against slip: the force per unit of load rises to `extremumValue`
// at `extremumSlip`, eases to `asymptoteValue` at `asymptoteSlip` and stays
// there; `stiffness` scales the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Force per unit of load at slip `slip` (either sign), stiffness included.
    float evaluate(float slip) const;
};

// A spring with a damper: `spring` in newtons per metre, `damper` in newton
// seconds per metre, and the rest point along the travel as `targetPosition`
// (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;
};

} // namespace berm
