#include "app/render/quality.hpp"

#include <algorithm>

namespace app {

DetailSettings detailFor(int level) {
    switch (std::clamp(level, 0, 2)) {
    case 0:
        return {0.5f, 8, 220, 0, 0, 1, false, false, false, 140};
    case 1:
        return {0.75f, 14, 350, 1024, 32, 1, false, true, true, 260};
    default:
        return {1.0f, 24, 1000, 2048, 60, 4, true, true, true, 450};
    }
}

bool DetailGovernor::record(double realDelta) {
    if (!(realDelta > 0) || realDelta > 1)
        return false; // a stall (loading, a dragged window) says nothing about drawing
    sum_ += realDelta;
    if (++count_ < kWindow)
        return false;
    average_ = sum_ / count_;
    sum_ = 0;
    count_ = 0;
    if (average_ > kSlowFrame && cap_ > 0) {
        --cap_;
        return true;
    }
    return false;
}

int DetailGovernor::levelFor(int chosen) const {
    return std::clamp(std::min(chosen, cap_), 0, 2);
}

} // namespace app
