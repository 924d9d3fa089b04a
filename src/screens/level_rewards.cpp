/*
 * Turns the time left into a star grade and animates a coin label as a coroutine.
 */
#include "screens/level_rewards.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace level_rewards {

int starGrade(float remaining, float fullTime) {
    // With a full time of 60, 31 seconds left give 3 stars, exactly 30 give 2, and exactly 20 give
    // 1.
    if (remaining > fullTime / 2)
        return 3;
    if (remaining > kTwoStarSeconds)
        return 2;
    return 1;
}

// The runtime reference and both name pointers are used across frames, so they must outlive the
// coroutine.
berm::Sequence countUp(berm::Runtime& runtime, berm::Ref<berm::Text> label,
                       std::function<long long()> target, const char* owner, const char* field) {
    auto write = [&](long long value) {
        if (berm::Text* text = label.get())
            text->text = fmt::format("{}", value);
        else
            runtime.log().error(fmt::format("{}: {} is not set", owner, field));
    };
    float elapsed = 0;
    for (;;) {
        // For a target of 200, a quarter second shows 50.
        const double share = std::min(elapsed / kCountUpSeconds, 1.0f);
        write(static_cast<long long>(std::floor(static_cast<double>(target()) * share)));
        elapsed += runtime.time().deltaTime();
        co_await berm::EndOfFrame{};
        if (elapsed >= kCountUpSeconds) {
            write(target());
            co_return;
        }
    }
}

} // namespace level_rewards
