#include <gtest/gtest.h>

#include "platform/kits/bike_camera_rig.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {
namespace {

class BikeCameraRigTest : public ::testing::Test {
protected:
    BikeCameraRigTest() : run_(rt_) {
        cam_ = &rt_.createObject("steeringCam").addComponent<Camera>();
        target_ = &rt_.createObject("body").transform();
        rig_ = &rt_.createObject("rig").addComponent<BikeCameraRig>();
        rig_->steeringCamera = cam_->ref<Camera>();
        rig_->cameraTarget = target_->ref();
    }
    Runtime rt_;
    HeadlessRunner run_;
    Camera* cam_;
    Transform* target_;
    BikeCameraRig* rig_;
};

TEST_F(BikeCameraRigTest, SitsBehindAndAboveLookingAhead) {
    target_->setPosition(Vec3(10, 0, 0));
    target_->setRotation(Euler(0, 90, 0)); // facing +X
    run_.frames(1);
    Vec3 p = cam_->transform().position();
    EXPECT_NEAR(p.x, 10 - rig_->distance, 1e-4f);
    EXPECT_NEAR(p.y, rig_->height, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    EXPECT_GT(cam_->transform().forward().x, 0.9f);
}

TEST_F(BikeCameraRigTest, ChasesAMovingTarget) {
    run_.frames(1);
    for (int i = 0; i < 120; ++i) {
        target_->setPosition(target_->position() + Vec3(0, 0, 0.2f)); // 12 m/s
        run_.frames(1);
    }
    Vec3 behind = target_->position() - Vec3(0, 0, rig_->distance);
    // Following lags a little but stays on the chase line.
    EXPECT_NEAR(cam_->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(cam_->transform().position().z, behind.z, 3.0f);
    EXPECT_LT(cam_->transform().position().z, target_->position().z);
}

TEST_F(BikeCameraRigTest, DisabledRigLeavesTheCamera) {
    run_.frames(1);
    rig_->setEnabled(false);
    Vec3 before = cam_->transform().position();
    target_->setPosition(Vec3(50, 0, 50));
    run_.frames(10);
    EXPECT_EQ(cam_->transform().position(), before);
    // Enabled again it cuts straight to its place.
    rig_->setEnabled(true);
    run_.frames(1);
    EXPECT_NEAR(distance(cam_->transform().position(), rig_->desiredPosition()), 0, 1e-4f);
}

TEST_F(BikeCameraRigTest, MissingCameraOrTargetDoesNothing) {
    run_.frames(1);
    Vec3 placed = cam_->transform().position();
    target_->gameObject().destroy();
    run_.frames(3);
    EXPECT_TRUE(rig_->cameraTarget.empty());
    EXPECT_EQ(cam_->transform().position(), placed);
    rig_->steeringCamera.reset();
    run_.frames(2);
    SUCCEED();
}

// The chase camera stays out of solid geometry: with a pillar where it would
// go, it waits in front of it, and takes its place again once the way is clear.
TEST_F(BikeCameraRigTest, KeepsOutOfAPillarBehindTheBike) {
    PhysicsWorld::install(rt_);
    target_->setPosition(Vec3(0, 1, 0)); // facing +Z: the camera's place is behind, at -Z
    GameObject& pillar = rt_.createObject("pillar");
    pillar.transform().setPosition(Vec3(0, 2, -rig_->distance));
    pillar.addComponent<BoxCollider>().size = Vec3(1, 6, 1);
    // A trigger in the way is not solid geometry.
    GameObject& zone = rt_.createObject("zone");
    zone.transform().setPosition(Vec3(0, 2, -1.5f));
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vec3(3);
    run_.frames(2);
    const Vec3 p = cam_->transform().position();
    const float pillarFace = -rig_->distance + 0.5f;
    EXPECT_GT(p.z, pillarFace + rig_->clearance - 0.02f) << "in front of the pillar";
    EXPECT_LT(p.z, 0) << "still behind the bike";
    EXPECT_GT(cam_->transform().forward().z, 0.5f) << "looking at the bike";
    for (int i = 0; i < 30; ++i) {
        run_.frames(1);
        EXPECT_GT(cam_->transform().position().z, pillarFace + rig_->clearance - 0.02f)
            << "never inside it while easing back";
    }
    pillar.setActive(false);
    run_.frames(120);
    EXPECT_NEAR(distance(cam_->transform().position(), rig_->desiredPosition()), 0, 0.01f);
}

// Through a back flip the bike points straight up, then rides upside down:
// the camera stays behind it on the heading it had, never swinging round in
// front of it or under it; once upright again it follows the new heading.
TEST_F(BikeCameraRigTest, KeepsItsHeadingThroughAFlip) {
    target_->setPosition(Vec3(0, 3, 0)); // facing +Z: the camera's place is at -Z
    run_.frames(1);
    for (float pitch = 0; pitch >= -360; pitch -= 15) {
        SCOPED_TRACE(pitch);
        target_->setRotation(Euler(pitch, 0, 0));
        run_.frames(1);
        const Vec3 want = rig_->desiredPosition() - target_->position();
        EXPECT_NEAR(want.z, -rig_->distance, 1e-3f);
        EXPECT_NEAR(want.x, 0, 1e-3f);
        EXPECT_GT(cam_->transform().forward().z, 0.3f) << "looking along the heading";
    }
    target_->setRotation(Euler(0, 90, 0)); // landed facing +X
    run_.frames(1);
    EXPECT_NEAR((rig_->desiredPosition() - target_->position()).x, -rig_->distance, 1e-3f);
}

} // namespace
} // namespace berm
