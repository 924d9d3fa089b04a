// Tween, scroll-snap pager, star effects and skid marks on a small scene.
#include <gtest/gtest.h>

#include "platform/kits/scroll_snap.hpp"
#include "platform/kits/skid_marks.hpp"
#include "platform/kits/star_effects.hpp"
#include "platform/kits/tween.hpp"
#include "platform/runtime/headless.hpp"

using namespace berm;

namespace {

// Members are built in order of declaration, so runtime has to stay ahead of run, which takes a
// reference to it. The sink is shared with the log so that a test can count messages.
struct Scene {
    Runtime runtime;
    HeadlessRunner run{runtime};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Scene() { runtime.log().addSink(log); }
};

} // namespace

// With the time scale at zero, the tween can finish only by running on unscaled time.
TEST(TweenAnimation, RestartReplaysFromTheStartEvenWhileTheGameIsPaused) {
    Scene s;
    auto& tween = s.runtime.createObject("badge").addComponent<TweenAnimation>();
    tween.from = 0.5f;
    tween.to = 1.0f;
    tween.duration = 0.5f;
    s.runtime.time().setTimeScale(0);
    s.run.seconds(1);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_FLOAT_EQ(tween.value(), 1.0f);
    EXPECT_FLOAT_EQ(tween.transform().localScale().x, 1.0f);

    tween.DORestart();
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_FLOAT_EQ(tween.value(), 0.5f);
    s.run.seconds(0.25);
    EXPECT_GT(tween.value(), 0.5f);
    EXPECT_LT(tween.value(), 1.0f);
    // 0.25 s is the middle of the 0.5 s tween; another 0.5 s carries it past the end. The count of
    // restarts is 1 because the first automatic play is not included.
    s.run.seconds(0.5);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_EQ(tween.restarts(), 1);
}

TEST(TweenAnimation, ScaledTweensWaitWhileTheTimeScaleIsZero) {
    Scene s;
    auto& tween = s.runtime.createObject("light").addComponent<TweenAnimation>();
    tween.ignoreTimeScale = false;
    s.runtime.time().setTimeScale(0);
    s.run.seconds(1);
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_FLOAT_EQ(tween.progress(), 0.0f);
}

// Pages are the pager's child objects, and only the current one is active.
TEST(HorizontalScrollSnap, ShowsOnePageAndRefusesPagesItDoesNotHave) {
    Scene s;
    auto& pager = s.runtime.createObject("levels");
    for (int i = 0; i < 4; ++i)
        s.runtime.createObject("page " + std::to_string(i), &pager.transform());
    auto& snap = pager.addComponent<HorizontalScrollSnap>();
    snap.StartingScreen = 2;
    s.run.frames(1);
    EXPECT_EQ(snap.CurrentPage(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pager.transform().child(i).gameObject().activeSelf(), i == 2);

    // Just below the range, just past the last page, and far outside. Each is refused with one log
    // message and leaves the page as it was.
    for (int bad : {-1, 4, 99}) {
        snap.GoToScreen(bad);
        EXPECT_EQ(snap.CurrentPage(), 2) << bad;
    }
    EXPECT_EQ(s.log->count("no page"), 3);

    // Stepping stops at the ends: from page 2 the first step reaches 3 and the second stays there,
    // and stepping back from 0 stays at 0.
    snap.NextScreen();
    snap.NextScreen();
    EXPECT_EQ(snap.CurrentPage(), 3);
    snap.GoToScreen(0);
    snap.PreviousScreen();
    EXPECT_EQ(snap.CurrentPage(), 0);
}

TEST(StarEffects, CountsTheAwardedStarsInOverRealTime) {
    // Pairs of stars asked for and stars shown. The count is held between 0 and 3, so 7 gives 3
    // and -2 gives 0.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {7, 3}, {-2, 0}};
    for (auto [asked, shown] : cases) {
        Scene s;
        auto& stars = s.runtime.createObject("stars").addComponent<StarEffects>();
        // Starts hidden, as PlayStarEffect has to activate the object itself, and the zero time
        // scale must not hold up the count.
        stars.gameObject().setActive(false);
        stars.currentLevel = asked;
        s.runtime.time().setTimeScale(0);
        stars.PlayStarEffect();
        EXPECT_TRUE(stars.gameObject().activeSelf());
        s.run.seconds(2);
        EXPECT_EQ(stars.starsShown(), shown) << asked;
        EXPECT_FALSE(stars.isPlaying());
        stars.HideStarEffects();
        EXPECT_FALSE(stars.gameObject().activeSelf());
    }
}

TEST(SkidMarks, LaysMarksOnlyWhileEnabledAndKeepsTheNewest) {
    Scene s;
    auto& wheel = s.runtime.createObject("wheel");
    auto& skid = wheel.addComponent<SkidMarks>();
    skid.spacing = 0.5f;
    skid.maxMarks = 3;
    skid.setEnabled(false);
    for (int i = 0; i < 5; ++i) {
        wheel.transform().setPosition({float(i), 0, 0});
        s.run.frames(1);
    }
    EXPECT_TRUE(skid.marks().empty());
    skid.setEnabled(true);
    // Steps of 0.3 are shorter than the spacing of 0.5, so a mark needs two of them. Five marks
    // are laid and maxMarks drops the oldest two; the last step, at 2.7, is too close to 2.4 to
    // add another.
    for (int i = 0; i < 10; ++i) {
        wheel.transform().setPosition({i * 0.3f, 0, 0});
        s.run.frames(1);
    }
    // Marks at 0, 0.6, 1.2, 1.8, 2.4 (every second frame); the newest three stay.
    ASSERT_EQ(skid.marks().size(), 3u);
    EXPECT_NEAR(skid.marks().back().x, 2.4f, 1e-5);
    EXPECT_NEAR(skid.marks().front().x, 1.2f, 1e-5);
}
