/*
 * Turns the object each frame, scaled by frame time, so speed is frame-rate independent.
 */
#include "bike/rotate_wheel.hpp"

#include "platform/runtime/runtime.hpp"

void rotateWheel::Update() {
    transform().rotate(wheel * speed * runtime().time().deltaTime(), berm::Space::Self);
}
