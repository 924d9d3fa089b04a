#pragma once
// A dialog that holds the screen while it shows: the controls drawn under it
// take no clicks or touches until it closes.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

namespace content {

// Sits on a dialog panel. When the panel shows, every interactable control
// drawn before it on its canvas (its canvas's objects ahead of it, in drawing
// order) is made non-interactable; when it hides, those are given back.
class ModalDialog : public berm::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool holds(const berm::Selectable& control) const;
    std::vector<ModalDialog*> openDialogs() const;
    std::vector<berm::Ref<berm::Selectable>> held_;
};

} // namespace content
