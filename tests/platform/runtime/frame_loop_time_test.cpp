// The clock: fixed physics steps of scaled time, the frame delta clamp, time
// scale, unscaled and real time, time since the scene loaded.
#include "probe.hpp"

#include <cmath>
#include <limits>

using namespace berm;
using namespace berm::testing;

namespace {

// Checks how the real time passed to a frame becomes scaled game time, fixed physics steps and the
// unscaled clocks. Most tests drive frame() with chosen deltas on a fresh runtime, so that the
// clocks start from zero, and the others let the headless runner step 1/60 s at a time. Scaled
// time is clamped and can stand still, whereas real time and the date take the delta as it is,
// apart from negative or broken values.
class FrameLoopTimeTest : public RuntimeTest {};

TEST_F(FrameLoopTimeTest, FixedStepsFollowTheAccumulatedScaledTime) {
    // Expected counts are the whole 0.02 s steps in the accumulated scaled time. Three frames of
    // 0.01 s give 0.03 s, so one step with 0.01 s left over. A clamped frame of 1/3 s holds 16
    // steps, or 0.32 s. At half speed ten frames of 0.04 s make 0.2 s and thus ten steps.
    struct Case {
        const char* what;
        float timeScale;
        double frameDelta;
        int frames;
        int wantSteps;
    } cases[] = {
        {"one second of 1/60 s frames", 1, 1.0 / 60, 60, 50},
        {"three frames of 0.1 s", 1, 0.1, 3, 15},
        {"frames shorter than a step", 1, 0.01, 3, 1},
        {"a long frame is clamped to 1/3 s", 1, 2.0, 1, 16},
        {"time scale 0: none", 0, 1.0 / 60, 120, 0},
        {"half speed", 0.5f, 0.04, 10, 10},
    };
    for (const auto& c : cases) {
        Runtime local;
        Journal j;
        local.createObject("p").addComponent<Probe>(j, "p");
        local.time().setTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i)
            local.frame(c.frameDelta);
        EXPECT_EQ(j.count("p:FixedUpdate"), c.wantSteps) << c.what;
        EXPECT_EQ(j.count("p:Update"), c.frames) << c.what << ": every-frame steps always run";
    }
}

TEST_F(FrameLoopTimeTest, DeltasAndClocksOfAFrame) {
    struct Case {
        const char* what;
        float timeScale;
        double realDelta;
        float wantDelta;
    } cases[] = {
        {"normal", 1, 0.05, 0.05f},
        {"clamped to 1/3 s", 1, 1.0, 1.0f / 3},
        {"paused", 0, 0.05, 0},
        {"negative delta counts as none", 1, -1, 0},
    };
    for (const auto& c : cases) {
        Runtime local;
        local.time().setTimeScale(c.timeScale);
        local.frame(c.realDelta);
        const Time& t = local.time();
        EXPECT_NEAR(t.deltaTime(), c.wantDelta, 1e-6) << c.what;
        EXPECT_NEAR(t.time(), c.wantDelta, 1e-6) << c.what;
        // The real clocks see the whole second that the scaled delta clamps to 1/3 s, and a
        // negative delta adds nothing to them.
        double real = std::max(0.0, c.realDelta);
        EXPECT_NEAR(t.unscaledDeltaTime(), real, 1e-6) << c.what << ": not scaled nor clamped";
        EXPECT_NEAR(t.realtimeSinceStartup(), real, 1e-6) << c.what;
        EXPECT_NEAR(t.unscaledTime(), real, 1e-6) << c.what;
        EXPECT_EQ(t.frameCount(), 1) << c.what;
        EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
    }
}

TEST_F(FrameLoopTimeTest, ANonsenseFrameDeltaDoesNotPoisonTheClock) {
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Runtime local;
        local.frame(bad);
        // The normal frame after the bad one is what matters: a clock that had once added NaN or
        // infinity would never become finite again.
        local.frame(0.05);
        EXPECT_TRUE(std::isfinite(local.time().time())) << bad;
        EXPECT_TRUE(std::isfinite(local.time().realtimeSinceStartup())) << bad;
        EXPECT_NEAR(local.time().deltaTime(), 0.05, 1e-6) << bad;
    }
    Runtime local;
    // NaN compares false with everything, so a plain test for values below zero would let it
    // through. Both it and -2 must end as 0.
    local.time().setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(local.time().timeScale(), 0);
    local.time().setTimeScale(-2);
    EXPECT_EQ(local.time().timeScale(), 0);
}

TEST_F(FrameLoopTimeTest, TheClockInsideAPhysicsStepIsTheFixedOne) {
    std::vector<double> stepTimes;
    std::vector<float> stepDeltas;
    Probe& p = probe("p");
    p.onFixedUpdate = [&](Probe& self) {
        stepTimes.push_back(self.runtime().time().time());
        stepDeltas.push_back(self.runtime().time().deltaTime());
    };
    float updateDelta = 0;
    p.onUpdate = [&](Probe& self) { updateDelta = self.runtime().time().deltaTime(); };
    // 0.07 s holds three steps, at 0.02, 0.04 and 0.06 s, and leaves 0.01 s for later frames.
    // Update still sees the full 0.07 s, so the fixed clock must be swapped out again after the
    // steps.
    rt.frame(0.07);
    // Stops the test if the count is wrong, before element 2 is read below.
    ASSERT_EQ(stepTimes.size(), 3u);
    EXPECT_NEAR(stepTimes[2], 0.06, 1e-6);
    for (float d : stepDeltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_NEAR(updateDelta, 0.07, 1e-6);
}

TEST_F(FrameLoopTimeTest, TimeSinceTheSceneLoaded) {
    rt.registerScene("a", 0, [](Runtime& r) { r.createObject("a"); });
    rt.registerScene("b", 1, [](Runtime& r) { r.createObject("b"); });
    ASSERT_TRUE(rt.loadSceneNow("a"));
    run.frames(30);
    EXPECT_NEAR(rt.time().timeSinceLevelLoad(), 0.5, 1e-4);
    rt.LoadScene("b");
    run.frames(1); // switches at the end of this frame
    // The switch comes after this frame's steps, so its 1/60 s belongs to the old scene and the
    // new one starts at zero.
    EXPECT_NEAR(rt.time().timeSinceLevelLoad(), 0, 1e-6);
    run.frames(6);
    EXPECT_NEAR(rt.time().timeSinceLevelLoad(), 0.1, 1e-4);
    // 30 frames in the first scene, one that switched and six in the second: loading a scene does
    // not reset the game clock.
    EXPECT_NEAR(rt.time().time(), 31.0 / 60 + 0.1, 1e-4) << "game time runs on";

    // Paused, the level time stands still but real time does not.
    rt.time().setTimeScale(0);
    double real = rt.time().realtimeSinceStartup();
    run.frames(60);
    EXPECT_NEAR(rt.time().timeSinceLevelLoad(), 0.1, 1e-4);
    EXPECT_NEAR(rt.time().realtimeSinceStartup() - real, 1.0, 1e-6);
}

TEST_F(FrameLoopTimeTest, TheDateRunsWithRealTime) {
    using namespace std::chrono;
    Time::Clock::time_point start = Time::Clock::time_point(seconds(1'900'000'000));
    rt.time().setStartDate(start);
    // With game time stopped, only real time can move the date: 120 frames of 1/60 s are two
    // seconds.
    rt.time().setTimeScale(0);
    run.frames(120);
    EXPECT_NEAR(duration<double>(rt.time().now() - start).count(), 2.0, 1e-6);
}

TEST_F(FrameLoopTimeTest, TheHeadlessRunnerStepsSimulatedSixtiethsOfASecond) {
    run.seconds(2);
    EXPECT_EQ(rt.time().frameCount(), 120);
    EXPECT_NEAR(rt.time().unscaledDeltaTime(), 1.0 / 60, 1e-9);
    int frame = 0;
    // The condition is asked before each frame, so it turns true at the eleventh call, after ten
    // frames: 120 + 10 = 130.
    EXPECT_TRUE(run.until([&] { return ++frame > 10; }, 1));
    EXPECT_EQ(rt.time().frameCount(), 130);
    // A condition that never holds makes until() give up after its limit. Half a second is 30 more
    // frames, and the result is false.
    EXPECT_FALSE(run.until([] { return false; }, 0.5));
    EXPECT_EQ(rt.time().frameCount(), 160);
}

} // namespace
