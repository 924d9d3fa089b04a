#include "content/riders/bike_model.hpp"

#include <cmath>

#include "platform/runtime/runtime.hpp"

namespace content {

void Turntable::Update() {
    elapsed_ += runtime().time().deltaTime();
    // The angle from the elapsed time, kept within a turn so it never loses precision.
    const float angle = std::fmod(startAngle + degreesPerSecond * elapsed_, 360.0f);
    transform().setLocalEulerAngles(berm::Vec3(0, angle, 0));
}

} // namespace content
