/*
 * Passes a hit from a computer-ridden bike on to that bike's pedalControls, whose rightstunt
 * starts the hop. BikePhysics must sit on the colliding object itself, while pedalControls may sit
 * on a child.
 */
#include "bike/bunny_right_stunt.hpp"

#include "bike/pedal_controls.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/collision.hpp"
#include "platform/runtime/runtime.hpp"

void BunnyRightStunt::OnCollisionEnter(berm::Collision& collision) {
    berm::GameObject& other = collision.gameObject();
    const berm::BikePhysics* bike = other.getComponent<berm::BikePhysics>();
    if (!bike || !bike->AI)
        return;
    if (pedalControls* pedals = other.getComponentInChildren<pedalControls>())
        pedals->rightstunt();
    else
        runtime().log().error("BunnyRightStunt: the computer rider's bike has no pedalControls");
}
