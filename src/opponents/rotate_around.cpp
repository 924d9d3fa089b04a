/*
 * Scales the turn by frame time, so the spin rate doesn't depend on frame rate.
 */
#include "opponents/rotate_around.hpp"

#include "platform/runtime/runtime.hpp"

void RotateAround::Update() {
    transform().rotate(berm::kUp, Speed * runtime().time().deltaTime(), berm::Space::World);
}
