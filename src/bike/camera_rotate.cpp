/*
 * Scales the turn by frame time, so frame rate does not matter.
 */
#include "bike/camera_rotate.hpp"

#include "platform/runtime/runtime.hpp"

void CameraRotate::Update() {
    transform().rotate(berm::kUp, speed * runtime().time().deltaTime(), berm::Space::Self);
}
