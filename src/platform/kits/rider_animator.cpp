#include "platform/kits/rider_animator.hpp"

#include "platform/runtime/effects_animation.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

void RiderAnimator::Play(std::string_view name) {
    if (name.empty()) {
        runtime().log().error("RiderAnimator: no animation name given");
        return;
    }
    current_ = std::string(name);
    played_.push_back(current_);
    while (played_.size() > kHistory)
        played_.pop_front();
    ++count_;
    lastTime_ = runtime().time().time();
    // The rider's own players, when it has them, show the move.
    if (auto* animator = gameObject().getComponent<Animator>())
        animator->Play(name);
    if (auto* clips = gameObject().getComponent<Animation>())
        for (const Animation::Clip& clip : clips->clips)
            if (clip.name == name) {
                clips->Play(name);
                break;
            }
}

void RiderAnimator::listOperations(Operations& ops) {
    ops.add("Play", &RiderAnimator::playByName);
}

} // namespace berm
