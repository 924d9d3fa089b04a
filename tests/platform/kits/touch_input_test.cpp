/*
 * Checks the key names and the per-frame input state that a TouchInput reports. One test compares
 * keyName with a fixed table. The other feeds events into a berm::Input, latches it and reads the
 * result back through a TouchInput built on that same object, so no state is passed between the
 * two by hand.
 */
#include "platform/kits/touch_input.hpp"

#include <gtest/gtest.h>

using berm::KeyCode;

TEST(TouchInput, NamesTheKeysTheRiderMappingAndMenusUse) {
    const std::pair<KeyCode, std::string_view> cases[] = {
        {KeyCode::Alpha2, "2"},
        {KeyCode::F, "f"},
        {KeyCode::V, "v"},
        {KeyCode::E, "e"},
        {KeyCode::Q, "q"},
        {KeyCode::X, "x"},
        {KeyCode::R, "r"},
        {KeyCode::C, "c"},
        {KeyCode::Z, "z"},
        {KeyCode::RightShift, "right shift"},
        {KeyCode::Escape, "escape"},
        {KeyCode::PageUp, "page up"},
        {KeyCode::PageDown, "page down"},
    };
    for (auto [key, name] : cases)
        EXPECT_EQ(berm::keyName(key), name);
}

TEST(TouchInput, ReadsHeldPressedAxesAndPointerFromTheInputModel) {
    berm::Input input;
    berm::TouchInput touch(input);
    input.keyDown("2");
    input.keyDown("right shift");
    input.setAxis("Horizontal", -0.5f);
    input.pointerDown({120, 40});
    // The queries follow a latch, and a second latch with no new events is what separates
    // GetKeyDown from GetKey below.
    input.latch();
    EXPECT_TRUE(touch.GetKey(KeyCode::Alpha2));
    EXPECT_TRUE(touch.GetKeyDown(KeyCode::Alpha2));
    EXPECT_TRUE(touch.GetKey(KeyCode::RightShift));
    EXPECT_FALSE(touch.GetKey(KeyCode::LeftShift));
    EXPECT_FLOAT_EQ(touch.GetAxis("Horizontal"), -0.5f);
    EXPECT_TRUE(touch.GetMouseButtonDown(0));
    EXPECT_EQ(touch.mousePosition(), berm::Vec2(120, 40));
    // Next frame: still held, no longer pressed this frame.
    input.latch();
    EXPECT_TRUE(touch.GetKey(KeyCode::Alpha2));
    EXPECT_FALSE(touch.GetKeyDown(KeyCode::Alpha2));
    EXPECT_FALSE(touch.GetMouseButtonDown(0));
    EXPECT_TRUE(touch.GetMouseButton(0));
}
