/*
 * Gives the input model's text name for a key code, from two tables for digits and letters and a
 * switch for the rest.
 */
#include "platform/kits/touch_input.hpp"

#include <array>

namespace berm {

std::string_view keyName(KeyCode key) {
    static constexpr std::array<std::string_view, 10> digits = {"0", "1", "2", "3", "4",
                                                                "5", "6", "7", "8", "9"};
    static constexpr std::array<std::string_view, 26> letters = {
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    // The range tests depend on the enum's order: digits from 0, then A to Z without gaps, then
    // the others. C is 12, less A's 10 gives 2, which is "c". A key inserted before Z would shift
    // the tables.
    auto k = static_cast<int>(key);
    if (k <= static_cast<int>(KeyCode::Alpha9))
        return digits[static_cast<size_t>(k)];
    if (k <= static_cast<int>(KeyCode::Z))
        return letters[static_cast<size_t>(k - static_cast<int>(KeyCode::A))];
    // Keys after Z have no table, so each one added to the enum needs its own case here.
    switch (key) {
    case KeyCode::Space:
        return "space";
    case KeyCode::Escape:
        return "escape";
    case KeyCode::Return:
        return "return";
    case KeyCode::LeftShift:
        return "left shift";
    case KeyCode::RightShift:
        return "right shift";
    case KeyCode::PageUp:
        return "page up";
    case KeyCode::PageDown:
        return "page down";
    case KeyCode::UpArrow:
        return "up";
    case KeyCode::DownArrow:
        return "down";
    case KeyCode::LeftArrow:
        return "left";
    case KeyCode::RightArrow:
        return "right";
    default:
        return "";
    }
}

} // namespace berm
