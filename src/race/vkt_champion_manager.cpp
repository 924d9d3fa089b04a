#include "race/vkt_champion_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {
constexpr const char* kWho = "VKT_ChampionManager";
}

void VKT_ChampionManager::Awake() {
    instance = ref<VKT_ChampionManager>();
}

void VKT_ChampionManager::Start() {
    berm::Runtime& rt = runtime();
    if (auto* bikes = rt.findObjectOfType<VKT_TruckSwitchManager>()) {
        _carmanager = bikes->ref<VKT_TruckSwitchManager>();
        if (allplayers.empty())
            rt.log().error(
                fmt::format("{}: allplayers is empty; no slot for the player's bike", kWho));
        else
            allplayers[0] = bikes->currentCycle;
    } else {
        rt.log().error(fmt::format("{}: no bike switch in the scene", kWho));
    }
    stagenbr = rt.prefs().GetInt(PrefKeys::Championship);
    if (rt.prefs().GetInt(PrefKeys::Champ) != 1) {
        gameObject().setActive(false);
        return;
    }
    asignPlayers();
    chalenger = rt.prefs().GetInt(PrefKeys::Opponent);
    rt.log().info(fmt::format("cHALLANGER nBR{}", chalenger));
    activeopponent();

    SCPSManager* standings = rpsstorage.get();
    berm::GameObject* rival = chalenger >= 1 && berm::inRange(allplayers, chalenger)
                                  ? allplayers[static_cast<std::size_t>(chalenger)].get()
                                  : nullptr;
    if (standings && rival && standings->Cars.size() > 1)
        standings->Cars[1].CarTransform = rival->transform().ref();
    else if (standings && rival)
        rt.log().error(fmt::format("{}: the standings have no record for the challenger", kWho));
}

void VKT_ChampionManager::asignPlayers() {
    SCPSManager* standings = rpsstorage.get();
    if (!standings) {
        runtime().log().error(fmt::format("{}: rpsstorage is not set", kWho));
        return;
    }
    ORemoved(standings->Cars, 2);
    ORemoved(standings->Cars, 3);
}

void VKT_ChampionManager::ORemoved(CarList& arr, int index) {
    if (index < 0) {
        runtime().log().error(fmt::format("{}: cannot remove record {}", kWho, index));
        return;
    }
    if (arr.empty())
        return;
    std::vector<Car> kept = arr.records();
    const auto from = static_cast<std::size_t>(index);
    for (std::size_t k = from; k + 1 < kept.size(); ++k)
        kept[k] = kept[k + 1];
    kept.pop_back();
    arr = CarList(std::move(kept));
}

void VKT_ChampionManager::activeopponent() {
    berm::Runtime& rt = runtime();
    for (std::size_t k = 1; k < allplayers.size(); ++k)
        if (berm::GameObject* rider = allplayers[k].get())
            rider->setActive(false);
    berm::GameObject* rival = chalenger >= 1 && berm::inRange(allplayers, chalenger)
                                  ? allplayers[static_cast<std::size_t>(chalenger)].get()
                                  : nullptr;
    if (!rival) {
        rt.log().error(fmt::format("{}: no rider for challenger {} in allplayers (size {})", kWho,
                                   chalenger, allplayers.size()));
    } else {
        rival->setActive(true);
        if (berm::GameObject* start = position.get())
            rival->transform().setPosition(start->transform().position());
        else
            rt.log().error(fmt::format("{}: position is not set", kWho));
    }
    if (berm::GameObject* props = levelitems.get())
        props->setActive(false);
    else
        rt.log().error(fmt::format("{}: levelitems is not set", kWho));
    if (berm::inRange(Stages, stagenbr) && Stages[static_cast<std::size_t>(stagenbr)])
        Stages[static_cast<std::size_t>(stagenbr)]->setActive(true);
    else
        rt.log().error(fmt::format("{}: cup {} has no track in Stages (size {})", kWho, stagenbr,
                                   Stages.size()));
    setlaps();
}

void VKT_ChampionManager::setlaps() {
    SCPSManager* standings = rpsstorage.get();
    if (!standings) {
        runtime().log().error(fmt::format("{}: rpsstorage is not set", kWho));
        return;
    }
    if (stagenbr == 0 || stagenbr == 1)
        standings->MaxLaps = 1;
    else if (stagenbr == 2 || stagenbr == 3)
        standings->MaxLaps = 2;
}

void VKT_ChampionManager::listOperations(berm::Operations& ops) {
    ops.add("asignPlayers", &VKT_ChampionManager::asignPlayers);
    ops.add("activeopponent", &VKT_ChampionManager::activeopponent);
    ops.add("setlaps", &VKT_ChampionManager::setlaps);
}
