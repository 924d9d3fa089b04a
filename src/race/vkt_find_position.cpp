/*
 * Prepares the rider list and the checkpoint limit for a race. Awake looks up the standings on the
 * object named by SCPSManager; Start puts the chosen bike into slot 0 of allPlayers and switches
 * on the riders after it.
 */
#include "race/vkt_find_position.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

void VKT_findPosition::Awake() {
    opponents = static_cast<int>(allPlayers.size());
    berm::GameObject* holder = runtime().find(SCPSManager::kObjectName);
    SCPSManager* standings = holder ? holder->getComponent<SCPSManager>() : nullptr;
    positionMng = standings ? standings->ref<SCPSManager>() : berm::Ref<SCPSManager>();
}

void VKT_findPosition::Start() {
    berm::Runtime& rt = runtime();
    if (auto* bikes = rt.findObjectOfType<VKT_TruckSwitchManager>())
        _truckSwitchmanager = bikes->ref<VKT_TruckSwitchManager>();
    // VKT_checkPoint counts only below this limit, so it is set before the early return for an
    // empty rider list.
    myLength = static_cast<int>(allCheckPoint.size());
    if (allPlayers.empty()) {
        rt.log().error("VKT_findPosition: allPlayers is empty; there is no slot for the player");
        return;
    }
    VKT_TruckSwitchManager* bikes = _truckSwitchmanager.get();
    if (bikes && bikes->currentCycle)
        allPlayers[0] = bikes->currentCycle->transform().ref();
    else
        rt.log().error("VKT_findPosition: no bike switch with a chosen bike in the scene");
    // Slot 0, the player's bike, is skipped here; VKT_GameManager shows it in hideObjective.
    for (std::size_t k = 1; k < allPlayers.size(); ++k)
        if (berm::Transform* t = allPlayers[k].get())
            t->gameObject().setActive(true);
}

void VKT_findPosition::listOperations(berm::Operations& ops) {
    ops.add("AIDifficulty", &VKT_findPosition::AIDifficulty);
}
