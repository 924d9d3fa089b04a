// The detail governor: slow windows lower the allowed level, quick ones raise
// it back to the chosen level, scene loads and stalls are not counted, and a
// new choice starts over.
#include <gtest/gtest.h>

#include "app/render/quality.hpp"

namespace {

using app::DetailGovernor;
using Change = DetailGovernor::Change;

constexpr double kSlow = 1.0 / 40.0;
constexpr double kQuick = 1.0 / 170.0;
constexpr double kMiddling = 1.0 / 55.0; // neither slow nor quick

// Feeds `windows` full windows of frames of `delta` seconds; counts the changes.
struct Feed {
    int lowered = 0, raised = 0;
};
Feed feed(DetailGovernor& g, double delta, int windows) {
    Feed f;
    for (int k = 0; k < windows * DetailGovernor::kWindow; ++k)
        switch (g.record(delta)) {
        case Change::Lowered:
            ++f.lowered;
            break;
        case Change::Raised:
            ++f.raised;
            break;
        case Change::None:
            break;
        }
    return f;
}

TEST(DetailGovernor, SlowWindowsLowerOneLevelEachButNeverBelowLow) {
    DetailGovernor g;
    g.choose(2);
    EXPECT_EQ(feed(g, kSlow, 1).lowered, 1);
    EXPECT_EQ(g.levelFor(2), 1);
    EXPECT_EQ(feed(g, kSlow, 5).lowered, 1);
    EXPECT_EQ(g.levelFor(2), 0);
    EXPECT_NEAR(g.averageFps(), 40, 0.5);
}

TEST(DetailGovernor, FramesOfASceneLoadAreNotCounted) {
    DetailGovernor g;
    g.choose(2);
    // A first launch: the load's frames crawl, then the game runs quickly.
    for (int scene = 0; scene < 4; ++scene) {
        g.sceneLoading();
        for (double t = 0; t < DetailGovernor::kSettleSeconds; t += kSlow)
            EXPECT_EQ(g.record(kSlow), Change::None);
        feed(g, kQuick, 1);
    }
    EXPECT_EQ(g.levelFor(2), 2);
}

TEST(DetailGovernor, StallsAndNonsenseDeltasAreNotCounted) {
    DetailGovernor g;
    for (double delta : {0.0, -1.0, 0.5, 3.0, 1e300})
        for (int k = 0; k < 2 * DetailGovernor::kWindow; ++k)
            EXPECT_EQ(g.record(delta), Change::None) << delta;
    EXPECT_EQ(g.levelFor(2), 2);
    // A stall also drops the frames of the window it interrupts.
    for (int k = 0; k < DetailGovernor::kWindow - 1; ++k)
        g.record(kSlow);
    g.record(1.0);
    EXPECT_EQ(g.record(kSlow), Change::None);
    EXPECT_EQ(g.levelFor(2), 2);
}

TEST(DetailGovernor, QuickFramesBringTheDetailBackUpToTheChoiceOnly) {
    DetailGovernor g;
    g.choose(2);
    feed(g, kSlow, 2);
    ASSERT_EQ(g.levelFor(2), 0);
    // Middling frames at the lowered level keep it there: no see-saw.
    EXPECT_EQ(feed(g, kMiddling, 10).raised, 0);
    const Feed back = feed(g, kQuick, 20);
    EXPECT_EQ(back.raised, 2);
    EXPECT_EQ(back.lowered, 0);
    EXPECT_EQ(g.levelFor(2), 2);
    EXPECT_EQ(g.cap(), 2) << "never above the chosen level";
}

TEST(DetailGovernor, ARaiseThatDoesNotHoldWaitsLongerBeforeTheNext) {
    DetailGovernor g;
    g.choose(2);
    feed(g, kSlow, 1);
    ASSERT_EQ(g.levelFor(2), 1);
    int windowsToRaise[3] = {0, 0, 0};
    for (int& windows : windowsToRaise) {
        while (feed(g, kQuick, 1).raised == 0)
            ++windows;
        ++windows;
        // The higher level is too much for the machine: slow again at once.
        ASSERT_EQ(feed(g, kSlow, 1).lowered, 1);
    }
    EXPECT_EQ(windowsToRaise[0], DetailGovernor::kQuickWindowsToRaise);
    EXPECT_EQ(windowsToRaise[1], 2 * windowsToRaise[0]);
    EXPECT_EQ(windowsToRaise[2], 2 * windowsToRaise[1]);
}

TEST(DetailGovernor, ANewChoiceIsDrawnInFullAndTheSameChoiceChangesNothing) {
    DetailGovernor g;
    g.choose(2);
    feed(g, kSlow, 2);
    ASSERT_EQ(g.levelFor(2), 0);
    g.choose(2); // the same choice again: the drop stays
    EXPECT_EQ(g.levelFor(2), 0);
    g.choose(1);
    EXPECT_EQ(g.levelFor(1), 1);
    g.choose(2);
    EXPECT_EQ(g.levelFor(2), 2);
    // Out-of-range choices are clamped, not trusted.
    g.choose(7);
    EXPECT_EQ(g.levelFor(7), 2);
    g.choose(-3);
    EXPECT_EQ(g.levelFor(-3), 0);
}

} // namespace
