#pragma once
// Skid marks behind a wheel: while enabled, it lays a mark every `spacing`
// metres its object moves, keeping the newest `maxMarks`. The wheel's owner
// enables it while the wheel touches the ground; the window draws the marks.
#include <deque>

#include "platform/runtime/math.hpp"
#include "platform/runtime/object.hpp"

namespace berm {

class SkidMarks : public Behaviour {
public:
    // ---- editor surface ----
    float spacing = 0.25f;
    int maxMarks = 256;

    const std::deque<Vec3>& marks() const { return marks_; }

    void OnEnable() override { hasLast_ = false; }
    void LateUpdate() override;

private:
    std::deque<Vec3> marks_;
    Vec3 last_{0};
    bool hasLast_ = false;
};

} // namespace berm
