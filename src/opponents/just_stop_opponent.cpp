/*
 * Handles bikes arriving at the trigger, with separate paths for races and stunt levels. In a race
 * a bike is acted on only at a finish and while checkPoint::ok is false: a computer rider sets the
 * shared `ok`, while the player's arrival brakes the bike and clears mover::isrunning. In a stunt
 * level only the player counts, and the first arrival schedules `complete`. checkPoint reads `ok`
 * when the player's place is unknown, so the two classes depend on each other's static flags.
 */
#include "opponents/just_stop_opponent.hpp"

#include "ads/ad_manager.hpp"
#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "opponents/check_point.hpp"
#include "opponents/mover.hpp"
#include "opponents/tracker_links.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

void justStopOpponent::Start() {
    // The flag is static: it is cleared for each new race, not by a finish
    // brought out after a computer rider has come in at this one.
    if (!okSetBy_)
        ok = false;
    if (auto* t = runtime().findObjectOfType<VKT_TruckSwitchManager>())
        _TruckSwitchmanager = t->ref<VKT_TruckSwitchManager>();
}

void justStopOpponent::listOperations(berm::Operations& ops) {
    ops.add("complete", &justStopOpponent::complete);
    ops.add("failed", &justStopOpponent::failed);
}

void justStopOpponent::OnTriggerEnter(berm::Collider& other) {
    berm::Runtime& rt = runtime();
    if (rt.prefs().GetInt(PrefKeys::StuntMode) == 1) {
        stuntEntered(other);
        return;
    }
    berm::GameObject* rider = nullptr;
    berm::BikePhysics* bike = tracker::bikeOf(other, rider);
    if (!checkPoint::ok && bike && finish) {
        if (bike->AI) {
            ok = true;
            // Set together with `ok`, because Start clears the flag whenever this reference is
            // empty.
            okSetBy_ = gameObject().ref();
            if (myControls* controls = tracker::controlsOf(*rider))
                controls->brakeee = true;
            else
                rt.log().error("justStopOpponent: the computer rider '" + rider->name() +
                               "' has no myControls");
        } else {
            if (keyboardControls* controls = playerControls.get())
                controls->brakee();
            else
                rt.log().error("justStopOpponent: playerControls is not set");
            // The flag is static, so this one write stops the steering of all movers, not of a
            // single rider.
            mover::isrunning = false;
            rt.log().info(std::string("isRunnig") + (mover::isrunning ? "True" : "False"));
        }
    }
    if (VKT_TruckSwitchManager* bikes = _TruckSwitchmanager.get())
        bikes->activates = false;
    else
        rt.log().error("justStopOpponent: no VKT_TruckSwitchManager to stop the race tracking");
}

void justStopOpponent::stuntEntered(berm::Collider& other) {
    berm::Runtime& rt = runtime();
    berm::GameObject* rider = nullptr;
    berm::BikePhysics* bike = tracker::bikeOf(other, rider);
    // These tests come before the latch, so a computer rider or a trigger that is not a finish
    // cannot use up the single completion.
    if (!bike || bike->AI || !finish)
        return;
    // The level completes once, however often the bike comes back in.
    if (stuntFinished_)
        return;
    stuntFinished_ = true;
    if (keyboardControls* controls = playerControls.get())
        controls->brakee();
    else
        rt.log().error("justStopOpponent: playerControls is not set");
    if (berm::GameObject* fireworks = FireWork.get())
        fireworks->setActive(true);
    else
        rt.log().error("justStopOpponent: FireWork is not set");
    // Requested on arrival rather than in `complete`, which gives the request the length of the
    // delay to proceed.
    if (auto* ads = Morvane::AdManager::Instance(rt))
        ads->RequestInterstitial();
    else
        rt.log().error("justStopOpponent: no AdManager to request an interstitial from");
    // Reached even when the controls, fireworks or ads are missing, since those cases only log;
    // the level still completes.
    Invoke("complete", kStuntCompleteDelay);
}

void justStopOpponent::complete() {
    // Looked up when the call runs, not at arrival, so the controller current after the delay is
    // the one used.
    if (VKT_GameManager* gm = VKT_GameManager::instance.get())
        gm->levelComplete();
    else
        runtime().log().error("justStopOpponent: no VKT_GameManager to complete the level");
}

void justStopOpponent::failed() {
    if (VKT_GameManager* gm = VKT_GameManager::instance.get())
        gm->levelFailed();
    else
        runtime().log().error("justStopOpponent: no VKT_GameManager to fail the level");
}
