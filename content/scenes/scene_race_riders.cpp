// The race scene's riders: the player's five bikes with their rider variants,
// the bike switch and the computer riders on the track's rider lines.
#include <algorithm>

#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "bike/pedal_controls.hpp"
#include "content/riders/bikes.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_race.hpp"
#include "opponents/all_opponents.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/bike_camera_rig.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/ui.hpp"
#include "race/bmx_reset.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace content::race {

namespace {

using Pose = BuiltStart::Slot;

Pose slotPose(const Scene& s, int slot) {
    const BuiltStart* start = s.track.start(s.choice.entry.start);
    return start ? start->slot(slot) : Pose{};
}

} // namespace

void buildPlayerBikes(berm::Runtime& rt, Scene& s) {
    // The bike switch hands the chase rig the chosen bike's own camera, which
    // carries the main-camera tag; this one only holds the listener and
    // starts the rig.
    berm::GameObject& camera = rt.createObject("Main Camera");
    auto& mainCamera = camera.addComponent<berm::Camera>();
    camera.addComponent<berm::AudioListener>();
    auto& rig = rt.createObject("CameraRig").addComponent<berm::BikeCameraRig>();
    rig.steeringCamera = mainCamera.ref<berm::Camera>();

    berm::GameObject& scenario = rt.createObject("gameScenario");
    s.hub = &scenario.addComponent<berm::RiderInputHub>();
    s.keys = &scenario.addComponent<keyboardControls>();

    s.resetButton = &kit::panel(rt, "ResetButton", s.canvas, true);
    berm::GameObject& holder = rt.createObject("PlayerHolder");
    s.playerHolder = &holder;
    auto& bikeSwitch =
        rt.createObject("VKT_TruckSwitchManager").addComponent<VKT_TruckSwitchManager>();
    s.bikes = &bikeSwitch;

    const Pose pole = slotPose(s, 0);
    const auto& list = bikeList();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const PlayableBike parts = buildPlayableBike(rt, static_cast<int>(k), pole.position,
                                                     pole.heading, holder.transform());
        berm::GameObject& bike = *parts.bike;
        const auto p = parts.record<VKT_TruckSwitchManager::player>();
        berm::Transform& body = *parts.body;
        auto& reset = bike.addComponent<BMX_Reset>();
        reset.PlayerHolder = holder.ref();
        reset.ResetButton = s.resetButton->ref();
        // The reset key does what the reset button does while it is shown:
        // back to the last safe point, spending a reset.
        if (auto* physics = bike.getComponent<berm::BikePhysics>())
            physics->restartLink = [button = s.resetButton->ref()] {
                berm::GameObject* b = button.get();
                auto* press =
                    b && b->activeInHierarchy() ? b->getComponent<berm::Button>() : nullptr;
                return press && press->click();
            };
        bike.setActive(false);
        bikeSwitch.myPlayers.push_back(p);
        bikeSwitch.body.push_back(body.ref());
        bikeSwitch.AllPlayers.push_back(bike.ref());
    }
    bikeSwitch.cameraChangerScript = rig.ref<berm::BikeCameraRig>();
    bikeSwitch.cHub = s.hub->ref<berm::RiderInputHub>();
    bikeSwitch.keyboard = s.keys->ref<keyboardControls>();

    const int chosen = VKT_TruckSwitchManager::SELECTED_TRUCK;
    const std::size_t index = chosen >= 0 && chosen < static_cast<int>(list.size())
                                  ? static_cast<std::size_t>(chosen)
                                  : 0;
    s.chosenBike = bikeSwitch.myPlayers[index].model.get();
    s.chosenPedals = bikeSwitch.myPlayers[index].pedel.get();
}

void buildOpponents(berm::Runtime& rt, Scene& s) {
    auto& all = rt.createObject("allOpponents").addComponent<allOpponents>();
    const auto& riders = opponents();
    const int count = std::clamp(s.choice.entry.opponents, 0, static_cast<int>(riders.size()));
    // Championship stages pick one of the three, so all three are built there.
    const int built = s.choice.kind == Kind::Championship ? static_cast<int>(riders.size()) : count;
    for (int k = 0; k < built; ++k) {
        const OpponentSpec& spec = riders[static_cast<std::size_t>(k)];
        const BikeSpec& bikeSpec = bikeList()[static_cast<std::size_t>(spec.bike)];
        const Pose pose = slotPose(s, k + 1);
        const std::string first = spec.name.substr(0, spec.name.find(' '));
        berm::GameObject& o = buildBike(rt, bikeSpec, fmt::format("{} ({})", bikeSpec.name, first),
                                        pose.position, pose.heading);
        o.setTag(fmt::format("Opponent_{}", k + 1));
        auto* bike = o.getComponent<berm::BikePhysics>();
        bike->AI = true;
        bike->AILegsPower = spec.legsPower * s.choice.entry.rivalPower;
        auto& hub = o.addComponent<berm::RiderInputHub>();
        hub.currentBicycle = bike->ref<berm::BikePhysics>();
        o.addComponent<myControls>().mobileControls = true;
        kit::object(rt, spec.name, &o.transform()).addComponent<berm::RiderAnimator>();
        if (!s.track.riderLines.empty()) {
            berm::GameObject* line =
                s.track.riderLines[static_cast<std::size_t>(k) % s.track.riderLines.size()].get();
            if (line) {
                auto& m = o.addComponent<mover>();
                m.WaypointParent = line->ref();
                m.waypoints.resize(static_cast<std::size_t>(line->transform().childCount()));
                m.accuracy = 4;
                m.rotSpeed = 120;
            }
        }
        all.cycles.push_back(bike->ref<berm::BikePhysics>());
        s.opponents.push_back(&o);
    }
}

} // namespace content::race
