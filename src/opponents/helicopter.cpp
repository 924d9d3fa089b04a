#include "opponents/helicopter.hpp"

#include <string_view>

#include "opponents/rotate_around.hpp"
#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

std::string_view unqualified(std::string_view name) {
    const std::size_t colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

// The scene's first active behaviour whose class is `className`. The mission
// screens are reached by their operations, so this prop builds without them.
berm::Behaviour* findBehaviour(berm::Runtime& runtime, std::string_view className) {
    for (const auto& object : runtime.objects()) {
        if (!object || !object->activeInHierarchy() || object->destroyPending())
            continue;
        for (const auto& b : object->behaviours())
            if (b && unqualified(berm::typeName(*b)) == className)
                return b.get();
    }
    return nullptr;
}

void startRotor(berm::Runtime& runtime, const berm::Ref<berm::GameObject>& propeller,
                const char* field) {
    berm::GameObject* p = propeller.get();
    auto* rotor = p ? p->getComponent<RotateAround>() : nullptr;
    if (!rotor) {
        runtime.log().error(std::string("Helicopter: ") + field + " has no RotateAround");
        return;
    }
    rotor->setEnabled(true);
}

} // namespace

void Helicopter::Start() {
    if (auto* source = GetComponent<berm::AudioSource>())
        Heli = source->ref<berm::AudioSource>();
}

void Helicopter::listOperations(berm::Operations& ops) {
    ops.add("StartHeli", &Helicopter::StartHeli);
}

void Helicopter::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player") || playonce)
        return;
    playonce = true;
    StartHeli();
}

void Helicopter::StartHeli() {
    berm::Log& log = runtime().log();
    if (berm::GameObject* arrow = PointArrow.get())
        arrow->setActive(false);
    else
        log.error("Helicopter: PointArrow is not set");
    startRotor(runtime(), LargePropelar, "LargePropelar");
    startRotor(runtime(), SmallPropelar, "SmallPropelar");
    if (berm::AudioSource* sound = Heli.get())
        sound->Play();
    else
        log.error("Helicopter: no AudioSource on its object");
    // One mission task done. TODO: when the counter's TaskLeft is then 0, hide
    // the mission text (GamePlayNotificationController::HideGamePlayNotification)
    // once the mission screens' header can be included here.
    if (berm::Behaviour* counter = findBehaviour(runtime(), "EnemyCounter"))
        counter->call("TaskDec");
    else
        log.error("Helicopter: the scene has no EnemyCounter");
}
