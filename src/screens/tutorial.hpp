#pragma once
// First-run help pages of an older-family level. On the first run the pages
// are stepped through with `next` (or closed with `skip`); on later runs the
// help closes itself after two seconds. Closing it starts the level clock and
// shows the objectives.
#include <vector>

#include "platform/runtime/object.hpp"

class tutorial : public berm::Behaviour {
public:
    static constexpr float kAutoSkipDelay = 2;

    static inline berm::Ref<tutorial> instance;

    // ---- editor surface ----
    int index = 0; // page shown
    int max = 0;   // page count, taken on the first frame
    berm::Ref<berm::GameObject> ok, skipButton;
    std::vector<berm::Ref<berm::GameObject>> tutorialPages;
    // One highlight per page.
    std::vector<berm::Ref<berm::GameObject>> allButtons;
    berm::Ref<berm::GameObject> panel;
    berm::Ref<berm::GameObject> realControl;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void next();
    // Closes the help: the clock starts and the objectives show.
    void skip();
    // Shows page k and its highlight; k = max (past the last page) closes the help.
    void show(int k);
    void activeControls();

private:
    void setActive(const berm::Ref<berm::GameObject>& object, bool on, const char* field);
    bool closed_ = false;
};

template <> struct berm::RefTypeName<tutorial> {
    static const char* name() { return "tutorial"; }
};
