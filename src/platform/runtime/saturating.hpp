#pragma once
// Arithmetic for the game's counters (coins, scores, lives): every change
// stops at the ends of the int range instead of wrapping round, and a float
// balance stays within the whole numbers an int can hold, so that taking its
// integer part is always defined.
#include <cmath>
#include <limits>

namespace berm {

inline constexpr int kCounterMax = std::numeric_limits<int>::max();
inline constexpr int kCounterMin = std::numeric_limits<int>::min();
// The largest float below 2^31 and its negative: the float balance's range.
inline constexpr float kBalanceMax = 2147483520.0f;
inline constexpr float kBalanceMin = -2147483520.0f;

// a + b, held at the int range's ends.
constexpr int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > kCounterMax)
        return kCounterMax;
    if (sum < kCounterMin)
        return kCounterMin;
    return static_cast<int>(sum);
}

// a - b, held at the int range's ends.
constexpr int saturatingSub(int a, int b) {
    const long long difference = static_cast<long long>(a) - b;
    if (difference > kCounterMax)
        return kCounterMax;
    if (difference < kCounterMin)
        return kCounterMin;
    return static_cast<int>(difference);
}

// A float balance held within the int range; NaN (a broken amount) reads 0.
inline float clampBalance(float balance) {
    if (std::isnan(balance))
        return 0;
    if (balance > kBalanceMax)
        return kBalanceMax;
    if (balance < kBalanceMin)
        return kBalanceMin;
    return balance;
}

// balance + amount within the int range; a NaN amount leaves the balance.
inline float saturatingAdd(float balance, float amount) {
    if (std::isnan(amount))
        return clampBalance(balance);
    return clampBalance(balance + amount);
}

// The integer part of a balance, within the int range.
inline int wholePart(float balance) {
    return static_cast<int>(clampBalance(balance));
}

} // namespace berm
