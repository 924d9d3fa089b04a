#pragma once
// A deterministic headless runner: simulated 1/60 s frames on a runtime.
#include <functional>

#include "platform/runtime/runtime.hpp"

namespace berm {

class HeadlessRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit HeadlessRunner(Runtime& runtime) : runtime_(runtime) {}

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            runtime_.frame(kFrame);
    }
    // Runs frames for `seconds` of real (simulated) time.
    void seconds(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Runs until `done` holds or `maxSeconds` of simulated time pass; true when it held.
    bool until(const std::function<bool()>& done, double maxSeconds) {
        int limit = static_cast<int>(maxSeconds / kFrame + 0.5);
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            runtime_.frame(kFrame);
        }
        return done();
    }

private:
    Runtime& runtime_;
};

} // namespace berm
