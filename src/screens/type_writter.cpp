#include "screens/type_writter.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/player_position_manager.hpp"

namespace {

// Bytes of the UTF-8 character starting at `text[i]`, never past the end; a
// stray continuation byte counts as one so typing always moves on.
std::size_t characterLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    return std::min(length, text.size() - i);
}

} // namespace

void TypeWritter::Start() {
    const int level = PlayerPositionManager::currentLevel;
    if (const GAMENOTE* note = sriptableObj.get()) {
        if (berm::inRange(note->levelObjectives, level))
            MyText = note->levelObjectives[static_cast<std::size_t>(level)];
        else
            runtime().log().error(
                fmt::format("TypeWritter: level index {} is outside levelObjectives of size {}",
                            level, note->levelObjectives.size()));
    } else {
        runtime().log().error("TypeWritter: sriptableObj is not set");
    }
    // The objective panel waits for the OK button, so the typing runs even
    // when the objective could not be read.
    StartCoroutine("PlayText");
}

berm::Sequence TypeWritter::PlayText() {
    if (state_->started)
        co_return; // once per scene
    // Marks the typing as over however the sequence ends, also when it is
    // stopped with its object; holds the state, not the behaviour.
    struct Running {
        std::shared_ptr<State> state;
        ~Running() { state->running = false; }
    } running{state_};
    state_->started = true;
    state_->running = true;

    const std::string text = MyText;
    bool reported = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = characterLength(text, i);
        if (berm::Text* label = _TextLabel.get()) {
            label->text += text.substr(i, n);
        } else if (!reported) {
            runtime().log().error("TypeWritter: _TextLabel is not set");
            reported = true;
        }
        i += n;
        co_await berm::WaitSeconds{kLetterDelay};
    }
    if (berm::GameObject* ok = OkButon.get())
        ok->setActive(true);
    else
        runtime().log().error("TypeWritter: OkButon is not set");
    TypingCompleted = true;
    state_->finished = true;
}

void TypeWritter::listOperations(berm::Operations& ops) {
    ops.addSequence("PlayText", &TypeWritter::PlayText);
}
