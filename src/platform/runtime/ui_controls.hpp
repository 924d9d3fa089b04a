#pragma once
// The UI's controls: buttons, on-screen press/release buttons, sliders and
// text input fields. The window (or a test) drives them with click(), press(),
// setValue() and setText(); the game reads and writes their state.
#include <string>

#include "platform/runtime/ui_event.hpp"
#include "platform/runtime/ui_graphics.hpp"

namespace berm {

// Something the player can operate while it is interactable and its object is
// active and enabled.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    bool isOperable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Runs onClick when the button can be operated; returns whether it did.
    bool click();
};

// An on-screen button held down and let go (gas, brake, boost): onDown runs on
// the press, onUp on the release.
class PointerButton : public Selectable {
public:
    UiEvent<> onDown;
    UiEvent<> onUp;

    bool press();
    // Only a held button can be released.
    bool release();
    bool held() const { return held_; }

    // A button that disappears while held is let go, so nothing it drives stays on.
    void OnDisable() override;

private:
    bool held_ = false;
};

class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;
    bool wholeNumbers = false;

    float value() const { return value_; }
    // Clamps to the range and runs onValueChanged when the value changes; a
    // value that is not a number is refused with an error.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A reversed range is put in order; the value is clamped into the new range.
    void setRange(float min, float max);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;

private:
    float constrain(float v) const;
    bool accept(float v);
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

class InputField : public Selectable {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    // The hint shown, greyed, while the field is empty.
    std::string placeholder;

    const std::string& text() const { return text_; }
    // Keeps at most characterLimit characters (UTF-8 aware) and runs
    // onValueChanged when the text changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    // 0 means no limit. Lowering the limit shortens the text already there.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);

    // Typing, as the window feeds it: ignored unless the field can be operated.
    void type(std::string_view characters);
    void backspace();
    void submit();

private:
    std::string limited(std::string text) const;
    std::string text_;
    int characterLimit_ = 0;
};

template <> struct RefTypeName<Button> {
    static const char* name() { return "Button"; }
};
template <> struct RefTypeName<PointerButton> {
    static const char* name() { return "PointerButton"; }
};
template <> struct RefTypeName<Slider> {
    static const char* name() { return "Slider"; }
};
template <> struct RefTypeName<InputField> {
    static const char* name() { return "InputField"; }
};

// Number of characters (code points) in UTF-8 text.
std::size_t utf8Length(std::string_view text);
// The first `count` characters of UTF-8 text.
std::string utf8Prefix(std::string_view text, std::size_t count);

} // namespace berm
