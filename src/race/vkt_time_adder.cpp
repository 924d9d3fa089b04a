/*
 * Counts a checkpoint, extends the shared clock and shows a short notice when the player enters
 * the trigger. Start finds the notice board and the checkpoint counter; OnTriggerEnter uses the
 * counter, adds to VKT_TimeManager::maxTime and starts notifi, which ends by deactivating the gate
 * object.
 */
#include "race/vkt_time_adder.hpp"

#include <fmt/format.h>

#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_time_manager.hpp"

namespace {

constexpr float kNoticeSeconds = 3;

template <class T> berm::Ref<T> findInScene(berm::Runtime& runtime) {
    T* found = runtime.findObjectOfType<T>();
    return found ? found->template ref<T>() : berm::Ref<T>();
}

} // namespace

// The lookups replace whatever the editor assigned, even with an empty reference when the scene
// has no such object.
void VKT_TimeAdder::Start() {
    notifimanager = findInScene<VKT_NotificatinManager>(runtime());
    findPosition = findInScene<VKT_findPosition>(runtime());
}

void VKT_TimeAdder::OnTriggerEnter(berm::Collider& other) {
    if (!other.gameObject().compareTag("Player"))
        return;
    if (VKT_findPosition* counter = findPosition.get()) {
        // Raised before the text is written, so going from 0 with myLength 5 shows "CP :1/5".
        ++counter->checkPointIndex;
        if (berm::Text* text = timepoints.get())
            text->text = fmt::format("CP :{}/{}", counter->checkPointIndex, counter->myLength);
        else
            runtime().log().error("VKT_TimeAdder: timepoints is not set");
    } else {
        runtime().log().error("VKT_TimeAdder: no VKT_findPosition in the scene to count the gate");
    }
    // Outside the counter check, so the bonus is given even when no counter was found.
    VKT_TimeManager::maxTime += kBonusSeconds;
    StartCoroutine(notifi());
}

berm::Sequence VKT_TimeAdder::notifi() {
    VKT_NotificatinManager* board = notifimanager.get();
    if (board) {
        if (berm::GameObject* panel = board->notification.get())
            panel->setActive(true);
        if (berm::Text* text = board->TimeAddes.get())
            text->text = "00:15 Secondes Added ";
    } else {
        runtime().log().error("VKT_TimeAdder: no VKT_NotificatinManager in the scene");
    }
    co_await berm::WaitSeconds{kNoticeSeconds};
    // The board is fetched again because it may have been destroyed during the wait; the pointer
    // taken before it must not be reused.
    if (VKT_NotificatinManager* later = notifimanager.get())
        if (berm::GameObject* panel = later->notification.get())
            panel->setActive(false);
    gameObject().setActive(false);
}

void VKT_TimeAdder::listOperations(berm::Operations& ops) {
    ops.addSequence("notifi", &VKT_TimeAdder::notifi);
}
