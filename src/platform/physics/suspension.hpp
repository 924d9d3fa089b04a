#pragma once
// The suspension forces of all the grounded wheels under one body, solved
// together and implicitly: each wheel's spring and damper see the body's
// response to every wheel's push (its mass and its turning about the centre),
// so that stiff springs on a light or narrow body stay stable in every mode.
#include <vector>

#include "platform/runtime/math.hpp"

namespace berm {

struct BodyResponse {
    float invMass = 0;
    glm::mat3 invInertia{0}; // world axes
    Vec3 centerOfMass{0};
    Vec3 linearFactor{1};
    Vec3 angularFactor{1};
};

struct SuspensionState {
    Vec3 point{0};          // where the force acts
    Vec3 up{0, 1, 0};       // the direction it pushes the body
    float displacement = 0; // compression beyond the rest point, metres
    float closing = 0;      // compression rate, metres per second
    float spring = 0;
    float damper = 0;
};

// Spring and damper force of each wheel for a step of `dt` (weight support not included).
std::vector<float> solveSuspension(const std::vector<SuspensionState>& wheels,
                                   const BodyResponse& body, float dt);

} // namespace berm
