#include <gtest/gtest.h>

#include <memory>

#include "platform/kits/rider_animator.hpp"
#include "platform/runtime/effects_animation.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {
namespace {

class RiderAnimatorTest : public ::testing::Test {
protected:
    RiderAnimatorTest() {
        capture_ = std::make_shared<CaptureSink>();
        rt_.log().addSink(capture_);
    }
    Runtime rt_;
    std::shared_ptr<CaptureSink> capture_;
};

TEST_F(RiderAnimatorTest, RemembersWhatItPlaysInOrder) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    EXPECT_EQ(rider.current(), "");
    for (const char* name : {"backflip360", "bannyhope", "bannyhope"})
        rider.Play(name);
    EXPECT_EQ(rider.current(), "bannyhope");
    EXPECT_EQ(rider.playCount(), 3);
    ASSERT_EQ(rider.played().size(), 3u);
    EXPECT_EQ(rider.played().front(), "backflip360");
    // By name, as buttons and the stunt code reach it.
    EXPECT_TRUE(rider.call("Play", std::string("manual")));
    EXPECT_EQ(rider.current(), "manual");
}

TEST_F(RiderAnimatorTest, KeepsOnlyTheRecentHistory) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    for (std::size_t i = 0; i < RiderAnimator::kHistory + 5; ++i)
        rider.Play("move" + std::to_string(i));
    EXPECT_EQ(rider.played().size(), RiderAnimator::kHistory);
    EXPECT_EQ(rider.played().front(), "move5");
    EXPECT_EQ(rider.playCount(), static_cast<int>(RiderAnimator::kHistory + 5));
}

TEST_F(RiderAnimatorTest, EmptyNameIsRefused) {
    auto& rider = rt_.createObject("rider").addComponent<RiderAnimator>();
    rider.Play("manual");
    rider.Play("");
    EXPECT_EQ(rider.current(), "manual");
    EXPECT_EQ(rider.playCount(), 1);
    EXPECT_EQ(capture_->count("RiderAnimator: no animation name given"), 1);
}

TEST_F(RiderAnimatorTest, PassesTheMoveToTheRidersPlayers) {
    GameObject& o = rt_.createObject("rider");
    auto& clips = o.addComponent<Animation>();
    clips.clips = {{"manual", 1, false}};
    auto& animator = o.addComponent<Animator>();
    auto& rider = o.addComponent<RiderAnimator>();
    rider.Play("manual");
    EXPECT_TRUE(clips.IsPlaying("manual"));
    EXPECT_EQ(animator.currentState(), "manual");
    // A move the clip player lacks is still remembered, and logs nothing there.
    rider.Play("rightflip180");
    EXPECT_EQ(rider.current(), "rightflip180");
    EXPECT_EQ(clips.lastPlayed(), "manual");
    EXPECT_EQ(animator.currentState(), "rightflip180");
}

} // namespace
} // namespace berm
