/*
 * Changes to a control pass through a filter (operable, finite, in range, within the character
 * limit), then the new state is stored, and only then does the event run. A handler therefore
 * reads the new state, and setting the same value again from inside it ends without another event.
 * Sliders and input fields without an object still take values, but raise no events.
 */
#include "platform/runtime/ui_controls.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

// ---------------- Button ----------------

bool Button::click() {
    if (!isOperable())
        return false;
    onClick.invoke(runtime(), controlName(*this));
    return true;
}

// ---------------- PointerButton ----------------

bool PointerButton::press() {
    if (held_ || !isOperable())
        return false;
    // Set before onDown runs, so a handler that presses again is refused.
    held_ = true;
    onDown.invoke(runtime(), controlName(*this));
    return true;
}

// Unlike press(), this does not ask whether the button is operable: one made non-interactable
// while held can still be let go.
bool PointerButton::release() {
    if (!held_)
        return false;
    held_ = false;
    if (hasObject())
        onUp.invoke(runtime(), controlName(*this));
    return true;
}

void PointerButton::OnDisable() {
    release();
}

// ---------------- Slider ----------------

float Slider::constrain(float v) const {
    v = clamp(v, min_, max_);
    return wholeNumbers ? std::round(v) : v;
}

// Infinities are refused as well as NaN. The log is reached through the runtime, so without an
// object the refusal is silent.
bool Slider::accept(float v) {
    if (std::isfinite(v))
        return true;
    if (hasObject())
        runtime().log().error(fmt::format("{}: refused the value {}", controlName(*this), v));
    return false;
}

void Slider::setValue(float v) {
    if (!accept(v))
        return;
    // The comparison uses the constrained value: at 1 in a 0..1 range, setting 5 gives 1 again and
    // raises no event.
    float next = constrain(v);
    if (next == value_)
        return;
    value_ = next;
    if (hasObject())
        onValueChanged.invoke(runtime(), controlName(*this), value_);
}

void Slider::setValueWithoutNotify(float v) {
    if (accept(v))
        value_ = constrain(v);
}

void Slider::setRange(float min, float max) {
    // Both ends are checked before either is stored, so one bad end leaves the old range whole.
    if (!accept(min) || !accept(max))
        return;
    if (min > max)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    // Goes through setValue so listeners hear of a forced change: 8 under a new range of 0..5
    // becomes 5.
    setValue(value_);
}

float Slider::normalizedValue() const {
    // In a range of 2..6, a value of 3 gives 0.25; a range of no width gives 0 instead of dividing
    // by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

// ---------------- InputField ----------------

std::size_t utf8Length(std::string_view text) {
    // Continuation bytes (10xxxxxx) are not counted, so the two bytes of "é" count once.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // The cut falls on the first byte of the next character, so none is split: two characters
        // of "aéz" end at byte 3.
        if (seen == count)
            return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

std::string InputField::limited(std::string text) const {
    if (characterLimit_ > 0 && utf8Length(text) > static_cast<std::size_t>(characterLimit_))
        return utf8Prefix(text, static_cast<std::size_t>(characterLimit_));
    return text;
}

void InputField::setText(std::string text) {
    std::string next = limited(std::move(text));
    if (next == text_)
        return;
    text_ = std::move(next);
    if (hasObject())
        onValueChanged.invoke(runtime(), controlName(*this), text_);
}

void InputField::setTextWithoutNotify(std::string text) {
    text_ = limited(std::move(text));
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Text cut by the lower limit is announced through onValueChanged; text that already fits is
    // not.
    setText(text_);
}

void InputField::type(std::string_view characters) {
    // The limit applies to the joined text, so typing at the end of a full field changes nothing
    // and raises no event.
    if (isOperable())
        setText(text_ + std::string(characters));
}

void InputField::backspace() {
    if (!isOperable() || text_.empty())
        return;
    // Removes a whole code point, not a byte. The unsigned count would wrap on empty text, hence
    // the earlier check.
    setText(utf8Prefix(text_, utf8Length(text_) - 1));
}

void InputField::submit() {
    if (isOperable())
        onEndEdit.invoke(runtime(), controlName(*this), text_);
}

} // namespace berm
