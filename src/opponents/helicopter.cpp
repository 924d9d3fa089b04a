/*
 * Starts the prop when something tagged "Player" enters its trigger, and books one finished
 * mission task. OnTriggerEnter holds the once-only latch and hands over to StartHeli, which is
 * also registered as an operation and has no latch of its own, so each direct call books another
 * task. A missing part is logged and the remaining steps still run.
 */
#include "opponents/helicopter.hpp"

#include <string_view>

#include "opponents/rotate_around.hpp"
#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "screens/enemy_counter.hpp"
#include "screens/gameplay_notification_controller.hpp"

namespace {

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
    // Latched before the start, so a second collider tagged "Player" cannot book the task twice.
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
    // One mission task done; with none left the mission text goes.
    if (EnemyCounter* counter = runtime().findObjectOfType<EnemyCounter>()) {
        counter->TaskDec();
        // Read after TaskDec so that the task just finished is taken into account before deciding
        // whether the text goes.
        if (counter->TaskLeft == 0)
            if (auto* notice = GamePlayNotificationController::_instace.get())
                notice->HideGamePlayNotification();
    } else {
        log.error("Helicopter: the scene has no EnemyCounter");
    }
}
