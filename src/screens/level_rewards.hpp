#pragma once
// Pieces of a level's end shared by the level controllers: the star grade from
// the time left, and the counter that counts a coin text up over one second.
#include <functional>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

namespace level_rewards {

inline constexpr float kTwoStarSeconds = 20;
inline constexpr float kCountUpSeconds = 1;

// 3 stars with more than half of the level's full time left, 2 with more than
// 20 seconds, otherwise 1. With no full time known (0), any time left gives 3.
int starGrade(float remaining, float fullTime);

// Counts `label` up from 0 to `target()` over one second of game time, showing
// whole numbers, and ends on the target. The target is read every frame, so a
// balance credited while counting is reached. `owner` names the component in
// the log line for a missing label; `field` names the label.
berm::Sequence countUp(berm::Runtime& runtime, berm::Ref<berm::Text> label,
                       std::function<long long()> target, const char* owner, const char* field);

} // namespace level_rewards
