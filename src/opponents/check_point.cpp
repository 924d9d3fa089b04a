/*
 * Turns a bike entering the trigger into race progress or a race result. OnTriggerEnter finds the
 * bike, plays only a sound in stunt mode, and otherwise splits on the bike's `AI` flag. At an
 * ordinary checkpoint both paths feed the shared counter through advanceCounter; at a finish both
 * stop the tracking and store a place. The player's finish also picks win or loss and schedules
 * the ending under a name that listOperations registers. Start resolves the references these steps
 * rely on, so it has to run first.
 */
#include "opponents/check_point.hpp"

#include <string_view>

#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "opponents/my_position.hpp"
#include "opponents/tracker_links.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/setting_controller.hpp"

namespace {

void show(const berm::Ref<berm::GameObject>& object) {
    if (berm::GameObject* o = object.get())
        o->setActive(true);
}

// The finishing-place key of a computer rider by its tag, or empty.
std::string_view placeKeyOf(const berm::GameObject& rider) {
    if (rider.compareTag("Opponent1"))
        return PrefKeys::Second;
    if (rider.compareTag("Opponent2"))
        return PrefKeys::Third;
    if (rider.compareTag("Opponent3"))
        return PrefKeys::Fourth;
    return {};
}

} // namespace

void checkPoint::Start() {
    berm::Runtime& rt = runtime();
    if (auto* s = rt.findObjectOfType<SettingController>())
        _settingController = s->ref<SettingController>();
    if (!find_Position)
        if (auto* f = rt.findObjectOfType<VKT_findPosition>())
            find_Position = f->ref<VKT_findPosition>();
    // Taken after the lookup, so a scene that has no counter is told apart from a counter that
    // disappears later: the first is walked quietly, the second logs an error.
    noCounter_ = !find_Position;
    mg = VKT_TruckSwitchManager::instance;
    olderBikes_ = TruckSwitchManager::instance;
    // The flag is static: it is cleared for each new race, not by a
    // checkpoint brought out after the player has finished this one.
    if (okSetBy_)
        return;
    ok = false;
    // The return above also keeps the music from being switched while a finished race is still on.
    if (SettingController* s = sound())
        s->SwitchMusic();
    else
        rt.log().error("checkPoint: no SettingController to play the race music");
}

void checkPoint::listOperations(berm::Operations& ops) {
    ops.add("complete", &checkPoint::complete);
    ops.add("failed", &checkPoint::failed);
}

SettingController* checkPoint::sound() const {
    if (SettingController* s = SettingController::live(runtime()))
        return s;
    return _settingController.get();
}

void checkPoint::OnTriggerEnter(berm::Collider& other) {
    berm::GameObject* rider = nullptr;
    berm::BikePhysics* bike = tracker::bikeOf(other, rider);
    if (!bike)
        return;
    if (runtime().prefs().GetInt(PrefKeys::StuntMode) == 1) {
        if (SettingController* s = SettingController::live(runtime()))
            s->PickPoint_Sound();
        return;
    }
    if (bike->AI)
        computerRiderEntered(*rider);
    else
        playerEntered(*rider);
}

void checkPoint::advanceCounter() {
    VKT_findPosition* counter = find_Position.get();
    if (!counter) {
        if (!noCounter_)
            runtime().log().error("checkPoint: no VKT_findPosition to count into");
        return;
    }
    // The index stops at the list's size, one past the last checkpoint, and a second rider through
    // this checkpoint is not counted. With 5 checkpoints and an index of 4, the first entry makes
    // it 5 and later ones leave it there.
    if (counter->checkPointIndex < static_cast<int>(counter->allCheckPoint.size()) &&
        !increamented) {
        ++counter->checkPointIndex;
        increamented = true;
    }
}

void checkPoint::stopTracking() {
    if (VKT_TruckSwitchManager* bikes = mg.get())
        bikes->activates = false;
    else if (TruckSwitchManager* older = olderBikes_.get())
        older->activates = false;
    else
        runtime().log().error("checkPoint: no VKT_TruckSwitchManager to stop the race tracking");
}

void checkPoint::computerRiderEntered(berm::GameObject& rider) {
    berm::Runtime& rt = runtime();
    if (!finish) {
        advanceCounter();
        return;
    }
    if (myControls* controls = tracker::controlsOf(rider))
        controls->brakee();
    else
        rt.log().error("checkPoint: the computer rider '" + rider.name() + "' has no myControls");
    stopTracking();
    // Kept per checkpoint; playerEntered falls back on it only when the player's own place cannot
    // be read.
    isfailed = true;
    const std::string_view key = placeKeyOf(rider);
    // A rider with none of the three tags has still stopped the tracking; only its place goes
    // unstored.
    if (key.empty())
        return;
    const myPosition* place = tracker::placeOf(rider);
    if (!place) {
        rt.log().error("checkPoint: the computer rider '" + rider.name() + "' has no myPosition");
        return;
    }
    // Places count from 0 but are stored from 1 here, so place 2 is stored as 3.
    rt.prefs().SetInt(key, place->cPosition + 1);
}

void checkPoint::playerEntered(berm::GameObject& player) {
    berm::Runtime& rt = runtime();
    if (!finish) {
        if (SettingController* s = sound())
            s->PickPoint_Sound();
        VKT_findPosition* counter = find_Position.get();
        // Tested before advanceCounter moves the index. With 5 checkpoints and an index of 4 the
        // marker is shown and the index then becomes 5; testing afterwards would leave that last
        // marker hidden.
        if (counter ? counter->checkPointIndex < static_cast<int>(counter->allCheckPoint.size())
                    : noCounter_)
            show(nextWayPoint);
        advanceCounter();
        // Only the player removes a checkpoint. A computer rider leaves it standing, so the player
        // can still pass it and open the next one.
        gameObject().destroy();
        return;
    }
    if (playerFinished_)
        return;
    // Set before anything else happens, because a repeated entry must not schedule a second
    // ending.
    playerFinished_ = true;
    show(nextWayPoint);
    keyboardControls* controls = playerControls.get();
    if (controls)
        controls->brakee();
    else
        rt.log().error("checkPoint: playerControls is not set");
    stopTracking();

    const myPosition* place = tracker::placeOf(player);
    bool lost = false;
    if (place) {
        const int p = place->cPosition;
        first = p == 0;
        // Unlike the computer riders' values this one stays zero-based and is capped: places 0, 1,
        // 2 and 3 are stored as 0, 1, 2 and 2.
        rt.prefs().SetInt(PrefKeys::First, p <= 0 ? 0 : p == 1 ? 1 : 2);
        // Places 1 to 3 win, as in the newer race rules, whoever came in first;
        // only a finish outside the top three loses.
        lost = p > kLastWinningPlace;
    } else {
        rt.log().error("checkPoint: the player's bike has no myPosition; \"1st\" is not written");
        // Without the player's place only a computer rider in first tells a loss.
        lost = justStopOpponent::ok || isfailed;
    }
    // From here on justStopOpponent no longer marks or brakes riders at its race finish, so a
    // computer rider arriving later does not count as having beaten the player.
    ok = true;
    okSetBy_ = gameObject().ref();

    SettingController* s = sound();
    if (s) {
        s->MusicOff();
        if (lost)
            s->FailMusicPlay();
        else
            s->WinMusicPlay();
    } else {
        rt.log().error("checkPoint: no SettingController for the finish music");
    }
    // The outcome is fixed now; a place that changes during the delay does not alter which ending
    // runs.
    Invoke(lost ? "failed" : "complete", kResultDelay);
}

void checkPoint::complete() {
    tracker::callByClassName(*this, "GameManager", "levelComplete",
                             "checkPoint: no GameManager to complete the level");
}

void checkPoint::failed() {
    tracker::callByClassName(*this, "GameManager", "levelFailed",
                             "checkPoint: no GameManager to fail the level");
}
