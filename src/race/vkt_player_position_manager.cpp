/*
 * Moves the chosen bike to the start point of the current level shortly after the scene starts,
 * then prunes what belongs to other levels. Start delays playerPosition, which passes currentLevel
 * to setPlayerPosition; that places the bike, has VKT_TruckSwitchManager activate it and goes on
 * to showHideLevelItems. The bike is read from the truck switch manager's currentCycle, so that
 * manager's Awake must have chosen one before the delayed call runs. The static levelStartPoint
 * reads the same array through instance, and the index check in bike_spawn also serves
 * bike_switch.
 */
#include "race/vkt_player_position_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {
constexpr float kPlaceDelay = 0.2f;
} // namespace

namespace bike_spawn {

// Takes a signed index so that a negative one is still seen as negative and rejected. With size 3,
// indices 0 to 2 pass while -1 and 3 are logged; an empty array rejects every index.
bool checkIndex(const berm::Behaviour& owner, const char* field, long long index,
                std::size_t size) {
    if (index >= 0 && index < static_cast<long long>(size))
        return true;
    owner.runtime().log().error(fmt::format("{} on '{}': index {} is outside {} (size {})",
                                            berm::typeName(owner), owner.gameObject().name(), index,
                                            field, size));
    return false;
}

// With keep = 2 and four entries, entry 2 is activated and entries 0, 1 and 3 are destroyed. The
// vector keeps its length, so indices stay lined up with levels.
bool keepOnly(const berm::Behaviour& owner, const char* field,
              std::vector<berm::Ref<berm::GameObject>>& items, int keep) {
    if (!checkIndex(owner, field, keep, items.size()))
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        berm::GameObject* item = items[i].get();
        // An unset entry is an error only at the kept index. The others are still destroyed in
        // that case, and the result is still true.
        if (!item) {
            if (static_cast<int>(i) == keep)
                owner.runtime().log().error(fmt::format("{} on '{}': {} {} is not set",
                                                        berm::typeName(owner),
                                                        owner.gameObject().name(), field, keep));
            continue;
        }
        if (static_cast<int>(i) == keep)
            item->setActive(true);
        else
            item->destroy();
    }
    return true;
}

void placeAt(berm::GameObject& bike, const berm::GameObject& point) {
    bike.transform().setPosition(point.transform().position());
    bike.transform().setRotation(point.transform().rotation());
}

} // namespace bike_spawn

void VKT_PlayerPositionManager::Awake() {
    instance = ref<VKT_PlayerPositionManager>();
    if (testing)
        currentLevel = num;
}

void VKT_PlayerPositionManager::Start() {
    // The name matches the one registered in listOperations, so the two must change together.
    Invoke("playerPosition", kPlaceDelay);
}

void VKT_PlayerPositionManager::listOperations(berm::Operations& ops) {
    ops.add("playerPosition", &VKT_PlayerPositionManager::playerPosition);
    ops.add("setPlayerPosition", &VKT_PlayerPositionManager::setPlayerPosition);
    ops.add("showHideLevelItems", &VKT_PlayerPositionManager::showHideLevelItems);
    ops.add("setlevelMode", &VKT_PlayerPositionManager::setlevelMode);
}

void VKT_PlayerPositionManager::playerPosition() {
    setPlayerPosition(currentLevel);
}

void VKT_PlayerPositionManager::setPlayerPosition(int level) {
    auto& log = runtime().log();
    if (!bike_spawn::checkIndex(*this, "playerPositions", level, playerPositions.size()))
        return;
    // Indexing is possible only because checkIndex has already ruled out negative and too large
    // levels.
    berm::GameObject* point = playerPositions[static_cast<std::size_t>(level)].get();
    VKT_TruckSwitchManager* bikes = mTruckSwitchManager.get();
    berm::GameObject* bike = bikes ? bikes->currentCycle.get() : nullptr;
    // Everything needed is checked before the loop, since destroying start points cannot be
    // undone.
    if (!point || !bike || !VKT_TruckSwitchManager::instance) {
        log.error(fmt::format("VKT_PlayerPositionManager: cannot place the bike at level {}: {}",
                              level, !point ? "its start point is missing" : "no bike was chosen"));
        return;
    }
    for (std::size_t i = 0; i < playerPositions.size(); ++i) {
        if (static_cast<int>(i) == level) {
            // The pose is set before activateCycle, so a bike that was inactive first appears at
            // its start point.
            bike_spawn::placeAt(*bike, *point);
            VKT_TruckSwitchManager::instance->activateCycle();
            showHideLevelItems(currentLevel);
        } else if (auto* other = playerPositions[i].get()) {
            other->destroy();
        }
    }
}

void VKT_PlayerPositionManager::showHideLevelItems(int level) {
    // A level outside levelItems ends here, so the standings are not enabled either.
    if (!bike_spawn::keepOnly(*this, "levelItems", levelItems, level))
        return;
    if (runtime().prefs().GetInt(PrefKeys::StuntMode) == 1)
        return;
    if (auto* standings = runtime().findObjectOfType<SCPSManager>())
        standings->setEnabled(true);
    else
        runtime().log().error("VKT_PlayerPositionManager: no SCPSManager in the scene");
}

void VKT_PlayerPositionManager::setlevelMode() {}

berm::Transform* VKT_PlayerPositionManager::levelStartPoint(berm::Runtime& runtime) {
    VKT_PlayerPositionManager* manager = instance.get();
    if (!manager) {
        runtime.log().error("no VKT_PlayerPositionManager to give the level's start point");
        return nullptr;
    }
    if (!bike_spawn::checkIndex(*manager, "playerPositions", currentLevel,
                                manager->playerPositions.size()))
        return nullptr;
    berm::GameObject* point =
        manager->playerPositions[static_cast<std::size_t>(currentLevel)].get();
    if (!point) {
        runtime.log().error(fmt::format(
            "VKT_PlayerPositionManager: the start point of level {} is missing", currentLevel));
        return nullptr;
    }
    return &point->transform();
}
