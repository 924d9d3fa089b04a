#pragma once
// How a body's weight spreads over its wheels.
#include <vector>

#include "platform/runtime/math.hpp"

namespace berm {

// The mass each wheel carries, from the wheels' ground-plane offsets (x, z in
// the body's axes) from the centre of mass: the smallest shares that add up to
// `mass` and balance about the centre. Shares are never negative; a wheel
// outside the others' span takes none and the rest carry the whole mass.
std::vector<float> sprungMasses(const std::vector<Vec2>& offsets, float mass);

} // namespace berm
