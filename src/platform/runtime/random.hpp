#pragma once
// The one seeded random generator of a run. Its draws are defined here, not by
// the standard library's distributions, so a seed gives the same game on every build.
#include <cstdint>

namespace berm {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // An integer from `min` up to but not including `maxExclusive`; `min` when the range is empty.
    int range(int min, int maxExclusive);
    // A float from `min` to `max`, both included.
    float range(float min, float max);
    // A float in [0, 1].
    float value();

    uint64_t next();

private:
    uint64_t state_[4]{};
    uint64_t seed_ = 1;
};

} // namespace berm
