/*
 * Adjusts the pedalling power of a bike entering the trigger by the player's place at that moment.
 * The player's bike is looked up once at the start, while its place is read afresh on each entry.
 * Changes add up over repeated passes.
 */
#include "opponents/speedhandler.hpp"

#include <algorithm>

#include "opponents/find_position.hpp"
#include "opponents/my_position.hpp"
#include "opponents/tracker_links.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/truck_switch_manager.hpp"

void speedhandler::Start() {
    berm::Runtime& rt = runtime();
    if (auto* f = rt.findObjectOfType<findPosition>())
        _findpositrion = f->ref<findPosition>();
    if (auto* t = rt.findObjectOfType<TruckSwitchManager>())
        truckSwitchManager = t->ref<TruckSwitchManager>();
    // The current bike is copied once, so a later switch to another bike isn't followed here.
    if (TruckSwitchManager* bikes = truckSwitchManager.get())
        Player = bikes->currentCycle;
    if (!Player)
        rt.log().error("speedhandler: no TruckSwitchManager with a current bike for the player");
}

void speedhandler::OnTriggerEnter(berm::Collider& other) {
    berm::GameObject* rider = nullptr;
    berm::BikePhysics* bike = tracker::bikeOf(other, rider);
    if (!bike)
        return;
    berm::GameObject* player = Player.get();
    myPosition* place = player ? tracker::placeOf(*player) : nullptr;
    if (!place) {
        runtime().log().error("speedhandler: the player's bike has no myPosition");
        return;
    }
    const int p = place->cPosition;
    // Place 0 adds a step, places 1 and 2 change nothing, and 3 or more takes a step off. The
    // floor turns a power of 60 into 0, not -40.
    if (p <= 0)
        bike->AILegsPower += kPowerStep;
    else if (p >= 3)
        // Less power, but never a rider pedalling backwards.
        bike->AILegsPower = std::max(0.0f, bike->AILegsPower - kPowerStep);
}
