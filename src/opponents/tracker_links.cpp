/*
 * Gives the tracker's triggers one shared way to get from a collider to a bike, from a rider to
 * its controls or place, and from a class name to a live behaviour. The lookups report failure as
 * null and leave logging to the caller; callByClassName logs for itself.
 */
#include "opponents/tracker_links.hpp"

#include "bike/my_controls.hpp"
#include "opponents/my_position.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

namespace tracker {

namespace {

template <class T> T* riderComponent(berm::GameObject& rider) {
    if (T* own = rider.getComponentInParent<T>())
        return own;
    return rider.getComponentInChildren<T>(true);
}

// Keeps what follows the last "::", so "a::b::Gate" gives "Gate" and a plain name comes back
// whole. The result points into the characters of `name` and must not outlive them.
std::string_view unqualified(std::string_view name) {
    const std::size_t colons = name.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

} // namespace

berm::BikePhysics* bikeOf(berm::Collider& collider, berm::GameObject*& rider) {
    rider = &collider.gameObject();
    if (auto* bike = rider->getComponent<berm::BikePhysics>())
        return bike;
    // A collider on a part of the bike reports with the bike's body.
    berm::Rigidbody* body = collider.attachedRigidbody();
    // `rider` is overwritten even when no bike is found: null without a body, else the body's
    // object. Callers must test the returned bike, not `rider`.
    rider = body ? &body->gameObject() : nullptr;
    return rider ? rider->getComponent<berm::BikePhysics>() : nullptr;
}

myControls* controlsOf(berm::GameObject& rider) {
    return riderComponent<myControls>(rider);
}

myPosition* placeOf(berm::GameObject& rider) {
    return riderComponent<myPosition>(rider);
}

berm::Behaviour* findByClassName(berm::Runtime& runtime, std::string_view className) {
    for (const auto& object : runtime.objects()) {
        // Empty slots, inactive objects and objects about to be destroyed are passed over, so a
        // call by name can't land on one of them. The first match in object order wins.
        if (!object || !object->activeInHierarchy() || object->destroyPending())
            continue;
        for (const auto& b : object->behaviours())
            if (b && unqualified(berm::typeName(*b)) == className)
                return b.get();
    }
    return nullptr;
}

void callByClassName(berm::Behaviour& caller, std::string_view className,
                     std::string_view operation, std::string_view missing, const berm::OpArg& arg) {
    if (berm::Behaviour* target = findByClassName(caller.runtime(), className))
        target->call(operation, arg);
    else
        caller.runtime().log().error(missing);
}

} // namespace tracker
