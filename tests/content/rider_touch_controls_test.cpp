// The on-screen riding controls of the race: shown on a touch screen once the
// race runs, pedalling and steering with two fingers at once, and put away as
// soon as the player rides by keys (and back when a finger comes down again).
#include <string>

#include "bike/keyboard_controls.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/kits/touch_controls_panel.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using content_test::GameRig;

// Brings up a race for the tests below and keeps what they look at: the control panel and the
// rider's keyboard controls. The constructor goes through the splash scene, loads the race,
// presses the start button and waits up to ten seconds for the controls. It checks with EXPECT
// because the ASSERT macros return from the function, which a constructor does not allow; each
// test therefore asserts that panel is not null before it calls centre.
struct TouchRace {
    GameRig g;
    berm::TouchControlsPanel* panel = nullptr;
    keyboardControls* keys = nullptr;

    explicit TouchRace(bool touchScreen) {
        // Set ahead of the waits and the scene load, so the race scene is loaded with the flag
        // already in place.
        g.rt.app().touchScreen = touchScreen;
        EXPECT_TRUE(g.waitScene("Splash", 15));
        EXPECT_TRUE(g.rt.loadSceneNow("Race"));
        g.run.frames(1);
        EXPECT_TRUE(g.click("StartButton"));
        // The lights count down, then the controls are the player's.
        EXPECT_TRUE(g.run.until([&] { return g.shown("TouchControls"); }, 10));
        // The wait above has to succeed without a touch screen too, where panel->visible is
        // expected to be false, so it tells about the object and not about that flag.
        g.run.frames(1);
        berm::GameObject* o = g.object("TouchControls");
        panel = o ? o->getComponent<berm::TouchControlsPanel>() : nullptr;
        keys = keyboardControls::instance.get();
    }
    // Anchor and size are fractions of the screen and the anchor is the control's low corner, so
    // half the size is added before scaling to pixels. On a 1280 by 720 screen, anchor (0.8, 0.2)
    // with size (0.1, 0.2) gives (0.85, 0.3), which is pixel (1088, 216). The name has to be one
    // of the panel's controls.
    berm::Vec2 centre(const char* name) {
        const berm::TouchControl* c = panel->control(name);
        const berm::Vec2 screen(g.rt.app().screenWidth, g.rt.app().screenHeight);
        return (c->anchor + c->size * 0.5f) * screen;
    }
    // Measured in a straight line from the given point, not along the path. Without a player it is
    // 0, so a check for a minimum distance fails instead of crashing.
    float distanceRidden(const berm::Vec3& from) {
        berm::GameObject* bike = g.player();
        return bike ? berm::distance(bike->transform().position(), from) : 0;
    }
};

TEST(RiderTouchControls, TwoFingersPedalAndSteerTogether) {
    TouchRace r(true);
    ASSERT_NE(r.panel, nullptr);
    ASSERT_NE(r.keys, nullptr);
    EXPECT_TRUE(r.panel->visible);
    EXPECT_TRUE(r.keys->mobileControls);
    berm::GameObject* bike = r.g.player();
    ASSERT_NE(bike, nullptr);
    const berm::Vec3 start = bike->transform().position();

    // Each finger has its own number, which keeps the two presses apart. The first stays down on
    // the pedal while the second joins it.
    r.g.rt.input().touchDown(1, r.centre("gas"));
    r.g.run.seconds(1);
    r.g.rt.input().touchDown(2, r.centre("left"));
    r.g.run.frames(2);
    EXPECT_TRUE(r.keys->gas);
    EXPECT_TRUE(r.keys->left);
    // Steering has to reach the hub as the full -1, while the pedal only has to give something
    // above zero.
    EXPECT_EQ(r.keys->hub()->Horizontal, -1);
    EXPECT_GT(r.keys->hub()->Vertical, 0);
    r.g.run.seconds(2);
    EXPECT_GT(r.distanceRidden(start), 3)
        << "the pedal held for three seconds did not move the bike";

    r.g.rt.input().touchUp(2, r.centre("left"));
    r.g.rt.input().touchUp(1, r.centre("gas"));
    r.g.run.frames(2);
    EXPECT_FALSE(r.keys->gas);
    EXPECT_FALSE(r.keys->left);
    EXPECT_EQ(r.keys->hub()->Horizontal, 0);
}

TEST(RiderTouchControls, KeysPutTheButtonsAwayAndAFingerBringsThemBack) {
    TouchRace r(true);
    ASSERT_NE(r.panel, nullptr);
    r.g.rt.input().touchDown(1, r.centre("gas"));
    r.g.run.frames(2);
    ASSERT_TRUE(r.keys->gas);

    r.g.rt.input().keyDown("up");
    r.g.run.frames(2);
    EXPECT_FALSE(r.panel->visible);
    EXPECT_FALSE(r.keys->mobileControls);
    // Finger 1 is still down at this point, so the pedal has to be let go by the change to keys
    // and not by a touchUp.
    EXPECT_FALSE(r.keys->gas) << "a button held when the keys took over stays held";
    r.g.rt.input().keyUp("up");
    r.g.rt.input().touchUp(1, r.centre("gas"));
    // Key and finger are both up for a frame before finger 3 comes down, so what follows is caused
    // by the new touch alone.
    r.g.run.frames(1);

    r.g.rt.input().touchDown(3, r.centre("right"));
    r.g.run.frames(2);
    EXPECT_TRUE(r.panel->visible);
    EXPECT_TRUE(r.keys->mobileControls);
    // The touch that brings the panel back also counts as a press on the button under it.
    EXPECT_TRUE(r.keys->right);
}

TEST(RiderTouchControls, WithoutATouchScreenTheRaceRidesByKeys) {
    TouchRace r(false);
    ASSERT_NE(r.panel, nullptr);
    EXPECT_FALSE(r.panel->visible);
    EXPECT_FALSE(r.keys->mobileControls);
    // A finger where the pedal would be does nothing until the panel is shown...
    r.g.rt.input().pointerDown(r.centre("gas"));
    r.g.run.frames(2);
    EXPECT_FALSE(r.keys->gas);
    r.g.rt.input().pointerUp(r.centre("gas"));
    // ...which a first touch does.
    r.g.rt.input().touchDown(1, r.centre("gas"));
    r.g.run.frames(2);
    EXPECT_TRUE(r.panel->visible);
    EXPECT_TRUE(r.keys->gas);
}

} // namespace

namespace {

TEST(RiderTouchControls, TheMissionLevelRidesByTouchToo) {
    GameRig g;
    g.rt.app().touchScreen = true;
    ASSERT_TRUE(g.waitScene("Splash", 15));
    ASSERT_TRUE(g.rt.loadSceneNow("MissionLevel"));
    g.run.frames(2);
    berm::GameObject* o = g.object("TouchControls");
    ASSERT_NE(o, nullptr);
    const auto* panel = o->getComponent<berm::TouchControlsPanel>();
    ASSERT_NE(panel, nullptr);
    // The exact count keeps the loop below from passing on an empty or shortened panel.
    ASSERT_EQ(panel->controls.size(), 6u);
    for (const berm::TouchControl& c : panel->controls) {
        EXPECT_TRUE(c.button) << c.name;
        // Inside the screen and clear of the bottom banner's slot.
        EXPECT_GE(c.anchor.x, 0) << c.name;
        EXPECT_LE(c.anchor.x + c.size.x, 1) << c.name;
        // The lowest eighth of the screen height stays free, 90 pixels on a screen 720 high.
        EXPECT_GE(c.anchor.y, 0.125f) << c.name;
        EXPECT_LE(c.anchor.y + c.size.y, 1) << c.name;
    }
    EXPECT_FALSE(g.logged("bindRiderButtons: the panel has no"));
}

} // namespace
