/*
 * Logs the name of an object tagged Player when it enters the trigger.
 */
#include "screens/levelup.hpp"

#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"

void levelup::OnTriggerEnter(berm::Collider& other) {
    if (other.gameObject().compareTag("Player"))
        runtime().log().info("Collided" + other.gameObject().name());
}
