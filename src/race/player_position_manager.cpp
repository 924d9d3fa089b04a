/*
 * Places the chosen bike at the current level's start point shortly after the scene starts. Start
 * schedules playerPosition, which hands currentLevel to setPlayerPosition; that moves the bike,
 * activates it, lifts blockOut and destroys the other start points.
 */
#include "race/player_position_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_player_position_manager.hpp"

namespace {
constexpr float kPlaceDelay = 0.2f;
} // namespace

void PlayerPositionManager::Awake() {
    instance = ref<PlayerPositionManager>();
    // When testing is set, num replaces the level before Start schedules the placing.
    if (testing)
        currentLevel = num;
    if (auto* block = blockOut.get())
        block->setActive(true);
}

void PlayerPositionManager::Start() {
    // Invoke finds the method by name, so this string must match the one in listOperations.
    Invoke("playerPosition", kPlaceDelay);
}

void PlayerPositionManager::listOperations(berm::Operations& ops) {
    ops.add("playerPosition", &PlayerPositionManager::playerPosition);
    ops.add("setPlayerPosition", &PlayerPositionManager::setPlayerPosition);
    ops.add("showHideLevelItems", &PlayerPositionManager::showHideLevelItems);
    ops.add("setlevelMode", &PlayerPositionManager::setlevelMode);
}

void PlayerPositionManager::playerPosition() {
    setPlayerPosition(currentLevel);
}

void PlayerPositionManager::setPlayerPosition(int level) {
    if (!bike_spawn::checkIndex(*this, "playerPositions", level, playerPositions.size()))
        return;
    berm::GameObject* point = playerPositions[static_cast<std::size_t>(level)].get();
    TruckSwitchManager* bikes = mTruckSwitchManager.get();
    berm::GameObject* bike = bikes ? bikes->currentCycle.get() : nullptr;
    // Checked before the loop, so a failed placing destroys no start point and leaves blockOut up.
    if (!point || !bike || !TruckSwitchManager::instance) {
        runtime().log().error(
            fmt::format("PlayerPositionManager: cannot place the bike at level {}: {}", level,
                        !point ? "its start point is missing" : "no bike was chosen"));
        return;
    }
    // With three points and level 1, point 1 gets the bike and points 0 and 2 are destroyed, so
    // the choice cannot be made again for another level.
    for (std::size_t i = 0; i < playerPositions.size(); ++i) {
        if (static_cast<int>(i) == level) {
            bike_spawn::placeAt(*bike, *point);
            TruckSwitchManager::instance->activateCycle();
            if (auto* block = blockOut.get())
                block->setActive(false);
            showHideLevelItems(currentLevel);
        } else if (auto* other = playerPositions[i].get()) {
            other->destroy();
        }
    }
}

void PlayerPositionManager::showHideLevelItems(int level) {
    bike_spawn::keepOnly(*this, "levelItems", levelItems, level);
}

void PlayerPositionManager::setlevelMode() {}
