/*
 * Ends the level when the tagged rider arrives, by one of two routes. Entering the trigger
 * switches cameras, shows the fireworks, remembers the rider's body and schedules the stop and the
 * completion; a collision goes straight to the completion. Both routes meet in gameComplete, which
 * needs the GameManager that Start looks up. A reference that is not set is logged and the
 * remaining steps still run.
 */
#include "screens/destination_manager.hpp"

#include <fmt/format.h>

#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"
#include "screens/game_manager.hpp"

namespace {

void setActive(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool on,
               const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        owner.runtime().log().error(fmt::format("DestinationManager: {} is not set", field));
}

} // namespace

void DestinationManager::Awake() {
    // Hidden before play begins, so that arriving is what brings them into view.
    setActive(*this, fireWorks, false, "fireWorks");
    setActive(*this, DestinationCamra, false, "DestinationCamra");
}

void DestinationManager::Start() {
    // A manager found here replaces one set in the editor; if none is found, the editor's
    // reference stays.
    if (GameManager* manager = runtime().findObjectOfType<GameManager>())
        mGameManager = manager->ref<GameManager>();
    else
        runtime().log().error("DestinationManager: no GameManager in the scene");
}

void DestinationManager::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag(Tag))
        return;
    berm::GameObject& rider = other.gameObject();
    runtime().log().info("inside the triggerEnter" + rider.name());
    setActive(*this, DestinationCamra, true, "DestinationCamra");
    setActive(*this, carCamra, false, "carCamra");
    showFireWorks();
    // Kept in a field because stopTheTruck runs later and takes no arguments. A rider without a
    // body is only logged: the level still completes.
    if (berm::Rigidbody* body = other.attachedRigidbody())
        playerRigidbody = body->ref<berm::Rigidbody>();
    else
        runtime().log().error(
            fmt::format("DestinationManager: {} has no rigid body to stop", rider.name()));
    // Both delays count from this moment, so the completion comes 6 seconds after the stop. The
    // names are the ones registered in listOperations and must stay the same there.
    Invoke("stopTheTruck", kStopDelay);
    Invoke("gameComplete", kCompleteDelay);
}

void DestinationManager::OnCollisionEnter(berm::Collision& collision) {
    berm::GameObject& other = collision.gameObject();
    if (!other.compareTag(Tag))
        return;
    runtime().log().info("inside the CollsionEnter" + other.name());
    gameComplete();
}

void DestinationManager::gameComplete() {
    if (GameManager* manager = mGameManager.get())
        manager->levelComplete();
    else
        runtime().log().error("DestinationManager: no GameManager to complete the level");
}

void DestinationManager::showFireWorks() {
    setActive(*this, fireWorks, true, "fireWorks");
}

void DestinationManager::stopTheTruck() {
    if (berm::Rigidbody* body = playerRigidbody.get())
        body->setIsKinematic(true);
    else
        runtime().log().error("DestinationManager: playerRigidbody is not set; nothing to stop");
}

void DestinationManager::listOperations(berm::Operations& ops) {
    ops.add("gameComplete", &DestinationManager::gameComplete);
    ops.add("showFireWorks", &DestinationManager::showFireWorks);
    ops.add("stopTheTruck", &DestinationManager::stopTheTruck);
}
