/*
 * Sets up a championship race once, in Start: it reads the cup and the challenger's number from
 * the preferences, cuts the standings down, shows the one rival and the cup's track, then rewrites
 * the second standings record for that rival. When the Champ preference is not 1 it switches its
 * own object off instead and leaves the standings alone. The order inside Start matters, because
 * asignPlayers discards records that are needed later and activeopponent reads both stagenbr and
 * chalenger.
 */
#include "race/vkt_champion_manager.hpp"

#include <algorithm>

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
        // Slot 0 is overwritten, not appended, so the opponents keep the indices 1 and up that
        // chalenger uses.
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
    // Every rider's own record, before the field is shortened to two.
    SCPSManager* standings = rpsstorage.get();
    const std::vector<Car> field = standings ? standings->Cars.records() : std::vector<Car>();
    asignPlayers();
    chalenger = rt.prefs().GetInt(PrefKeys::Opponent);
    rt.log().info(fmt::format("cHALLANGER nBR{}", chalenger));
    activeopponent();

    berm::GameObject* rival = chalenger >= 1 && berm::inRange(allplayers, chalenger)
                                  ? allplayers[static_cast<std::size_t>(chalenger)].get()
                                  : nullptr;
    // activeopponent has already logged a missing rival, and asignPlayers a missing rpsstorage, so
    // this exit needs no message of its own.
    if (!standings || !rival)
        return;
    if (standings->Cars.size() < 2) {
        rt.log().error(fmt::format("{}: the standings have no record for the challenger", kWho));
        return;
    }
    // The second record becomes the challenger's: its bike, and the name and
    // settings of the record that rider had in the full field, so that the
    // standings, the HUD list and the results name the rider who rides.
    Car& record = standings->Cars[1];
    // Riders are matched by the address of their transform, not by name or position in the list.
    // The player's record is excluded, so it can't be copied into the challenger's place.
    const auto own = std::find_if(field.begin(), field.end(), [rival](const Car& c) {
        return !c.Player && c.CarTransform.get() == &rival->transform();
    });
    if (own != field.end())
        record = *own;
    else
        rt.log().error(fmt::format("{}: no standings record rides challenger {}'s bike; the "
                                   "record keeps the name '{}'",
                                   kWho, chalenger, record.Name));
    // After a match this changes nothing, since the record was found by this very transform.
    // Without a match it still ties the kept record to the bike that rides.
    record.CarTransform = rival->transform().ref();
}

void VKT_ChampionManager::asignPlayers() {
    SCPSManager* standings = rpsstorage.get();
    if (!standings) {
        runtime().log().error(fmt::format("{}: rpsstorage is not set", kWho));
        return;
    }
    // With four records 0, 1, 2, 3 the first call leaves 0, 1, 3. Index 3 is then past the end, so
    // the second call shifts nothing and just drops the last record, leaving 0 and 1.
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
    // The bound k + 1 < size keeps the read of the next record inside the vector; for an index at
    // or past the last record the loop body doesn't run.
    for (std::size_t k = from; k + 1 < kept.size(); ++k)
        kept[k] = kept[k + 1];
    kept.pop_back();
    arr = CarList(std::move(kept));
}

void VKT_ChampionManager::activeopponent() {
    berm::Runtime& rt = runtime();
    // Hide every opponent first and show the chosen one afterwards; the other way round would hide
    // the rival again. Starting at 1 leaves the player's bike as it is.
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
    // Cups 0 and 1 run one lap, cups 2 and 3 two laps. Any other cup number leaves MaxLaps at the
    // value it already had.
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
