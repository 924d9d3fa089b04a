// The log with its sinks and switch, and the seeded random generator.
#include "probe.hpp"

#include <set>

using namespace berm;
using namespace berm::testing;

namespace {

// Log tests write through the runtime's log, partly from inside a probe's frame step, then read
// back what the capture sinks stored. The fixture supplies the runtime, the first sink and the
// runner, and googletest builds it anew for each test, so line counts start at zero. The generator
// tests need no scene: they build generators from fixed seeds, so their statistical checks give
// the same outcome on every run.
class LogTest : public RuntimeTest {};

TEST_F(LogTest, LinesReachEverySinkStampedWithFrameAndGameTime) {
    auto second = std::make_shared<CaptureSink>();
    rt.log().addSink(second);
    Probe& p = probe("p");
    p.onUpdate = [](Probe& self) {
        // The runner's frames last 1/60 s, so frame 30 is also 0.5 s of game time, which the
        // stamps are checked against below.
        if (self.runtime().time().frameCount() == 30)
            self.runtime().log().warning("half a second in");
    };
    run.frames(30);
    rt.log().error("after the frame");
    for (const auto* sink : {capture.get(), second.get()}) {
        ASSERT_EQ(sink->lines.size(), 2u);
        EXPECT_EQ(sink->lines[0].level, LogLevel::Warning);
        EXPECT_EQ(sink->lines[0].text, "half a second in");
        EXPECT_EQ(sink->lines[0].frame, 30);
        EXPECT_NEAR(sink->lines[0].gameTime, 0.5, 1e-4);
        EXPECT_EQ(sink->lines[1].level, LogLevel::Error);
    }
    EXPECT_TRUE(capture->contains("half a second"));
    EXPECT_FALSE(capture->contains("a whole second"));
    EXPECT_EQ(capture->count("second"), 1);

    // A removed sink keeps the two lines it already had, while the first sink goes on to three.
    rt.log().removeSink(second);
    rt.log().info("only the first");
    EXPECT_EQ(capture->lines.size(), 3u);
    EXPECT_EQ(second->lines.size(), 2u);
}

TEST_F(LogTest, TheLogSwitchSilencesEverySink) {
    auto second = std::make_shared<CaptureSink>();
    rt.log().addSink(second);
    rt.log().setEnabled(false);
    EXPECT_FALSE(rt.log().enabled());
    rt.log().info("info");
    rt.log().warning("warning");
    rt.log().error("error");
    rt.LoadScene("Nowhere"); // errors from the runtime itself too
    EXPECT_TRUE(capture->lines.empty());
    EXPECT_TRUE(second->lines.empty());
    rt.log().setEnabled(true);
    rt.log().info("back");
    // One line, not five: messages logged while the switch was off are dropped, not held back for
    // later.
    EXPECT_EQ(capture->lines.size(), 1u);
}

TEST_F(LogTest, StepFaultsNameTheBehaviourTheObjectAndTheStep) {
    Probe& p = probe("gameScenario");
    p.onStart = [](Probe&) { throw MissingReference("empty reference to GameObject"); };
    run.frames(1);
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_EQ(capture->lines[0].text,
              "testing::Probe on 'gameScenario' Start: empty reference to GameObject");
    // Start and Update fall in the same single frame here, so a throw in one step must not cost
    // the behaviour its next.
    EXPECT_EQ(journal.count("gameScenario:Update"), 1) << "the next step still runs";
}

TEST(RandomTest, OneSeedGivesOneSequence) {
    Random a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.range(0, 1000));
        fromB.push_back(b.range(0, 1000));
        fromC.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    a.reseed(42);
    EXPECT_EQ(a.range(0, 1000), fromA[0]);
    EXPECT_EQ(a.seed(), 42u);

    // The runtime's generator takes its seed from the options.
    RuntimeOptions options;
    options.seed = 42;
    Runtime r(std::move(options));
    // Equality with the first draw also means that building a runtime takes nothing from its
    // generator.
    EXPECT_EQ(r.random().range(0, 1000), fromA[0]);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperEnd) {
    struct Case {
        int min, maxExclusive;
        std::set<int> want;
    } cases[] = {
        {1, 4, {1, 2, 3}}, {0, 2, {0, 1}}, {-2, 1, {-2, -1, 0}},
        {5, 6, {5}},       {5, 5, {5}}, // empty range: the lower end
        {5, 3, {5}},                    // reversed: the lower end
    };
    Random random(7);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i)
            seen.insert(random.range(c.min, c.maxExclusive));
        // Comparing whole sets checks both directions: no value outside the range turns up, and
        // each value inside it does within 500 draws.
        EXPECT_EQ(seen, c.want) << c.min << ".." << c.maxExclusive;
    }
    // The width of this range does not fit in an int, so a plain int subtraction would overflow.
    int extreme = random.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(extreme, std::numeric_limits<int>::max());
}

TEST(RandomTest, FloatsStayInsideTheirRange) {
    Random random(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        float v = random.value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = random.range(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        EXPECT_LE(r, 3.0f);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    // With 2000 draws, staying clear of the lowest or highest hundredth would point to a generator
    // that does not fill its range.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

} // namespace
