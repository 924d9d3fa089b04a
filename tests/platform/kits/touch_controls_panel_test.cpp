/*
 * Feeds pointer and touch input to an on-screen control panel and checks which buttons it presses
 * and releases. The fixture builds six buttons, gives them to the panel's default layout and
 * records their down and up events as text, so one string comparison covers both which events came
 * and their order. Tests aim at a control through centre() and mostly run a frame after each
 * input, since the panel acts on input as frames advance.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/kits/touch_controls_panel.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {
namespace {

class TouchControlsPanelTest : public ::testing::Test {
protected:
    TouchControlsPanelTest() : run_(rt_) {
        GameObject& canvas = rt_.createObject("controls");
        panel_ = &canvas.addComponent<TouchControlsPanel>();
        for (const char* name : {"gas", "back", "left", "right", "brake", "camera"}) {
            auto& b = rt_.createObject(name, &canvas.transform()).addComponent<PointerButton>();
            // Appends for example "gas+ " on press and "gas- " on release, with a trailing space
            // that the expected strings need too. The captured name points to a string literal, so
            // it outlives the loop.
            b.onDown.addListener([this, name] { events_ += std::string(name) + "+ "; });
            b.onUp.addListener([this, name] { events_ += std::string(name) + "- "; });
            buttons_[name] = &b;
        }
        auto r = [this](const char* n) { return buttons_[n]->ref<PointerButton>(); };
        panel_->setDefaultLayout(r("gas"), r("back"), r("left"), r("right"), r("brake"),
                                 r("camera"));
    }
    // The centre of a control in pixels.
    Vec2 centre(const char* name) {
        // The name must belong to a control in the layout, as the result is used without a check.
        const TouchControl* c = panel_->control(name);
        Vec2 screen(rt_.app().screenWidth, rt_.app().screenHeight);
        // Anchor and size are fractions of the screen, the anchor being the corner with the lowest
        // coordinates. On a 1280 by 720 screen, anchor (0.8, 0.1) and size (0.1, 0.2) give (0.85,
        // 0.2), or pixel (1088, 144).
        return (c->anchor + c->size * 0.5f) * screen;
    }

    Runtime rt_;
    HeadlessRunner run_;
    TouchControlsPanel* panel_;
    std::map<std::string, PointerButton*> buttons_;
    std::string events_;
};

TEST_F(TouchControlsPanelTest, DefaultLayoutHasTheSixButtonsApart) {
    ASSERT_EQ(panel_->controls.size(), 6u);
    for (const TouchControl& c : panel_->controls)
        EXPECT_EQ(panel_->controlAt(centre(c.name.c_str())),
                  static_cast<int>(&c - panel_->controls.data()))
            << c.name;
    EXPECT_EQ(panel_->controlAt(Vec2(640, 360)), -1);
}

TEST_F(TouchControlsPanelTest, PointerPressesSlidesAndLetsGo) {
    rt_.input().pointerDown(centre("gas"));
    run_.frames(2);
    EXPECT_TRUE(buttons_["gas"]->held());
    EXPECT_TRUE(panel_->isHeld("gas"));
    rt_.input().pointerMove(centre("brake"));
    run_.frames(1);
    EXPECT_FALSE(buttons_["gas"]->held());
    EXPECT_TRUE(buttons_["brake"]->held());
    // A spot with no control under it, as the layout test confirms. Sliding there releases the
    // button although the pointer is still down.
    rt_.input().pointerMove(Vec2(640, 360));
    run_.frames(1);
    EXPECT_FALSE(buttons_["brake"]->held());
    // Still the same press: sliding onto a control presses it without a new pointerDown.
    rt_.input().pointerMove(centre("left"));
    run_.frames(1);
    rt_.input().pointerUp(centre("left"));
    run_.frames(1);
    EXPECT_EQ(events_, "gas+ gas- brake+ brake- left+ left- ");
    EXPECT_EQ(panel_->heldControl(), -1);
}

TEST_F(TouchControlsPanelTest, SeveralFingersHoldSeveralControls) {
    // Pedal with one thumb and steer with the other.
    rt_.input().touchDown(1, centre("gas"));
    run_.frames(1);
    rt_.input().touchDown(2, centre("left"));
    run_.frames(1);
    EXPECT_TRUE(buttons_["gas"]->held());
    EXPECT_TRUE(buttons_["left"]->held());
    EXPECT_EQ(panel_->heldCount(), 2);
    // The steering thumb slides to the right button; the pedal stays down.
    rt_.input().touchMove(2, centre("right"));
    run_.frames(1);
    EXPECT_TRUE(buttons_["gas"]->held());
    EXPECT_FALSE(buttons_["left"]->held());
    EXPECT_TRUE(buttons_["right"]->held());
    rt_.input().touchUp(1, centre("gas"));
    run_.frames(1);
    EXPECT_FALSE(buttons_["gas"]->held());
    EXPECT_TRUE(buttons_["right"]->held());
    rt_.input().touchUp(2, centre("right"));
    run_.frames(1);
    EXPECT_EQ(events_, "gas+ left+ left- right+ gas- right- ");
    EXPECT_EQ(panel_->heldCount(), 0);
}

// Three contacts rest on one control, but it is pressed once and released only when the last of
// them leaves.
TEST_F(TouchControlsPanelTest, TwoFingersOnOneControlHoldItOnce) {
    rt_.input().touchDown(1, centre("gas"));
    rt_.input().pointerDown(centre("gas")); // the first finger as the pointer too
    rt_.input().touchDown(2, centre("gas"));
    run_.frames(1);
    rt_.input().touchUp(1, centre("gas"));
    rt_.input().pointerUp(centre("gas"));
    run_.frames(1);
    EXPECT_TRUE(buttons_["gas"]->held()); // the second finger is still on it
    rt_.input().touchUp(2, centre("gas"));
    run_.frames(1);
    EXPECT_EQ(events_, "gas+ gas- ");
}

// Down and up both arrive before a frame runs, so the panel must not look only at the state at the
// frame: the tap would be lost.
TEST_F(TouchControlsPanelTest, AQuickTapPressesAndReleasesTheCamera) {
    rt_.input().touchDown(4, centre("camera"));
    rt_.input().touchUp(4, centre("camera"));
    run_.frames(2);
    EXPECT_EQ(events_, "camera+ camera- ");
}

TEST_F(TouchControlsPanelTest, HidingLetsGoAndIgnoresThePointer) {
    rt_.input().pointerDown(centre("gas"));
    run_.frames(1);
    EXPECT_TRUE(panel_->call("hide"));
    // Checked before another frame runs, so hiding has to release the button at once.
    EXPECT_FALSE(buttons_["gas"]->held());
    run_.frames(2);
    EXPECT_FALSE(buttons_["gas"]->held());
    panel_->show();
    run_.frames(1);
    // The pointer was never lifted, so showing the panel again presses the button under it.
    EXPECT_TRUE(buttons_["gas"]->held());
}

TEST_F(TouchControlsPanelTest, ControlWithoutItsButtonIsHarmless) {
    // The pointer kept in buttons_ must not be used after this. The panel still tracks the control
    // as held and let go, even with no button left to notify.
    buttons_["back"]->gameObject().destroy();
    run_.frames(1);
    rt_.input().pointerDown(centre("back"));
    run_.frames(2);
    EXPECT_TRUE(panel_->isHeld("back"));
    rt_.input().pointerUp(centre("back"));
    run_.frames(1);
    EXPECT_EQ(panel_->heldControl(), -1);
}

} // namespace
} // namespace berm
