/*
 * Sets up a mission level while the object is being created: placement first, then the choice of
 * vehicle. Placement moves the active vehicle to the level's start point, shows the level's
 * content and stores the counts that levelCounts hands out. The choice comes from the preferences
 * and switches the listed vehicles on or off. Both steps can also be run by name as operations.
 */
#include "opponents/player_position_holdar.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "progression/store_controller.hpp"
#include "race/pref_keys.hpp"

namespace {

// Enemies and tasks of mission levels 1 to 10.
constexpr std::array<playerPositionHoldar::MissionCounts, playerPositionHoldar::kLevels> kCounts{{
    {3, 1},
    {4, 1},
    {5, 1},
    {4, 2},
    {6, 2},
    {7, 2},
    {8, 2},
    {8, 2},
    {8, 2},
    {10, 2},
}};

} // namespace

bool playerPositionHoldar::countsFor(int level, MissionCounts& counts) {
    if (level < 1 || level > kLevels)
        return false;
    // Levels count from 1 and the table from 0, so level 1 reads entry 0 and level 10 entry 9.
    // Levels 0 and 11 were turned away above with `counts` untouched.
    counts = kCounts[static_cast<std::size_t>(level - 1)];
    return true;
}

void playerPositionHoldar::Awake() {
    PlayerPosintingMethod();
    SetCurrentTruckOn();
}

void playerPositionHoldar::Start() {
    // This runs after Awake, so the stored level number doesn't affect the placement done there.
    // It counts for later runs of PlayerPosintingMethod.
    PlayerCurrentPosIndex = runtime().prefs().GetInt(PrefKeys::LevelNumber);
}

void playerPositionHoldar::listOperations(berm::Operations& ops) {
    ops.add("PlayerPosintingMethod", &playerPositionHoldar::PlayerPosintingMethod);
    ops.add("SetCurrentTruckOn", &playerPositionHoldar::SetCurrentTruckOn);
}

void playerPositionHoldar::PlayerPosintingMethod() {
    MissionCounts counts;
    // A level outside the table ends here, before the vehicle, the content or the stored counts
    // are touched.
    if (!countsFor(PlayerCurrentPosIndex, counts))
        return;
    placeAt(PlayerCurrentPosIndex - 1);
    counts_ = counts;
    hasCounts_ = true;
    if (PlayerCurrentPosIndex == 1)
        giveStarterKit();
}

void playerPositionHoldar::placeAt(int k) {
    berm::Log& log = runtime().log();
    // The start point and the level content are checked separately, so a missing start point or
    // vehicle is logged and the content still appears.
    if (!berm::inRange(PlayerPositions, k) || !PlayerPositions[static_cast<std::size_t>(k)]) {
        log.error(fmt::format("playerPositionHoldar: start point {} is outside the "
                              "PlayerPositions array of size {} (or its entry is empty)",
                              k, PlayerPositions.size()));
    } else if (berm::GameObject* truck = ActiveTruck.get()) {
        const berm::Transform& start = *PlayerPositions[static_cast<std::size_t>(k)];
        truck->transform().setPosition(start.position());
        truck->transform().setEulerAngles(start.eulerAngles());
    } else {
        log.error("playerPositionHoldar: ActiveTruck is not set");
    }
    if (!berm::inRange(LevelScontent, k) || !LevelScontent[static_cast<std::size_t>(k)])
        log.error(fmt::format("playerPositionHoldar: level content {} is outside the "
                              "LevelScontent array of size {} (or its entry is empty)",
                              k, LevelScontent.size()));
    else
        LevelScontent[static_cast<std::size_t>(k)]->setActive(true);
}

void playerPositionHoldar::giveStarterKit() {
    berm::Runtime& rt = runtime();
    if (rt.prefs().GetInt(PrefKeys::PlayerLevel1Once) != 0)
        return;
    // The shop registers itself on creation; this may run before that.
    StoreController* store = StoreController::Instance.get();
    // The registered shop is used only if it belongs to this runtime; otherwise this runtime's own
    // objects are searched.
    if (!store || &store->runtime() != &rt)
        store = rt.findObjectOfType<StoreController>();
    if (!store) {
        // Kept for a later start of level 1 with the shop in the scene.
        rt.log().error("playerPositionHoldar: no StoreController for the level 1 starter kit");
        return;
    }
    // Set only once a shop is found, so the early return above leaves the kit still to be given.
    rt.prefs().SetInt(PrefKeys::PlayerLevel1Once, 1);
    // Charged at the shop's price when the balance covers it; the kit is
    // given either way, since the flag above means it is never offered again.
    const auto price = static_cast<float>(Data_Store::kItemPrice);
    // A refused purchase is repeated at price zero. Each item falls back on its own, so the
    // grenades may be charged while the health box is free.
    if (!store->PurchaseGernades(kStarterGrenades, price))
        store->PurchaseGernades(kStarterGrenades, 0.0f);
    if (!store->PurchaseHealthBoxes(kStarterHealthBoxes, price))
        store->PurchaseHealthBoxes(kStarterHealthBoxes, 0.0f);
}

void playerPositionHoldar::SetCurrentTruckOn() {
    const int selected = runtime().prefs().GetInt(PrefKeys::SlectedWeaponIndex);
    // A bad index returns before the loop, so no vehicle is switched off without a valid choice.
    if (!berm::inRange(Players, selected)) {
        runtime().log().error(fmt::format(
            "playerPositionHoldar: SlectedWeaponIndex {} is outside the Players array of size {}",
            selected, Players.size()));
        return;
    }
    berm::GameObject* chosen = Players[static_cast<std::size_t>(selected)].get();
    // The last entry keeps its state whatever is chosen.
    for (std::size_t i = 0; i + 1 < Players.size(); ++i) {
        // Empty slots are skipped. The loop bound adds to `i` instead of subtracting from the
        // unsigned size, which would wrap for an empty list.
        berm::GameObject* vehicle = Players[i].get();
        if (!vehicle)
            continue;
        if (vehicle == chosen) {
            ActiveTruck = vehicle->ref();
            vehicle->setActive(true);
        } else {
            vehicle->setActive(false);
        }
    }
}
