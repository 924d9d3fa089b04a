#pragma once
// Small pieces the menu screens share: showing and hiding editor-set objects,
// reaching a button's lock badge (its first child) and its interactable flag,
// and reading editor arrays. Every missing reference or index outside an
// array is logged with the component and field it belongs to and skipped.
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

namespace progression {

using ObjectList = std::vector<berm::Ref<berm::GameObject>>;

// The object `field[index]`, or nullptr (logged) when the index is outside
// the array or its entry is empty.
berm::GameObject* entry(berm::Behaviour& owner, const ObjectList& list, int index,
                        const char* field);

// True when every index is inside `list`; logs the first one that is not.
bool allInside(berm::Behaviour& owner, const ObjectList& list, std::initializer_list<int> indexes,
               const char* field);

// Activates or deactivates `object`; an empty reference is logged.
void setShown(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool shown,
              const char* field);
void setShown(berm::Behaviour& owner, berm::GameObject* object, bool shown, const char* field);

// Sets the interactable flag of the button (any selectable) on `object`.
void setInteractable(berm::Behaviour& owner, berm::GameObject* object, bool interactable,
                     const char* field);

// The first child of `object` (a button's lock badge), or nullptr (logged).
berm::GameObject* badgeOf(berm::Behaviour& owner, berm::GameObject* object, const char* field);

// Writes `value` into the text; an empty reference is logged.
template <class TextRef>
void setLabel(berm::Behaviour& owner, const TextRef& label, const std::string& value,
              const char* field);

// A coin amount as the balance labels show it: whole numbers without a
// decimal point, others in their shortest decimal form.
std::string coinText(float amount);

// Logs "<Type>: <what>" as an error.
void fault(berm::Behaviour& owner, const std::string& what);

} // namespace progression

#include "platform/runtime/ui.hpp"

template <class TextRef>
void progression::setLabel(berm::Behaviour& owner, const TextRef& label, const std::string& value,
                           const char* field) {
    if (berm::Text* t = label.get())
        t->text = value;
    else
        fault(owner, std::string(field) + " is not set");
}
