/*
 * Counts laps on contact with the player, updates the lap text and shows a two-second note through
 * a coroutine. Ending the race is left to complet, which the trigger does not call.
 */
#include "race/lap_manager.hpp"

#include <fmt/format.h>

#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/vkt_game_manager.hpp"

void LapManager::Start() {
    if (berm::Text* text = laps.get())
        text->text = fmt::format("Laps:{}/{}", curentlap, Totaallaps);
}

void LapManager::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    // Has to start before the increment below, since notification reads curentlap when it begins.
    StartCoroutine(notification());
    // With Totaallaps 3, contacts one and two raise curentlap to 2 and 3; the third sets completed
    // and leaves the counter at 3.
    if (curentlap == Totaallaps) {
        runtime().log().info("COmpleted leveled");
        completed = true;
    } else {
        ++curentlap;
    }
    if (berm::Text* text = laps.get())
        text->text = fmt::format("{}/{}", curentlap, Totaallaps);
}

berm::Sequence LapManager::notification() {
    // The note names the lap that has just ended, before the counter moves on.
    const int ended = curentlap;
    berm::GameObject* panel = Lapnotification.get();
    if (panel)
        panel->setActive(true);
    if (berm::Text* text = notificationtext.get())
        text->text = fmt::format("LAP{} is Completed ", ended);
    co_await berm::WaitSeconds{2};
    if (berm::GameObject* p = Lapnotification.get())
        p->setActive(false);
}

void LapManager::complet() {
    if (VKT_GameManager* gm = VKT_GameManager::instance.get())
        gm->levelComplete();
    else
        runtime().log().error("LapManager: no race controller to complete the level");
}

void LapManager::listOperations(berm::Operations& ops) {
    ops.add("complet", &LapManager::complet);
}
