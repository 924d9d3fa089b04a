/*
 * Expands one 64-bit seed into four state words and derives every integer and float draw from
 * next(), so the number and order of calls shape later results.
 */
#include "platform/runtime/random.hpp"

namespace berm {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, as a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : state_)
        s = splitmix(x);
}

// xoshiro256**
uint64_t Random::next() {
    uint64_t result = rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Widened before subtracting, since INT_MAX - INT_MIN would overflow int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // With a span of 10, the six highest raw values are redrawn, so one call can advance the state
    // several times.
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

// Uses one draw; a min above max is accepted and interpolates downwards.
float Random::range(float min, float max) { return min + (max - min) * value(); }

} // namespace berm
