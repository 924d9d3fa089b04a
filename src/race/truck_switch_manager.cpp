/*
 * Binds this scene's bike and rider fields to the shared bike_switch routines. Awake publishes the
 * instance and hands over the selection held in the statics; Start enables the camera rig and
 * starts ttp, which raises activates four seconds later. CallReset refreshes the resets text only
 * when bike_switch::reset returns true.
 */
#include "race/truck_switch_manager.hpp"

#include "platform/runtime/runtime.hpp"
#include "screens/game_manager.hpp"

namespace {

constexpr float kTrackingDelay = 4.0f;

// The initialisers are positional, so their order has to follow bike_switch::Wiring.
bike_switch::Wiring wiringOf(TruckSwitchManager& m) {
    return {m.myPlayers, m.body,         m.cameraChangerScript, m.cHub,
            m.keyboard,  m.currentCycle, m.currentHuman};
}

// The older family's level controller shows the resets left.
void updateOlderLiveCount(berm::Behaviour& owner) {
    if (GameManager* manager = GameManager::instance.get())
        manager->UpdateliveCount();
    else
        owner.runtime().log().error("TruckSwitchManager: no GameManager to show the resets left");
}

} // namespace

void TruckSwitchManager::Awake() {
    instance = ref<TruckSwitchManager>();
    // This has to come before bike_switch::awake, which is given the statics. They outlive the
    // object, so a test choice stays selected until something else writes them.
    if (testing) {
        SELECTED_TRUCK = whichCycle;
        SELECTED_HUMAN = whichHuman;
    }
    bike_switch::awake(*this, wiringOf(*this), SELECTED_TRUCK, SELECTED_HUMAN);
}

void TruckSwitchManager::Start() {
    bike_switch::enableCameraRig(*this, cameraChangerScript, true);
    StartCoroutine(ttp());
}

void TruckSwitchManager::listOperations(berm::Operations& ops) {
    ops.add("activateCycle", &TruckSwitchManager::activateCycle);
    ops.add("CallReset", &TruckSwitchManager::CallReset);
    ops.addSequence("ttp", &TruckSwitchManager::ttp);
}

void TruckSwitchManager::setPlayerSetUp(int cycle, int human) {
    bike_switch::setUp(*this, wiringOf(*this), cycle, human);
}

void TruckSwitchManager::activateCycle() {
    bike_switch::activate(*this, currentCycle, currentHuman);
}

void TruckSwitchManager::CallReset() {
    if (bike_switch::reset(*this, AllPlayers, SELECTED_TRUCK))
        updateOlderLiveCount(*this);
}

berm::Sequence TruckSwitchManager::ttp() {
    co_await berm::WaitSeconds{kTrackingDelay};
    activates = true;
}
