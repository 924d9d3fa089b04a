/*
 * Reacts to the player crossing a trigger by comparing the lap in the standings with MaxLaps. A
 * crossing below the maximum starts a timed notice and, in one game mode, asks the level rules for
 * an elimination. The deciding crossing marks the race finished, stops the clock and queues
 * complete or failed, which hand the result to VKT_GameManager. Start must have found the
 * standings first, or a crossing is only logged.
 */
#include "race/vkt_just_stop_opponent.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "bike/my_controls.hpp"
#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_level_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

constexpr int kLapElimination = 3;

void setActive(const berm::Ref<berm::GameObject>& object, bool on) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
}

// Gives an empty Ref when the scene holds no such object, so users test get() before each use.
template <class T> berm::Ref<T> findInScene(berm::Runtime& rt) {
    T* found = rt.findObjectOfType<T>();
    return found ? found->template ref<T>() : berm::Ref<T>();
}

void requestInterstitial(berm::Runtime& rt) {
    if (auto* ads = Morvane::AdManager::Instance(rt))
        ads->RequestInterstitial();
}

// Locks the rear brake of the rider's computer-style controls, when it has them.
void lockBrake(berm::GameObject& rider) {
    // The search goes upward because the collider that entered may sit on a child of the object
    // holding the controls.
    if (auto* controls = rider.getComponentInParent<myControls>())
        controls->brakee();
}

} // namespace

void VKT_justStopOpponent::Start() {
    berm::Runtime& rt = runtime();
    // Static, so the value outlives this component and has to be reset for a new race.
    ok = false;
    levelManager = findInScene<VKT_LevelManager>(rt);
    notification = findInScene<VKT_NotificatinManager>(rt);
    _positionmanager = findInScene<SCPSManager>(rt);
    _TruckSwitchmanager = findInScene<VKT_TruckSwitchManager>(rt);
}

// Either flag is enough. A missing controller or rules object counts as "not out", so it cannot
// turn a win into a loss.
bool VKT_justStopOpponent::playerOutOfRace() const {
    const VKT_GameManager* gm = VKT_GameManager::instance.get();
    const VKT_LevelManager* rules = levelManager.get();
    return (gm && gm->raceLost()) || (rules && rules->playerKnockedOut());
}

void VKT_justStopOpponent::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    berm::Runtime& rt = runtime();
    SCPSManager* standings = _positionmanager.get();
    if (!standings) {
        rt.log().error("VKT_justStopOpponent: no SCPSManager in the scene");
        return;
    }
    if (!berm::inRange(standings->Cars.records(), standings->playerindex)) {
        rt.log().error(fmt::format("VKT_justStopOpponent: playerindex {} is outside Cars of {}",
                                   standings->playerindex, standings->Cars.size()));
        return;
    }
    const Car& player = standings->Cars[static_cast<std::size_t>(standings->playerindex)];
    // With MaxLaps 2, a crossing at CurrentLap 1 takes this branch and returns; one at CurrentLap
    // 2 goes on to end the race.
    if (player.CurrentLap < standings->MaxLaps) {
        rt.log().info("  is runnning or not");
        StartCoroutine(notifi());
        if (rt.prefs().GetInt(PrefKeys::GameMode) == kLapElimination) {
            if (VKT_LevelManager* rules = levelManager.get())
                rules->activeelimination();
            else
                rt.log().error("VKT_justStopOpponent: no VKT_LevelManager to eliminate with");
        }
        return;
    }

    // The race ends once; a rider lingering in the trigger changes nothing.
    if (raceEnded_)
        return;
    raceEnded_ = true;
    // VKT_LevelManager reads this flag when a countdown runs out, so one already ticking removes
    // nobody after the finish.
    standings->Finished = true;
    setActive(playercontrols, false);
    mainparent = other.transform().root().gameObject().ref();
    lockBrake(other.gameObject());
    setActive(firework, true);
    // Also makes activeelimination return early, so no new countdown starts while the result is
    // pending.
    VKT_TimeManager::isTimerPaused = true;
    VKT_GameManager* gm = VKT_GameManager::instance.get();
    if (gm)
        setActive(gm->playercontrols, false);

    // The place is taken at the crossing, so overtaking during the result delay does not change
    // it. A place of 0 falls to the losing branch, just as 4 does.
    const int place = standings->playerposition;
    // A player already knocked out or out of time cannot win by finishing.
    if (place >= 1 && place <= 3 && !playerOutOfRace()) {
        if (gm)
            gm->isstagefinich = true;
        requestInterstitial(rt);
        Invoke("complete", kResultDelay);
    } else {
        requestInterstitial(rt);
        Invoke("failed", kResultDelay);
        requestInterstitial(rt);
    }
    if (VKT_TruckSwitchManager* bikes = _TruckSwitchmanager.get())
        bikes->activates = false;
}

// The panel opens after 0.03 s, its text changes at about 1.06 s and it closes at about 4.06 s.
// The board is fetched again after each wait because it may be gone by then.
berm::Sequence VKT_justStopOpponent::notifi() {
    co_await berm::WaitSeconds{0.03f};
    VKT_NotificatinManager* board = notification.get();
    if (board)
        setActive(board->notification, true);
    co_await berm::WaitSeconds{1.03f};
    board = notification.get();
    if (board)
        if (berm::Text* text = board->lapcompleted.get())
            text->text = " Last Lap Started";
    co_await berm::WaitSeconds{3};
    board = notification.get();
    if (board)
        setActive(board->notification, false);
}

void VKT_justStopOpponent::complete() {
    VKT_GameManager* gm = VKT_GameManager::instance.get();
    if (!gm) {
        runtime().log().error("VKT_justStopOpponent: no race controller to complete the level");
        return;
    }
    // Knocked out while the result was pending: the win no longer stands.
    if (playerOutOfRace())
        gm->levelFailed();
    else
        gm->levelComplete();
}

// Unlike complete, this needs no second look at playerOutOfRace: a loss stays a loss whatever
// happens during the delay.
void VKT_justStopOpponent::failed() {
    if (VKT_GameManager* gm = VKT_GameManager::instance.get())
        gm->levelFailed();
    else
        runtime().log().error("VKT_justStopOpponent: no race controller to fail the level");
}

void VKT_justStopOpponent::listOperations(berm::Operations& ops) {
    // OnTriggerEnter queues complete and failed by these names.
    ops.add("complete", &VKT_justStopOpponent::complete);
    ops.add("failed", &VKT_justStopOpponent::failed);
    ops.addSequence("notifi", &VKT_justStopOpponent::notifi);
}
