/*
 * Checks sums and differences that stop at a limit instead of overflowing, for int counters and
 * for float balances. Each test walks a table of inputs beside expected results. Float results are
 * also passed through the conversion to int, which must stay defined for infinite, NaN and
 * oversized values.
 */
#include "platform/runtime/saturating.hpp"

#include <gtest/gtest.h>

#include <cmath>

using berm::kBalanceMax;
using berm::kBalanceMin;
using berm::kCounterMax;
using berm::kCounterMin;

TEST(Saturating, IntCountersStopAtTheEndsOfTheirRange) {
    struct Case {
        int a, b, sum, difference;
    };
    const Case cases[] = {
        {2, 3, 5, -1},
        {kCounterMax, 250, kCounterMax, kCounterMax - 250},
        {kCounterMax - 5, 5, kCounterMax, kCounterMax - 10},
        {kCounterMin, -1, kCounterMin, kCounterMin + 1},
        {kCounterMin, 1, kCounterMin + 1, kCounterMin},
        {0, kCounterMin, kCounterMin, kCounterMax},
        {-1, kCounterMin, kCounterMin, kCounterMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(berm::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(berm::saturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(Saturating, FloatBalancesStayWholeNumbersAnIntHolds) {
    struct Case {
        float balance, amount, after;
    };
    const Case cases[] = {
        {100, 250, 350},
        {kBalanceMax, 250, kBalanceMax},
        {2.0e9f, 2.0e9f, kBalanceMax},
        {kBalanceMin, -1000, kBalanceMin},
        {5, INFINITY, kBalanceMax},
        {5, -INFINITY, kBalanceMin},
        {5, NAN, 5},  // a broken amount leaves the balance
        {NAN, 10, 0}, // a broken balance reads as nothing
        {1e30f, 0, kBalanceMax},
    };
    for (const Case& c : cases) {
        const float after = berm::saturatingAdd(c.balance, c.amount);
        // Exact equality is meant here. A NaN never equals anything, so the two NaN rows pass only
        // if the result is an ordinary number.
        EXPECT_EQ(after, c.after) << c.balance << " + " << c.amount;
        // Its integer part is always defined.
        EXPECT_EQ(berm::wholePart(after), static_cast<int>(c.after));
    }
    // Floats just below 2^31 lie 128 apart, so the largest one an int can hold is 2147483648 - 128
    // = 2147483520.
    EXPECT_EQ(berm::wholePart(1e30f), 2147483520);
    EXPECT_EQ(berm::wholePart(-1e30f), -2147483520);
    EXPECT_EQ(berm::wholePart(NAN), 0);
}
