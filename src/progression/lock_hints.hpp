#pragma once
// A line that says how to open what is locked: for every control shown and
// locked (not interactable) its hint, joined in the order given; empty when
// nothing shown is locked. Next to a lock badge it tells the player what
// opens it ("WIN LEVEL 3 TO OPEN").
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class LockHints : public berm::Behaviour {
public:
    struct Entry {
        berm::Ref<berm::Selectable> control;
        std::string hint;
    };

    // ---- editor surface ----
    std::vector<Entry> entries;
    berm::Ref<berm::Text> text;

    void Update() override;
    // The line for the controls as they are now.
    std::string line() const;
};
