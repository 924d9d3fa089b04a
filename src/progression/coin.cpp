/*
 * Spins the coin and, when the player touches it, activates the next coin, has the manager count
 * this one and hides it.
 */
#include "progression/coin.hpp"

#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/coint_manager.hpp"
#include "progression/menu_objects.hpp"

void coin::Update() {
    // Scaled by frame time, so the spin rate does not depend on the frame rate.
    transform().rotate(rotationDirection * speed * runtime().time().deltaTime(), berm::Space::Self);
}

void coin::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player") || !gameObject().activeSelf())
        return; // taken already this step
    if (berm::GameObject* next = nextCoin.get())
        next->setActive(true);
    if (cointManager* counter = mCoinManager.get())
        counter->updateCoins();
    else
        progression::fault(*this, "mCoinManager is not set: the coin is not counted");
    // Makes the activeSelf check above reject further touches.
    gameObject().setActive(false);
}
