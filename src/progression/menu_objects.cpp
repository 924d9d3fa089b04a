/*
 * Gives menu components one way to handle editor-set references: look the object up, act on it if
 * it is there, otherwise log through fault and carry on. Nothing here throws or keeps state. The
 * owner argument supplies the log and the type name in the message, and the field argument says
 * which reference to look at.
 */
#include "progression/menu_objects.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace progression {

// Only logs. The caller continues afterwards, so it must return or test the pointer itself.
void fault(berm::Behaviour& owner, const std::string& what) {
    owner.runtime().log().error(fmt::format("{}: {}", berm::typeName(owner), what));
}

berm::GameObject* entry(berm::Behaviour& owner, const ObjectList& list, int index,
                        const char* field) {
    if (!berm::inRange(list, index)) {
        fault(owner, fmt::format("index {} is outside the array {} of size {}", index, field,
                                 list.size()));
        return nullptr;
    }
    berm::GameObject* object = list[static_cast<std::size_t>(index)].get();
    if (!object)
        fault(owner, fmt::format("{}[{}] is not set", field, index));
    return object;
}

// Stops at the first bad index, so later ones are not logged. An empty index list gives true.
bool allInside(berm::Behaviour& owner, const ObjectList& list, std::initializer_list<int> indexes,
               const char* field) {
    for (int index : indexes) {
        if (!berm::inRange(list, index)) {
            fault(owner, fmt::format("index {} is outside the array {} of size {}", index, field,
                                     list.size()));
            return false;
        }
    }
    return true;
}

void setShown(berm::Behaviour& owner, berm::GameObject* object, bool shown, const char* field) {
    if (object)
        object->setActive(shown);
    else
        fault(owner, fmt::format("{} is not set", field));
}

void setShown(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool shown,
              const char* field) {
    setShown(owner, object.get(), shown, field);
}

// A null object is skipped in silence, which lets callers pass the result of a failed lookup
// without logging it twice.
void setInteractable(berm::Behaviour& owner, berm::GameObject* object, bool interactable,
                     const char* field) {
    if (!object)
        return; // already reported by whoever looked it up
    if (auto* button = object->getComponent<berm::Selectable>())
        button->interactable = interactable;
    else
        fault(owner, fmt::format("{} '{}' has no button", field, object->name()));
}

berm::GameObject* badgeOf(berm::Behaviour& owner, berm::GameObject* object, const char* field) {
    if (!object)
        return nullptr;
    // The count is tested first because child(0) needs at least one child.
    if (object->transform().childCount() < 1) {
        fault(owner, fmt::format("{} '{}' has no lock badge", field, object->name()));
        return nullptr;
    }
    return &object->transform().child(0).gameObject();
}

// No fixed number of decimals is asked for, so 12.5 stays "12.5" and is not padded to "12.50".
std::string coinText(float amount) {
    return fmt::format("{}", amount);
}

} // namespace progression
