/*
 * Hands a computer rider's controls a steering time and a direction when its bike enters the
 * trigger. Bikes not ridden by the computer are ignored.
 */
#include "opponents/turner.hpp"

#include "bike/my_controls.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

void turner::OnTriggerEnter(berm::Collider& other) {
    berm::GameObject* object = &other.gameObject();
    auto* bike = object->getComponent<berm::BikePhysics>();
    if (!bike) {
        // A collider on a child of the bike reports with the bike's body.
        berm::Rigidbody* body = other.attachedRigidbody();
        // `object` moves along with the search, so the controls are later looked up on the object
        // that holds the bike.
        object = body ? &body->gameObject() : nullptr;
        bike = object ? object->getComponent<berm::BikePhysics>() : nullptr;
    }
    if (!bike || !bike->AI)
        return;
    auto* controls = object->getComponent<myControls>();
    if (!controls) {
        runtime().log().error("turner: the computer rider '" + object->name() +
                              "' has no myControls");
        return;
    }
    // The duration is set before the steering call, so that call already finds the new value.
    controls->turntime = turnDuration;
    if (turnType == turn::right)
        controls->goRight();
    else
        controls->goLeft();
}
