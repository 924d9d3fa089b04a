/*
 * Runs two small components headlessly, one spinning an object and one driving the start menu, and
 * checks what they leave in the scene. Each test builds its own Runtime, attaches the component,
 * advances whole frames and then reads back transforms, collected GUI labels or the active scene's
 * name. The menu is covered from three sides: label layout, the swaying of camera and phone, and
 * the demo loaded by a tap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bike/rotate_wheel.hpp"
#include "bike/start_script.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

using berm::Vec3;

TEST(RotateWheel, SpinsAtItsRateAboutItsOwnAxes) {
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    berm::GameObject& o = rt.createObject("wheel");
    o.transform().setRotation(berm::Euler(0, 90, 0)); // its own X is the world's -Z
    auto& w = o.addComponent<rotateWheel>();
    w.wheel = Vec3(1, 0, 0);
    w.speed = 45;
    run.seconds(1);
    // The spin stands on the right of the product, so it applies about the object's own X;
    // swapped, it would turn about the world's X. One second at 45 degrees per second gives the
    // 45.
    const berm::Quat turned = berm::Euler(0, 90, 0) * berm::Euler(45, 0, 0);
    EXPECT_LT(berm::angleBetween(o.transform().rotation(), turned), 0.5f);
}

TEST(StartScript, LabelsSitWhereTheScreenSizeSays) {
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    rt.app().screenWidth = 1280;
    rt.app().screenHeight = 720;
    rt.createObject("start").addComponent<startScript>();
    run.frames(1);
    const berm::ImmediateLabels gui = berm::collectImmediateLabels(rt);
    // Fatal on a mismatch, because the loop below indexes three labels.
    ASSERT_EQ(gui.labels().size(), 3u);
    struct Want {
        const char* text;
        int size;
        float x, y;
    };
    // At 1280 by 720 the positions come to (512, 45), (457.14, 120) and (492.31, 654.55). The
    // integer divisions 720 / 16 and 720 / 6 leave no remainder.
    const Want want[] = {
        {"Welcome to", 40, 1280 / 2.5f, 720 / 16},
        {"BMX Bicycle Demo", 40, static_cast<float>(1280 / 2.8), 720 / 6},
        {"Choose your bicycle", 30, static_cast<float>(1280 / 2.6), static_cast<float>(720 / 1.1)}};
    for (std::size_t i = 0; i < 3; ++i) {
        const berm::GuiLabel& l = gui.labels()[i];
        EXPECT_EQ(l.text, want[i].text);
        EXPECT_EQ(l.fontSize, want[i].size);
        EXPECT_NEAR(l.rect.x, want[i].x, 1e-3f) << l.text;
        EXPECT_NEAR(l.rect.y, want[i].y, 1e-3f) << l.text;
        EXPECT_EQ(l.color, berm::Color::white());
    }
    EXPECT_EQ(gui.labels()[0].rect.width, 100);
    EXPECT_EQ(gui.labels()[0].rect.height, 90);
}

TEST(StartScript, CameraAndPhoneSwayToAndFroAroundYawZero) {
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    berm::GameObject& cam = rt.createObject("menuCam");
    berm::GameObject& phone = rt.createObject("phone");
    auto& s = rt.createObject("start").addComponent<startScript>();
    s.menuCam = cam.transform().ref();
    s.mobileDevice = phone.transform().ref();
    struct Range {
        // Both start at the rest yaw, so a sway that never turned negative would leave lowest at 0
        // and fail the check on the camera's lower end.
        float lowest = 0, highest = 0; // signed degrees around 0
        bool wentBack = false;
    };
    Range camRange, phoneRange;
    auto signedYaw = [](const berm::GameObject& o) {
        // Angles above 180 wrap to negative ones, so 359 reads as -1 and the sway stays continuous
        // across zero.
        float y = o.transform().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    };
    for (int i = 0; i < 60 * 40; ++i) {
        run.frames(1);
        // The pairs hold pointers, so the copies made by the loop still update the two ranges
        // outside it.
        for (auto [o, r] : {std::pair{&cam, &camRange}, std::pair{&phone, &phoneRange}}) {
            const float y = signedYaw(*o);
            r->lowest = std::min(r->lowest, y);
            r->highest = std::max(r->highest, y);
        }
        // Latched: one frame with a negative shift is enough, whatever the sign is when the loop
        // ends.
        camRange.wentBack = camRange.wentBack || s.cameraShift() < 0;
        phoneRange.wentBack = phoneRange.wentBack || s.deviceShift() < 0;
    }
    EXPECT_TRUE(camRange.wentBack);
    EXPECT_TRUE(phoneRange.wentBack);
    // The camera must come within 0.01 degrees of 1 on both sides without passing 1.01. The phone
    // only has outer bounds, so its wentBack flag is what shows it moved.
    EXPECT_GE(camRange.highest, 1);
    EXPECT_LE(camRange.highest, 1.01f);
    EXPECT_LE(camRange.lowest, -0.99f);
    EXPECT_GE(camRange.lowest, -1.01f);
    EXPECT_LE(phoneRange.highest, 1.2f);
    EXPECT_GE(phoneRange.lowest, -1.2f);
}

TEST(StartScript, TappingASelectorLoadsItsDemo) {
    struct Case {
        const char* selector; // nullptr: the tap hits nothing
        std::string_view wantScene;
    };
    // The last two cases expect to stay in "start": a hit on an unknown name and a tap on empty
    // space.
    const Case cases[] = {
        {"dirtBike_Selector", startScript::kMountainBikeScene},
        {"fullSuspBikeSelector", startScript::kFullSuspensionScene},
        {"mobDevice_Selector", startScript::kMobileControlsScene},
        {"somethingElse", "start"},
        {nullptr, "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector ? c.selector : "nothing");
        berm::Runtime rt;
        berm::HeadlessRunner run(rt);
        berm::PhysicsWorld::install(rt);
        // The builder captures the loop's case by reference, which holds because the scene is
        // loaded within the same iteration.
        rt.registerScene("start", 0, [&](berm::Runtime& r) {
            berm::GameObject& cam = r.createObject("Main Camera");
            cam.setTag(berm::Camera::kMainCameraTag);
            cam.addComponent<berm::Camera>();
            if (c.selector) {
                berm::GameObject& sel = r.createObject(c.selector);
                // Straight ahead of the camera, which keeps its default pose, so a tap at
                // mid-screen meets the box.
                sel.transform().setPosition(Vec3(0, 0, 10));
                sel.addComponent<berm::BoxCollider>().size = Vec3(2);
            }
            r.createObject("start").addComponent<startScript>();
        });
        // Empty scenes are enough, as only the active scene's name is compared.
        for (std::string_view demo :
             {startScript::kMountainBikeScene, startScript::kFullSuspensionScene,
              startScript::kMobileControlsScene})
            rt.registerScene(std::string(demo), 1, [](berm::Runtime&) {});
        ASSERT_TRUE(rt.loadSceneNow("start"));
        run.frames(2);
        rt.input().pointerDown(
            berm::Vec2(rt.app().screenWidth / 2.0f, rt.app().screenHeight / 2.0f));
        run.frames(2);
        EXPECT_EQ(rt.activeSceneName(), c.wantScene);
    }
}

} // namespace
