/*
 * Puts a bike back on the course after a fall. Trigger contacts keep ClosestPoint current, and
 * Reset_Function moves child SELECTED_TRUCK of PlayerHolder there, holds the Rigidbody still,
 * spends a reset and starts DelayTime, which frees the body 0.2 seconds later. The fall zone
 * GAME_Fail comes in through the static instance: it asks levelOver first, makes sure there is a
 * point to return to, then calls Reset_Function.
 */
#include "race/bmx_reset.hpp"

#include <array>

#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

constexpr float kUnfreezeDelay = 0.2f;
constexpr int kBikeCount = 5;

// Log lines of a reset, by bike: the bike chosen, and the fall-back to the
// start point when no safe point was passed yet. Bike 0 logs nothing.
constexpr std::array<const char*, kBikeCount> kSelectedLine{
    nullptr, "Number 2 Cycle men selected", "Number 3 Cycle men selected",
    "Number 4 Cycle men selected", "Number 5 Cycle men selected"};
constexpr std::array<const char*, kBikeCount> kNoSafePointLine{
    nullptr, "Null in BMX_Unlock 2", "Null in BMX_Unlock 3", "Null in BMX_Unlock 4",
    "Null in BMX_Unlock 5"};

} // namespace

void BMX_Reset::Awake() {
    instance = ref<BMX_Reset>();
    if (auto* bike = GetComponent<berm::BikePhysics>())
        _bicyclecode = bike->ref<berm::BikePhysics>();
}

void BMX_Reset::Start() {
    SELECT_TRUCK = VKT_TruckSwitchManager::SELECTED_TRUCK;
}

// Keeps a reference to the latest point, so its position and rotation are read only when a reset
// happens, and a newer point replaces the older one.
void BMX_Reset::OnTriggerEnter(berm::Collider& other) {
    if (other.compareTag("safepoints"))
        ClosestPoint = other.transform().ref();
}

void BMX_Reset::OnTriggerExit(berm::Collider& other) {
    // Each safe point is taken once; the bike still returns to it on a reset.
    if (other.compareTag("safepoints"))
        other.gameObject().setActive(false);
}

void BMX_Reset::listOperations(berm::Operations& ops) {
    ops.add("ResetPlayer", &BMX_Reset::ResetPlayer);
    ops.add("Reset_Function", &BMX_Reset::Reset_Function);
    ops.addSequence("DelayTime", &BMX_Reset::DelayTime);
}

void BMX_Reset::ResetPlayer() {
    Reset_Function();
}

// On failure ClosestPoint is left as it was. On success it stands in for the last point passed, so
// later resets skip this fall-back until a real safe point replaces it.
bool BMX_Reset::takeStartPoint() {
    berm::Transform* start = VKT_PlayerPositionManager::levelStartPoint(runtime());
    if (!start)
        return false;
    ClosestPoint = start->ref();
    return true;
}

// A missing manager counts as "not over", so with none of them present a reset goes ahead.
bool BMX_Reset::levelOver() const {
    berm::Runtime& rt = runtime();
    if (const VKT_TruckSwitchManager* bikes = VKT_TruckSwitchManager::instance.get())
        if (const keyboardControls* keys = bikes->keyboard.get(); keys && keys->brakeee)
            return true;
    if (const SCPSManager* standings = rt.findObjectOfType<SCPSManager>();
        standings && standings->Finished)
        return true;
    const VKT_GameManager* gm = VKT_GameManager::instance.get();
    return gm && (gm->LevelUpOnce || gm->LevelFailOnce || gm->raceLost());
}

// Every check that can refuse the reset comes before the bike moves or a reset is spent, so an
// early return costs the player nothing.
void BMX_Reset::Reset_Function() {
    const int k = VKT_TruckSwitchManager::SELECTED_TRUCK;
    selectedTruck = k;
    auto& log = runtime().log();
    // A fall after the finish (rolling off the end of the deck) does not put the
    // bike back or spend a reset: the level is already decided.
    if (levelOver()) {
        log.info("BMX_Reset: the level is over; the bike is not put back");
        return;
    }
    if (k < 0 || k >= kBikeCount) {
        log.error(fmt::format("BMX_Reset: SELECTED_TRUCK {} is not a bike that can be reset", k));
        return;
    }
    berm::GameObject* holder = PlayerHolder.get();
    if (!holder) {
        log.error("BMX_Reset: PlayerHolder is not set");
        return;
    }
    berm::Transform& holderTransform = holder->transform();
    if (!bike_spawn::checkIndex(*this, "PlayerHolder children", k, holderTransform.childCount()))
        return;

    // The range check above leaves k at 0 to 4, so it indexes both five-entry log tables; -1 or 5
    // has already returned.
    const auto ku = static_cast<std::size_t>(k);
    if (kSelectedLine[ku])
        log.info(kSelectedLine[ku]);
    if (!ClosestPoint) {
        if (kNoSafePointLine[ku])
            log.info(kNoSafePointLine[ku]);
        if (!takeStartPoint())
            return;
        if (k == 2)
            log.info(fmt::format("Closest Point is {} (Transform)", ClosestPoint->name()));
    }

    berm::BikePhysics* bike = _bicyclecode.get();
    if (k == 0 && bike && bike->crashed)
        bike->crashed = false;

    berm::Transform& root = holderTransform.child(k);
    root.setPosition(ClosestPoint->position());
    root.setRotation(ClosestPoint->rotation());

    // A kinematic body ignores gravity and forces, so the bike stays on the point until DelayTime
    // releases it.
    if (auto* rb = GetComponent<berm::Rigidbody>())
        rb->setIsKinematic(true);
    else
        log.error("BMX_Reset: the bike has no Rigidbody to hold still");

    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        log.error("BMX_Reset: no Data_Store in the scene to count the resets");
    } else {
        // The count is read after the spend: going from 1 to 0 hides the button at once, though
        // this last reset has already moved the bike.
        wallet->ConsumeLives(1);
        // With no reset left the button goes, whichever bike is ridden.
        if (wallet->TotalLives <= 0) {
            if (auto* button = ResetButton.get())
                button->setActive(false);
        }
    }
    // Started even without a Data_Store; otherwise the body would stay kinematic.
    StartCoroutine(DelayTime());
}

berm::Sequence BMX_Reset::DelayTime() {
    co_await berm::WaitSeconds{kUnfreezeDelay};
    if (auto* rb = GetComponent<berm::Rigidbody>())
        rb->setIsKinematic(false);
}
