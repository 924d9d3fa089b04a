/*
 * Gathers key, axis, pointer and touch events into live state plus pending press and release
 * marks, then publishes them once per frame. latch copies the live state, moves the pending marks
 * into the per-frame ones and clears them for the next round. The Get methods read just the
 * latched side, so an event fed after latch stays invisible until the following one.
 */
#include "platform/runtime/input.hpp"

#include <algorithm>
#include <cmath>

namespace berm {

namespace {
// Keys behind the named buttons the game reads.
bool buttonKeyHeld(std::string_view button, const std::set<std::string, std::less<>>& held) {
    auto has = [&](std::string_view k) { return held.find(k) != held.end(); };
    if (button == "Jump")
        return has("space");
    if (button == "Fire1")
        return has("left ctrl");
    if (button == "Fire2")
        return has("left alt");
    if (button == "Cancel")
        return has("escape");
    if (button == "Submit")
        return has("return");
    return false;
}
} // namespace

void Input::keyDown(std::string_view key) {
    std::string k(key);
    // A repeated down for a key already held inserts nothing and so does not count as a new press.
    if (held_.insert(k).second)
        pressedPending_.insert(k);
}

void Input::keyUp(std::string_view key) {
    auto it = held_.find(key);
    if (it == held_.end())
        return;
    // Recorded before the erase, which would invalidate the iterator.
    releasedPending_.insert(*it);
    held_.erase(it);
}

void Input::releaseAll() {
    // Held keys and a held pointer still report a release at the next latch; axes, buttons and
    // fingers simply disappear.
    for (const auto& k : held_)
        releasedPending_.insert(k);
    held_.clear();
    axes_.clear();
    buttons_.clear();
    if (pointerHeld_)
        pointerReleasePending_ = true;
    pointerHeld_ = false;
    fingers_.clear();
}

void Input::setAxis(std::string_view axis, float value) {
    // A NaN would pass through clamp unchanged, so non-finite values become 0 first.
    axes_[std::string(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::clearAxis(std::string_view axis) {
    auto it = axes_.find(axis);
    // Erasing is what hands the axis back to the keys; a stored 0 would keep overriding them.
    if (it != axes_.end())
        axes_.erase(it);
}

void Input::pointerDown(const Vec2& position) {
    pointer_ = position;
    if (!pointerHeld_)
        pointerPressPending_ = true;
    pointerHeld_ = true;
}

void Input::pointerUp(const Vec2& position) {
    pointer_ = position;
    if (pointerHeld_)
        pointerReleasePending_ = true;
    pointerHeld_ = false;
}

void Input::pointerMove(const Vec2& position) {
    pointer_ = position;
}

void Input::touchDown(long id, const Vec2& position) {
    for (Finger& f : fingers_)
        if (f.point.id == id) {
            // The same finger again (its lift was lost): it moves.
            f.point.position = position;
            // A finger that tapped and landed again before the latch is down once more; left
            // marked, it would be dropped there.
            f.up = false;
            return;
        }
    fingers_.push_back({{id, position}, true, false});
    touchBeganPending_ = true;
}

void Input::touchMove(long id, const Vec2& position) {
    for (Finger& f : fingers_)
        if (f.point.id == id && !f.up)
            f.point.position = position;
}

void Input::touchUp(long id, const Vec2& position) {
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        if (it->point.id != id)
            continue;
        // A finger that a latch has already shown is removed at once and is absent from the next
        // frame.
        if (it->fresh) {
            // Down and up between two frames: seen for one frame.
            it->point.position = position;
            it->up = true;
        } else {
            fingers_.erase(it);
        }
        return;
    }
}

void Input::setButton(std::string_view button, bool held) {
    buttons_[std::string(button)] = held;
}

void Input::latch() {
    heldNow_ = held_;
    axesNow_ = axes_;
    pointerNow_ = pointer_;
    pointerHeldNow_ = pointerHeld_;
    // The swap brings back last frame's set, which must be emptied before new presses collect in
    // it.
    pressed_.swap(pressedPending_);
    pressedPending_.clear();
    released_.swap(releasedPending_);
    releasedPending_.clear();
    pointerPressed_ = pointerPressPending_;
    pointerReleased_ = pointerReleasePending_;
    pointerPressPending_ = pointerReleasePending_ = false;
    touchesNow_.clear();
    // Copied before lifted fingers are erased, or a quick tap would never reach the readers.
    for (const Finger& f : fingers_)
        touchesNow_.push_back(f.point);
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    for (Finger& f : fingers_)
        f.fresh = false;
    touchBegan_ = touchBeganPending_;
    touchBeganPending_ = false;
    // Saved before the rebuild, since GetButtonDown compares the two frames.
    buttonsPrev_ = buttonsNow_;
    buttonsNow_.clear();
    for (const char* name : {"Jump", "Fire1", "Fire2", "Cancel", "Submit"})
        buttonsNow_[name] = buttonKeyHeld(name, held_);
    // Either source holds the button, so a false set here does not cancel a held key. Names
    // outside the five start as false.
    for (const auto& [name, held] : buttons_)
        buttonsNow_[name] = buttonsNow_[name] || held;
}

bool Input::GetKey(std::string_view key) const {
    return heldNow_.find(key) != heldNow_.end();
}
bool Input::GetKeyDown(std::string_view key) const {
    return pressed_.find(key) != pressed_.end();
}
bool Input::GetKeyUp(std::string_view key) const {
    return released_.find(key) != released_.end();
}

float Input::GetAxis(std::string_view axis) const {
    auto it = axesNow_.find(axis);
    if (it != axesNow_.end())
        return it->second;
    auto key = [&](std::string_view k) { return GetKey(k) ? 1.0f : 0.0f; };
    // Opposite keys cancel to 0, and two keys for the same direction sum to 2 and are clamped to
    // 1.
    if (axis == "Horizontal")
        return std::clamp(key("right") + key("d") - key("left") - key("a"), -1.0f, 1.0f);
    if (axis == "Vertical")
        return std::clamp(key("up") + key("w") - key("down") - key("s"), -1.0f, 1.0f);
    return 0;
}

bool Input::GetButton(std::string_view button) const {
    auto it = buttonsNow_.find(button);
    return it != buttonsNow_.end() && it->second;
}

bool Input::GetButtonDown(std::string_view button) const {
    auto now = buttonsNow_.find(button);
    if (now == buttonsNow_.end() || !now->second)
        return false;
    // A press is a change from not held to held between two latches; adding a second key to a
    // button already held gives none.
    auto prev = buttonsPrev_.find(button);
    return prev == buttonsPrev_.end() || !prev->second;
}

} // namespace berm
