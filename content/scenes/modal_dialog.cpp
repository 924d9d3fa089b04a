#include "content/scenes/modal_dialog.hpp"

#include "platform/runtime/runtime.hpp"

namespace content {

namespace {

// Walks `t`'s subtree in drawing order (parents before children, children in
// order) until `stop` is reached; collects the controls met.
bool collectBefore(berm::Transform& t, const berm::GameObject& stop,
                   std::vector<berm::Selectable*>& out) {
    if (&t.gameObject() == &stop)
        return true;
    for (berm::Selectable* s : t.gameObject().getComponents<berm::Selectable>())
        out.push_back(s);
    for (int i = 0; i < t.childCount(); ++i)
        if (collectBefore(t.child(i), stop, out))
            return true;
    return false;
}

} // namespace

void ModalDialog::OnEnable() {
    berm::Transform* root = &transform();
    while (root->parent())
        root = root->parent();
    std::vector<berm::Selectable*> under;
    collectBefore(*root, gameObject(), under);
    const std::vector<ModalDialog*> open = openDialogs();
    for (berm::Selectable* s : under) {
        // A control the game itself locked stays as it is; one another dialog
        // holds is held by this one too.
        bool heldElsewhere = false;
        for (const ModalDialog* d : open)
            heldElsewhere = heldElsewhere || d->holds(*s);
        if (!s->interactable && !heldElsewhere)
            continue;
        s->interactable = false;
        held_.push_back(s->ref<berm::Selectable>());
    }
}

std::vector<ModalDialog*> ModalDialog::openDialogs() const {
    std::vector<ModalDialog*> open;
    for (ModalDialog* d : runtime().findObjectsOfType<ModalDialog>())
        if (d != this && d->isActiveAndEnabled())
            open.push_back(d);
    return open;
}

bool ModalDialog::holds(const berm::Selectable& control) const {
    for (const auto& held : held_)
        if (held.get() == &control)
            return true;
    return false;
}

void ModalDialog::OnDisable() {
    // A control another open dialog also holds stays locked until that one closes too.
    const std::vector<ModalDialog*> open = openDialogs();
    std::vector<berm::Ref<berm::Selectable>> held;
    held.swap(held_);
    for (const auto& h : held) {
        berm::Selectable* s = h.get();
        bool heldElsewhere = false;
        for (const ModalDialog* d : open)
            heldElsewhere = heldElsewhere || (s && d->holds(*s));
        if (s && !heldElsewhere)
            s->interactable = true;
    }
}

} // namespace content
