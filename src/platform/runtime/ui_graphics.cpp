#include "platform/runtime/ui_graphics.hpp"

#include <cmath>

namespace berm {

void Image::setFillAmount(float amount) {
    // A NaN from a broken gauge must not stick: it reads as empty.
    fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount);
}

} // namespace berm
