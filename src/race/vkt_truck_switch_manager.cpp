/*
 * Chooses one bike and rider by index and connects them to the input, pedal and camera components.
 * Awake publishes instance and runs bike_switch::awake, which ends in setUp; Start turns the
 * camera rig on and begins the delay before activates is set. The chosen objects are kept in
 * currentCycle and currentHuman, and activateCycle switches them on later, when
 * VKT_PlayerPositionManager has placed the bike. The bike_switch functions work on a Wiring of
 * references, so what they assign lands in the manager's own fields.
 */
#include "race/vkt_truck_switch_manager.hpp"

#include <fmt/format.h>

#include "platform/kits/bike_camera_rig.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/bmx_reset.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"

namespace {

constexpr float kTrackingDelay = 4.0f;

// The values are matched to the members of Wiring by position, so this order must follow its
// declaration. They bind as references, so a Wiring must not outlive its manager.
bike_switch::Wiring wiringOf(VKT_TruckSwitchManager& m) {
    return {m.myPlayers, m.body,         m.cameraChangerScript, m.cHub,
            m.keyboard,  m.currentCycle, m.currentHuman};
}

} // namespace

namespace bike_switch {

void enableCameraRig(berm::Behaviour& owner, const berm::Ref<berm::BikeCameraRig>& rig, bool on) {
    if (auto* r = rig.get())
        r->setEnabled(on);
    else
        owner.runtime().log().error(fmt::format("{} on '{}': cameraChangerScript is not set",
                                                berm::typeName(owner), owner.gameObject().name()));
}

void awake(berm::Behaviour& owner, const Wiring& w, int cycle, int human) {
    owner.runtime().app().sleepTimeout = berm::kSleepNeverSleep;
    // The free-ride race type drives without the chase camera until the first frame.
    enableCameraRig(owner, w.cameraRig, owner.runtime().prefs().GetInt(PrefKeys::GameMode) != 0);
    setUp(owner, w, cycle, human);
}

// Works in two stages. Until the indices, model and rider have all been checked nothing is
// changed, so a bad choice keeps the earlier wiring. After that each missing part is logged and
// the remaining ones are still connected.
void setUp(berm::Behaviour& owner, const Wiring& w, int cycle, int human) {
    auto& log = owner.runtime().log();
    if (!bike_spawn::checkIndex(owner, "myPlayers", cycle, w.myPlayers.size()))
        return;
    // The cycle index has to be checked first, because the rider index is tested against this
    // bike's own list. Cycle 2 with human 1 means myPlayers[2].human[1].
    Player& r = w.myPlayers[static_cast<std::size_t>(cycle)];
    if (!bike_spawn::checkIndex(owner, "human", human, r.human.size()) ||
        !bike_spawn::checkIndex(owner, "body", cycle, w.body.size()))
        return;
    berm::GameObject* model = r.model.get();
    berm::GameObject* rider = r.human[static_cast<std::size_t>(human)].get();
    if (!model || !rider) {
        log.error(fmt::format("{} on '{}': bike {} has no {}", berm::typeName(owner),
                              owner.gameObject().name(), cycle,
                              !model ? "model" : fmt::format("rider {}", human)));
        return;
    }
    w.currentCycle = model->ref();
    w.currentHuman = rider->ref();

    if (auto* hub = w.hub.get()) {
        auto* bike = model->getComponent<berm::BikePhysics>();
        // Without a BikePhysics the hub gets an empty reference, so it does not go on steering the
        // bike chosen before.
        hub->currentBicycle =
            bike ? bike->ref<berm::BikePhysics>() : berm::Ref<berm::BikePhysics>();
        if (!bike)
            log.error(fmt::format("bike {} ('{}') has no BikePhysics", cycle, model->name()));
    } else {
        log.error(fmt::format("{} on '{}': cHub is not set", berm::typeName(owner),
                              owner.gameObject().name()));
    }

    if (auto* pedals = r.pedel.get()) {
        pedals->playerName = rider->name();
        pedals->veloMan = rider->transform().ref();
    } else {
        log.error(fmt::format("bike {} ('{}') has no pedel", cycle, model->name()));
    }

    // A missing rig is passed over without a message; on the Awake path enableCameraRig has
    // already logged it.
    if (auto* rig = w.cameraRig.get()) {
        berm::GameObject* cam = r.cameraa.get();
        auto* camera = cam ? cam->getComponent<berm::Camera>() : nullptr;
        rig->steeringCamera = camera ? camera->ref<berm::Camera>() : berm::Ref<berm::Camera>();
        if (!camera)
            log.error(fmt::format("bike {} ('{}') has no camera on cameraa", cycle, model->name()));
        // The body array runs parallel to myPlayers: body[2] is the camera target for bike 2, so
        // both must keep the same order.
        rig->cameraTarget = w.body[static_cast<std::size_t>(cycle)];
    }

    // Comes after currentCycle and the hub have been updated, so the call runs with the new bike
    // already in place.
    if (auto* keys = w.keyboard.get())
        keys->setRigidBody();
    else
        log.error(fmt::format("{} on '{}': keyboard is not set", berm::typeName(owner),
                              owner.gameObject().name()));
}

void activate(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& cycle,
              const berm::Ref<berm::GameObject>& human) {
    berm::GameObject* bike = cycle.get();
    berm::GameObject* rider = human.get();
    // Both are required before either is switched on, so a bike never appears without its rider.
    if (!bike || !rider) {
        owner.runtime().log().error(fmt::format("{} on '{}': no bike or rider was chosen",
                                                berm::typeName(owner), owner.gameObject().name()));
        return;
    }
    bike->setActive(true);
    rider->setActive(true);
}

bool reset(berm::Behaviour& owner, const std::vector<berm::Ref<berm::GameObject>>& allPlayers,
           int index) {
    if (!bike_spawn::checkIndex(owner, "AllPlayers", index, allPlayers.size()))
        return false;
    berm::GameObject* bike = allPlayers[static_cast<std::size_t>(index)].get();
    // The component is looked up only on a bike that is set; an unset entry and a bike without
    // BMX_Reset end in the same error.
    BMX_Reset* reset = bike ? bike->getComponent<BMX_Reset>() : nullptr;
    if (!reset) {
        owner.runtime().log().error(fmt::format("{} on '{}': AllPlayers {} has no BMX_Reset",
                                                berm::typeName(owner), owner.gameObject().name(),
                                                index));
        return false;
    }
    reset->ResetPlayer();
    return true;
}

} // namespace bike_switch

void VKT_TruckSwitchManager::Awake() {
    instance = ref<VKT_TruckSwitchManager>();
    // The testing values overwrite the static selection before it is used, and they stay there for
    // later scenes.
    if (testing) {
        SELECTED_TRUCK = whichCar;
        SELECTED_HUMAN = whichHuman;
    }
    bike_switch::awake(*this, wiringOf(*this), SELECTED_TRUCK, SELECTED_HUMAN);
}

void VKT_TruckSwitchManager::Start() {
    // Undoes the switch-off that bike_switch::awake applies in game mode 0; in other modes the rig
    // is already on.
    bike_switch::enableCameraRig(*this, cameraChangerScript, true);
    StartCoroutine(ttp());
}

void VKT_TruckSwitchManager::listOperations(berm::Operations& ops) {
    ops.add("activateCycle", &VKT_TruckSwitchManager::activateCycle);
    ops.add("CallReset", &VKT_TruckSwitchManager::CallReset);
    ops.addSequence("ttp", &VKT_TruckSwitchManager::ttp);
}

// Only rewires. The new bike and rider still need activateCycle, and the previous pair is not
// switched off.
void VKT_TruckSwitchManager::setPlayerSetUp(int cycle, int human) {
    bike_switch::setUp(*this, wiringOf(*this), cycle, human);
}

void VKT_TruckSwitchManager::activateCycle() {
    bike_switch::activate(*this, currentCycle, currentHuman);
}

void VKT_TruckSwitchManager::CallReset() {
    // AllPlayers is a different array from myPlayers but takes the same index, so both must list
    // the bikes in the same order. A failed reset leaves the shown count alone.
    if (!bike_switch::reset(*this, AllPlayers, SELECTED_TRUCK))
        return;
    if (auto* manager = VKT_GameManager::instance.get())
        manager->UpdateliveCount();
    else
        runtime().log().error("VKT_TruckSwitchManager: no VKT_GameManager to show the resets left");
}

// The 4 second wait is longer than the 0.2 second placement delay in VKT_PlayerPositionManager, so
// when both start with the scene the bike is on its start point before activates is set.
berm::Sequence VKT_TruckSwitchManager::ttp() {
    co_await berm::WaitSeconds{kTrackingDelay};
    activates = true;
}
