#include "opponents/netro.hpp"

#include <algorithm>

#include "bike/keyboard_controls.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

// The bike of whatever entered: on the collider's object or on its body's object.
berm::BikePhysics* bikeOf(berm::Collider& other) {
    if (auto* bike = other.gameObject().getComponent<berm::BikePhysics>())
        return bike;
    if (berm::Rigidbody* body = other.attachedRigidbody())
        return body->gameObject().getComponent<berm::BikePhysics>();
    return nullptr;
}

// The bike under boost and its leg power before the boost.
struct Boost {
    berm::Ref<berm::BikePhysics> bike;
    float legsPower = 0;
    int inside = 0; // strips the boosted bike is inside right now
};
Boost boost_;

} // namespace

berm::BikePhysics* Netro::boostedBike() {
    return boost_.bike.get();
}

void Netro::Awake() {
    instance = ref<Netro>();
}

void Netro::listOperations(berm::Operations& ops) {
    ops.add("restoreBoost", &Netro::restoreBoost);
}

void Netro::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    berm::BikePhysics* bike = bikeOf(other);
    if (!bike) {
        runtime().log().error("Netro: the object tagged Player has no BikePhysics");
        return;
    }
    defaultlegpower = bike->LegsPower;
    if (boost_.bike.get() == bike)
        ++boost_.inside;
    if (endnitro || bike->AI)
        return;
    berm::RiderInputHub* hub = _control_hub.get();
    if (!hub) {
        runtime().log().error("Netro: _control_hub is not set");
        return;
    }
    if (auto* keys = hub->gameObject().getComponent<keyboardControls>())
        keys->setEnabled(false);
    hub->Vertical = 1;
    // Riding from one strip into another boosts from the power before the first.
    if (boost_.bike.get() != bike)
        boost_ = Boost{bike->ref<berm::BikePhysics>(), bike->LegsPower, 1};
    bike->LegsPower = boost_.legsPower * kBoostFactor;
    bike->airRes = kBoostAirRes;
}

void Netro::OnTriggerExit(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    endnitro = true;
    berm::BikePhysics* bike = bikeOf(other);
    Player = bike ? bike->gameObject().ref() : other.gameObject().ref();
    if (bike && boost_.bike.get() == bike) {
        boost_.inside = std::max(0, boost_.inside - 1);
        Invoke("restoreBoost", kRestoreDelay);
    }
}

void Netro::restoreBoost() {
    if (boost_.inside > 0)
        return;
    berm::GameObject* player = Player.get();
    berm::BikePhysics* bike = player ? player->getComponent<berm::BikePhysics>() : nullptr;
    if (!bike) {
        runtime().log().error("Netro: Player has no BikePhysics to restore");
        return;
    }
    // Already restored by another strip (or never boosted): nothing to undo.
    if (boost_.bike.get() != bike)
        return;
    if (auto* hub = _control_hub.get()) {
        if (auto* keys = hub->gameObject().getComponent<keyboardControls>())
            keys->setEnabled(true);
    } else {
        runtime().log().error("Netro: _control_hub is not set");
    }
    // The power before the boost: `defaultlegpower` may have been re-read
    // while boosted, on a later entry.
    bike->LegsPower = boost_.legsPower;
    bike->airRes = kNormalAirRes;
    boost_ = Boost{};
}
