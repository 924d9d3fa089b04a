// A mission level's riders: the player's five bikes on the older bike switch
// and position manager, the rivals of a race or a challenge, and the older
// race tracker that ranks them.
#include <algorithm>

#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "bike/pedal_controls.hpp"
#include "content/riders/bikes.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_mission_parts.hpp"
#include "opponents/all_opponents.hpp"
#include "opponents/find_position.hpp"
#include "opponents/mover.hpp"
#include "opponents/my_position.hpp"
#include "opponents/quickrece_opponent.hpp"
#include "platform/kits/bike_camera_rig.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/effects.hpp"
#include "race/player_position_manager.hpp"
#include "race/truck_switch_manager.hpp"

namespace content::mission {

namespace {

// One place for the player and one for each of the kRivals (3) rivals. Raising kRivals means
// raising this too, or the last place has no picture.
constexpr int kPlaces = 4;

using Pose = BuiltStart::Slot;

// Slot 0 is the player's and slot k + 1 is rival k's. A course without a grid named kStartGrid
// yields a default Pose rather than an error, so the rest of the level is still built.
Pose slotPose(const Level& l, int slot) {
    const BuiltStart* start = l.track.start(kStartGrid);
    return start ? start->slot(slot) : Pose{};
}

} // namespace

// The suffix goes by the last digit, except that 11 to 13 take "th": 2 gives "count 2nd", 4 gives
// "count 4th", 11 gives "count 11th" and 22 gives "count 22nd". The result is used as a sprite
// name, so its spelling has to match the picture's.
std::string placePictureName(int place) {
    static const char* const kSuffixes[] = {"th", "st", "nd", "rd"};
    const int last = place % 10;
    const bool teen = place % 100 >= 11 && place % 100 <= 13;
    return fmt::format("count {}{}", place,
                       !teen && last >= 1 && last <= 3 ? kSuffixes[last] : "th");
}

namespace {

// Index 0 holds the picture of first place, so place p sits at p - 1.
std::vector<berm::SpriteHandle> placePictures() {
    std::vector<berm::SpriteHandle> out;
    for (int k = 0; k < kPlaces; ++k)
        out.push_back(kit::sprite(placePictureName(k + 1)));
    return out;
}

// Sets l.mainCamera, l.bikes and l.keys. Later steps dereference the last two without a null
// check, so this has to run before the tracker, the screens and the touch controls are built.
void buildPlayerBikes(berm::Runtime& rt, Level& l) {
    // The bike switch hands the chase rig the chosen bike's own camera, which
    // carries the main-camera tag; this one only holds the listener and
    // starts the rig.
    berm::GameObject& camera = rt.createObject("Main Camera");
    auto& mainCamera = camera.addComponent<berm::Camera>();
    camera.addComponent<berm::AudioListener>();
    l.mainCamera = &camera;
    auto& rig = rt.createObject("CameraRig").addComponent<berm::BikeCameraRig>();
    rig.steeringCamera = mainCamera.ref<berm::Camera>();

    berm::GameObject& scenario = rt.createObject("gameScenario");
    auto& hub = scenario.addComponent<berm::RiderInputHub>();
    l.keys = &scenario.addComponent<keyboardControls>();

    berm::GameObject& holder = rt.createObject("PlayerHolder");
    auto& bikes = rt.createObject("TruckSwitchManager").addComponent<TruckSwitchManager>();
    l.bikes = &bikes;
    // The garage's choice is the newer switch's; this family rides it too.
    const auto& list = bikeList();
    const int chosen = VKT_TruckSwitchManager::SELECTED_TRUCK;
    // A choice outside the list falls back to bike 0: with five bikes, 4 is kept and 5 or -1
    // becomes 0. The field is static and outlives a level, so it is written on each build.
    TruckSwitchManager::SELECTED_TRUCK =
        chosen >= 0 && chosen < static_cast<int>(list.size()) ? chosen : 0;
    TruckSwitchManager::SELECTED_HUMAN = 0;

    const std::vector<berm::SpriteHandle> pictures = placePictures();
    const Pose pole = slotPose(l, 0);
    // myPlayers, body and AllPlayers each get one entry per turn, so index k means bike k of
    // bikeList() in all three. Skipping a bike in one list would shift the others against it.
    for (std::size_t k = 0; k < list.size(); ++k) {
        const PlayableBike parts = buildPlayableBike(rt, static_cast<int>(k), pole.position,
                                                     pole.heading, holder.transform());
        berm::GameObject& bike = *parts.bike;
        const auto p = parts.record<TruckSwitchManager::player>();
        berm::Transform& body = *parts.body;
        const std::string firstRider = riderVariantNames(static_cast<int>(k)).front();
        // The place picture on the HUD follows whichever bike is ridden.
        auto& place = bike.addComponent<myPosition>();
        place.numbers = pictures;
        place.Playername = firstRider;
        if (l.placeImage)
            place.holder = l.placeImage->getComponent<berm::Image>()->ref<berm::Image>();
        // Each bike shares the pole slot, so they are left inactive here; otherwise they would
        // stand inside one another.
        bike.setActive(false);
        bikes.myPlayers.push_back(p);
        bikes.body.push_back(body.ref());
        bikes.AllPlayers.push_back(bike.ref());
    }
    bikes.cameraChangerScript = rig.ref<berm::BikeCameraRig>();
    bikes.cHub = hub.ref<berm::RiderInputHub>();
    bikes.keyboard = l.keys->ref<keyboardControls>();

    // The older position manager puts the bike on the level's start point.
    auto& placer = rt.createObject("PlayerPositionManager").addComponent<PlayerPositionManager>();
    placer.mTruckSwitchManager = bikes.ref<TruckSwitchManager>();
    placer.playerHolder = holder.ref();
    // One start point and one empty LevelItems object per level, so that both lists can be indexed
    // by the 0-based level. The points are identical because the levels share one course and grid.
    for (int level = 0; level < kLevels; ++level) {
        berm::GameObject& point = rt.createObject(fmt::format("PlayerStart {}", level + 1));
        point.transform().setPosition(pole.position);
        point.transform().setEulerAngles({0, pole.heading, 0});
        placer.playerPositions.push_back(point.ref());
        placer.levelItems.push_back(
            kit::object(rt, fmt::format("LevelItems {}", level + 1), nullptr, false).ref());
    }
    berm::GameObject& blockOut = kit::panel(rt, "BlockOutPanel", l.canvas);
    kit::backdrop(blockOut);
    kit::text(rt, "BlockOutText", &blockOut.transform(), "GET READY");
    placer.blockOut = blockOut.ref();
}

// Builds the rivals under the level container, which starts inactive, so they stay out of the
// scene until it is shown. The mode is not looked at: a challenge gets the same riders built as a
// race.
void buildRivals(berm::Runtime& rt, Level& l, findPosition& tracker, QuickreceOpponent& quick) {
    auto& all = rt.createObject("allOpponents").addComponent<allOpponents>();
    const auto& riders = opponents();
    const int count = std::min(kRivals, static_cast<int>(riders.size()));
    for (int k = 0; k < count; ++k) {
        const OpponentSpec& spec = riders[static_cast<std::size_t>(k)];
        // spec.bike is used unchecked, so an opponent's bike must be a valid index into
        // bikeList().
        const BikeSpec& bikeSpec = bikeList()[static_cast<std::size_t>(spec.bike)];
        const Pose pose = slotPose(l, k + 1);
        berm::GameObject& o = buildBike(rt, bikeSpec, spec.name, pose.position, pose.heading,
                                        &l.container->transform());
        o.setTag(fmt::format("Opponent{}", k + 1));
        auto* bike = o.getComponent<berm::BikePhysics>();
        bike->AI = true;
        bike->AILegsPower = spec.legsPower;
        // Each rival has its own input hub tied to its own bike, apart from the player's hub on
        // gameScenario.
        auto& hub = o.addComponent<berm::RiderInputHub>();
        hub.currentBicycle = bike->ref<berm::BikePhysics>();
        o.addComponent<myControls>().mobileControls = true;
        o.addComponent<myPosition>().Playername = spec.name;
        kit::object(rt, spec.name + " Rider", &o.transform()).addComponent<berm::RiderAnimator>();
        if (!l.track.riderLines.empty()) {
            if (berm::GameObject* line =
                    l.track.riderLines[static_cast<std::size_t>(k) % l.track.riderLines.size()]
                        .get()) {
                auto& m = o.addComponent<mover>();
                m.WaypointParent = line->ref();
                // Makes room for one waypoint per child of the line; the entries themselves are
                // still empty here.
                m.waypoints.resize(static_cast<std::size_t>(line->transform().childCount()));
                m.accuracy = 4;
                m.rotSpeed = 120;
            }
        }
        all.cycles.push_back(bike->ref<berm::BikePhysics>());
        // Rivals fill tracker entries 0 to 2 and leave entry 3 for the player, so kRivals cannot
        // grow without moving the player's entry.
        tracker.allPlayers[static_cast<std::size_t>(k)] = o.transform().ref();
        quick.Opponents.push_back(o.ref());
        l.rivals.push_back(&o);
    }
}

} // namespace

// The order matters. The static mover::isrunning is cleared first, as it may still be set from an
// earlier level. The player's bikes come next because the tracker needs l.bikes. The tracker
// object is created before the rivals so that it is the container's first child, which the level
// relies on.
void buildRiders(berm::Runtime& rt, Level& l) {
    mover::isrunning = false;
    buildPlayerBikes(rt, l);

    // The race tracker on the level container's first child; rider 3 (the
    // player) is taken from the bike switch on its first frame.
    berm::GameObject& trackerObject = rt.createObject("RaceTracker", &l.container->transform());
    auto& tracker = trackerObject.addComponent<findPosition>();
    auto& quick = trackerObject.addComponent<QuickreceOpponent>();
    tracker._truckSwitchmanager = l.bikes->ref<TruckSwitchManager>();
    l.tracker = &tracker;
    if (l.mode == SoloRun) {
        // A solo run has no one to rank.
        tracker.setEnabled(false);
    } else {
        buildRivals(rt, l, tracker, quick);
    }

    // The start rig the start button switches on: it releases the rivals.
    berm::GameObject& startRig = kit::object(rt, "StartCameraRig", nullptr, false);
    // Created inactive; buildScreens hands this one rig to the level controller as the starting
    // camera of each level.
    startRig.addComponent<RaceStartSignal>();
    l.startRig = &startRig;
}

} // namespace content::mission
