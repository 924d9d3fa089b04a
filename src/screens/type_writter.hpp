#pragma once
// Types the level's objective into a label one character at a time. Other
// screens retarget the label while it types; characters still to come go
// into the label set at that moment.
#include <memory>
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"
#include "race/gamenote.hpp"

class TypeWritter : public berm::Behaviour {
public:
    // Seconds (scaled) between two characters.
    static constexpr float kLetterDelay = 0.04f;

    // ---- editor surface ----
    std::string MyText;
    berm::Ref<berm::Text> _TextLabel;
    bool TypingCompleted = false;
    berm::Ref<berm::GameObject> OkButon;
    GAMENOTEHandle sriptableObj;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // The typing sequence; it runs once per scene.
    berm::Sequence PlayText();

    // Typing began and has not ended yet (it ends when the text is out, or
    // when the sequence is stopped with its object).
    bool typing() const { return state_->running; }
    // The typing ran to its last character at some point in this scene;
    // unlike TypingCompleted, nothing clears it.
    bool typingFinished() const { return state_->finished; }

private:
    struct State {
        bool started = false;
        bool running = false;
        bool finished = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <> struct berm::RefTypeName<TypeWritter> {
    static const char* name() { return "TypeWritter"; }
};
