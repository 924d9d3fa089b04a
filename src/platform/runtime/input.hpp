#pragma once
// The input model: keys held and pressed this frame, named axes, the pointer.
// The window (or a test) feeds it between frames; the runtime latches it at the
// start of each frame so every component sees the same state for a whole frame.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.hpp"

namespace berm {

// One finger on a touch screen, in pixels from the bottom left.
struct TouchPoint {
    long id = 0;
    Vec2 position{0};
};

// Key names follow the usual engine spellings: "a" … "z", "0" … "9", "space",
// "escape", "left shift", "right shift", "page up", "page down", "up", "down",
// "left", "right", "return", "backspace", "tab", "f1" … "f12".
class Input {
public:
    // ---- fed by the window or a test ----
    void keyDown(std::string_view key);
    void keyUp(std::string_view key);
    void releaseAll();
    // Axis values in [-1, 1] set directly (game controller, test, autopilot).
    void setAxis(std::string_view axis, float value);
    void clearAxis(std::string_view axis);
    void pointerDown(const Vec2& position);
    void pointerUp(const Vec2& position);
    void pointerMove(const Vec2& position);
    // Fingers on a touch screen, told apart by `id`; several may be down at once.
    // The primary pointer is fed separately (the window lets the first finger
    // drive it too).
    void touchDown(long id, const Vec2& position);
    void touchMove(long id, const Vec2& position);
    void touchUp(long id, const Vec2& position);
    // Named buttons ("Jump", "Fire1") are held while any of their keys is held
    // or while set here.
    void setButton(std::string_view button, bool held);

    // Called by the runtime at the start of a frame.
    void latch();

    // ---- read by the components ----
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    bool anyKey() const { return !heldNow_.empty(); }
    // "Horizontal" (left/right arrows, a/d) and "Vertical" (down/up arrows,
    // s/w) from the keys, unless an axis value was set for them.
    float GetAxis(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetMouseButton(int button) const { return button == 0 && pointerHeldNow_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && pointerPressed_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && pointerReleased_; }
    Vec2 mousePosition() const { return pointerNow_; }
    // The fingers on the screen this frame, in the order they came down. A
    // finger that came down and went up since the last frame is still here for
    // this one frame, so a quick tap is seen.
    const std::vector<TouchPoint>& touches() const { return touchesNow_; }
    // A finger came down since the last frame.
    bool touchBegan() const { return touchBegan_; }
    // A key went down since the last frame.
    bool anyKeyDown() const { return !pressed_.empty(); }

private:
    std::set<std::string, std::less<>> held_, pressedPending_, releasedPending_;
    // What the components read: the state as latched at the start of the frame.
    std::set<std::string, std::less<>> heldNow_, pressed_, released_;
    std::map<std::string, float, std::less<>> axes_, axesNow_;
    std::map<std::string, bool, std::less<>> buttons_, buttonsPrev_, buttonsNow_;
    Vec2 pointer_{0}, pointerNow_{0};
    bool pointerHeld_ = false, pointerPressPending_ = false, pointerReleasePending_ = false;
    bool pointerHeldNow_ = false, pointerPressed_ = false, pointerReleased_ = false;
    struct Finger {
        TouchPoint point;
        bool fresh = false; // came down since the last latch
        bool up = false;    // went up again before that latch
    };
    std::vector<Finger> fingers_;
    std::vector<TouchPoint> touchesNow_;
    bool touchBeganPending_ = false, touchBegan_ = false;
};

} // namespace berm
