#pragma once
// The touch-input kit: what the rider mapping and the menus ask of the
// device's input — key held, key pressed this frame, a named axis, the primary
// pointer — read from the runtime's input model.
#include <string_view>

#include "platform/runtime/input.hpp"

namespace berm {

enum class KeyCode {
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space,
    Escape,
    Return,
    LeftShift,
    RightShift,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
};

// The input model's name of a key ("2", "f", "right shift", "page up", …).
std::string_view keyName(KeyCode key);

class TouchInput {
public:
    explicit TouchInput(const Input& input) : input_(input) {}

    bool GetKey(KeyCode key) const { return input_.GetKey(keyName(key)); }
    bool GetKeyDown(KeyCode key) const { return input_.GetKeyDown(keyName(key)); }
    float GetAxis(std::string_view axis) const { return input_.GetAxis(axis); }
    // Button 0 is the primary pointer (mouse button or first touch).
    bool GetMouseButtonDown(int button) const { return input_.GetMouseButtonDown(button); }
    bool GetMouseButton(int button) const { return input_.GetMouseButton(button); }
    Vec2 mousePosition() const { return input_.mousePosition(); }

private:
    const Input& input_;
};

} // namespace berm
