/*
 * Counts the awarded stars in one by one on an unscaled clock. Playing resets the clock and the
 * count, and Update stops the effect once the last star is shown.
 */
#include "platform/kits/star_effects.hpp"

#include <algorithm>

#include "platform/runtime/runtime.hpp"

namespace berm {

int StarEffects::awardedStars() const {
    return std::clamp(currentLevel, 0, 3);
}

void StarEffects::PlayStarEffect() {
    gameObject().setActive(true);
    playing_ = true;
    starsShown_ = 0;
    clock_ = 0;
}

void StarEffects::HideStarEffects() {
    playing_ = false;
    starsShown_ = 0;
    gameObject().setActive(false);
}

void StarEffects::Update() {
    if (!playing_)
        return;
    clock_ += runtime().time().unscaledDeltaTime();
    // A loop, so one long frame can show several: at 0.4 s apart, a clock of 0.9 gives two.
    while (starsShown_ < awardedStars() && clock_ >= starInterval * (starsShown_ + 1))
        ++starsShown_;
    if (starsShown_ >= awardedStars())
        playing_ = false;
}

void StarEffects::listOperations(Operations& ops) {
    ops.add("PlayStarEffect", &StarEffects::PlayStarEffect);
    ops.add("HideStarEffects", &StarEffects::HideStarEffects);
}

} // namespace berm
