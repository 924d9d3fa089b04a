/*
 * Rebuilds the whole text from the controls' current state on each update, so a hint disappears
 * once its control becomes interactable or is hidden.
 */
#include "progression/lock_hints.hpp"

std::string LockHints::line() const {
    std::string out;
    for (const Entry& e : entries) {
        const berm::Selectable* c = e.control.get();
        if (!c || c->interactable || !c->gameObject().activeInHierarchy() || e.hint.empty())
            continue;
        if (!out.empty())
            out += " / ";
        out += e.hint;
    }
    return out;
}

void LockHints::Update() {
    if (berm::Text* t = text.get())
        t->text = line();
}
