/*
 * Builds a race whose bikes move only when a test moves them, so standings and rules can be
 * checked from known positions. The RaceScene constructor resets the shared static state, creates
 * the objects and hands references to the standings, which stay disabled until start() enables
 * them and runs one frame. A test constructs the scene, calls addController() if it needs the
 * rules, places riders, calls start(), then alternates placeRider() with frames from run. Results
 * come back through record(), order(), the display pointers and the captured log. The timer, level
 * and bike choice are static and outlast a scene, so the constructor sets them each time.
 */
#pragma once
// A small race scene for the standings and race-rule tests: a straight
// waypoint loop along +Z, a main camera, the player's bike and opponents
// moved kinematically (transforms set by the test), the standings with their
// displays, the notification board and, on request, the race controller and
// the rules. Riders are placed on a frame boundary; physics plays no part.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace race_test {

inline constexpr float kSpacing = 100; // metres between waypoints

inline berm::Text& addText(berm::Runtime& rt, const std::string& name) {
    return rt.createObject(name).addComponent<berm::Text>();
}

// The panel starts hidden, so a test that later finds it active knows that the code under test has
// shown it.
inline berm::GameObject& addPanel(berm::Runtime& rt, const std::string& name) {
    berm::GameObject& o = rt.createObject(name);
    o.setActive(false);
    return o;
}

// The bike pointer does not own its object, which belongs to the scene's runtime. The name is
// copied into the matching standings entry and is the key that record() searches by.
struct Rider {
    berm::GameObject* bike = nullptr;
    std::string name;
};

// The standings with every display wired, over `riders` bikes (rider 0 is
// the player). Waypoint k stands at z = k * kSpacing facing +Z.
struct RaceScene {
    // The runtime must stay declared before the runner, which is built from a reference to it:
    // members are constructed in declaration order and destroyed in reverse.
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    // Shared with the runtime's log, which receives it as a sink in the constructor, so a test can
    // read the lines while the runtime is still writing.
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    berm::GameObject* camera = nullptr;
    SCPSContainer* track = nullptr;
    SCPSManager* scps = nullptr;
    VKT_NotificatinManager* board = nullptr;
    VKT_TruckSwitchManager* bikes = nullptr;
    // Stays null until addController() is called.
    VKT_GameManager* gm = nullptr;
    std::vector<Rider> riders;

    berm::Text *place = nullptr, *count = nullptr, *list = nullptr, *laps = nullptr,
               *lapTime = nullptr, *distanceText = nullptr, *indicatorText = nullptr,
               *lastLapTime = nullptr;
    berm::GameObject* indicator = nullptr;
    berm::GameObject* labelCanvas = nullptr;

    // Needs at least one rider, because rider 0 is read below as the current bike. The defaults
    // give four riders and five waypoints at z = 0, 100, 200, 300 and 400.
    explicit RaceScene(int riderCount = 4, int waypointCount = 5, int gameMode = 0) {
        rt.log().addSink(log);
        // These statics may hold values from an earlier test, so they are set before any object
        // that could read them is created.
        VKT_TimeManager::isTimerPaused = false;
        VKT_TimeManager::maxTime = 0;
        VKT_PlayerPositionManager::currentLevel = 0;
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        rt.prefs().SetInt(PrefKeys::GameMode, gameMode);

        camera = &rt.createObject("Main Camera");
        camera->setTag(berm::Camera::kMainCameraTag);
        camera->addComponent<berm::Camera>();
        camera->transform().setPosition({0, 5, -10});

        berm::GameObject& trackObject = rt.createObject("Waypoints");
        track = &trackObject.addComponent<SCPSContainer>();
        for (int k = 0; k < waypointCount; ++k) {
            berm::GameObject& w =
                rt.createObject("wp" + std::to_string(k), &trackObject.transform());
            w.transform().setPosition({0, 0, k * kSpacing});
            w.addComponent<berm::MeshRenderer>();
            track->wp.push_back(w.transform().ref());
        }

        // There are tags for four riders only. A fifth or later rider is tagged "Untagged" instead
        // of reading past the array.
        static const char* tags[] = {"Player", "Opponent_1", "Opponent_2", "Opponent_3"};
        for (int k = 0; k < riderCount; ++k) {
            Rider r;
            r.name = k == 0 ? "You" : "Rider" + std::to_string(k);
            r.bike = &rt.createObject("Bike" + std::to_string(k));
            r.bike->setTag(k < 4 ? tags[k] : "Untagged");
            // A kinematic body is not driven by gravity or contacts, so a bike stays exactly where
            // placeRider() puts it.
            r.bike->addComponent<berm::Rigidbody>().setIsKinematic(true);
            r.bike->addComponent<berm::BoxCollider>().size = {0.5f, 1, 1.6f};
            riders.push_back(r);
        }

        berm::GameObject& switchObject = rt.createObject("BikeSwitch");
        bikes = &switchObject.addComponent<VKT_TruckSwitchManager>();
        bikes->currentCycle = riders[0].bike->ref();

        berm::GameObject& boardObject = rt.createObject("Notifications");
        board = &boardObject.addComponent<VKT_NotificatinManager>();
        board->GameMode = addText(rt, "race line").ref<berm::Text>();
        board->EliminationPlayer = addText(rt, "eliminated").ref<berm::Text>();
        board->TimeAddes = addText(rt, "time added").ref<berm::Text>();
        board->lapcompleted = addText(rt, "lap note").ref<berm::Text>();
        board->notification = addPanel(rt, "notification").ref();
        board->elminatetimer = addPanel(rt, "elimination countdown").ref();
        board->elminatetimertext = addText(rt, "countdown number").ref<berm::Text>();
        board->wrongway = addPanel(rt, "wrong way").ref();

        berm::GameObject& manager = rt.createObject(SCPSManager::kObjectName);
        scps = &manager.addComponent<SCPSManager>();
        scps->setEnabled(false); // the spawn enables it once the bike is placed
        scps->_WaypointContainer = track->ref<SCPSContainer>();
        // The entries start in rider order with the player at index 0. The same vector later
        // expresses the places, as order() reads it, so an index is not a lasting rider number;
        // look riders up by name.
        for (int k = 0; k < riderCount; ++k) {
            Car c;
            c.Player = k == 0;
            c.Name = riders[static_cast<std::size_t>(k)].name;
            c.CarTransform = riders[static_cast<std::size_t>(k)].bike->transform().ref();
            c.CarHeight = 2;
            scps->Cars.push_back(c);
        }
        place = &addText(rt, "place");
        count = &addText(rt, "count");
        list = &addText(rt, "list");
        laps = &addText(rt, "laps");
        lapTime = &addText(rt, "lap time");
        distanceText = &addText(rt, "distance");
        indicatorText = &addText(rt, "indicator text");
        lastLapTime = &addText(rt, "last lap time");
        indicator = &addPanel(rt, "indicator");
        labelCanvas = &rt.createObject("World Canvas");
        scps->WorldCanvas = labelCanvas->addComponent<berm::Canvas>().ref<berm::Canvas>();
        scps->PlayerPosition = place->ref<berm::Text>();
        scps->NumberOfPlayers = count->ref<berm::Text>();
        scps->PlayerPositionList = list->ref<berm::Text>();
        scps->LapTracker = laps->ref<berm::Text>();
        scps->CurrentLapTime = lapTime->ref<berm::Text>();
        scps->DistanceText = distanceText->ref<berm::Text>();
        scps->indicatortext = indicatorText->ref<berm::Text>();
        scps->indecatorimg = indicator->ref();
        scps->LastLapTime = lastLapTime->ref<berm::Text>();
        scps->MaxLaps = 1;
        // The templates are factories: each call builds a fresh object in the runtime it is given.
        // The lambdas capture nothing, so they hold no pointer back to this scene.
        scps->EnemyPositionText =
            berm::Template("label", [](berm::Runtime& r) -> berm::GameObject& {
                berm::GameObject& o = r.createObject("place label");
                o.addComponent<berm::Text>();
                return o;
            });
        scps->map.CarArrow = berm::Template("arrow", [](berm::Runtime& r) -> berm::GameObject& {
            berm::GameObject& o = r.createObject("minimap arrow");
            o.addComponent<berm::SpriteRenderer>();
            return o;
        });
        scps->ArrowGb = berm::Template("3d arrow", [](berm::Runtime& r) -> berm::GameObject& {
            return r.createObject("direction arrow");
        });
        scps->ArrowCameraOffset = {0, 1, 3};
        scps->finishedPanel.Finished_Panel = addPanel(rt, "finished panel").ref();
    }

    // The race controller with the panels the rules reach.
    VKT_GameManager& addController() {
        // Relies on bikes and scps, which the constructor has already set. Call it once per scene:
        // a second call would create another controller and point gm at that one.
        berm::GameObject& o = rt.createObject("GameManager");
        gm = &o.addComponent<VKT_GameManager>();
        gm->timesUp = addPanel(rt, "times up").ref();
        gm->TITTLE = rt.createObject("title").addComponent<berm::Image>().ref<berm::Image>();
        gm->failtexes = addText(rt, "fail text").ref<berm::Text>();
        gm->levelCompleteMenu = addPanel(rt, "level complete").ref();
        gm->Championmenu = addPanel(rt, "champion menu").ref();
        gm->StartingGridpanal = addPanel(rt, "grid").ref();
        gm->nextBtn = addPanel(rt, "next").ref();
        gm->playercontrols = rt.createObject("controls").ref();
        gm->_TruckSwitchmanager = bikes->ref<VKT_TruckSwitchManager>();
        gm->_positionmanager = scps->ref<SCPSManager>();
        gm->KNOCKOUT = berm::makeSprite("knockout", {256, 64});
        gm->TIMEOUT = berm::makeSprite("timeout", {256, 64});
        // The entry at index k is (k + 1) * 100, so a reward of 300 can only have come from index
        // 2. The list has ten entries to match howManyLevels below; change both together.
        gm->levelCash = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
        gm->howManyLevels = 10;
        for (int k = 0; k < 4; ++k) {
            gm->playernames.push_back(addText(rt, "name" + std::to_string(k)).ref<berm::Text>());
            gm->vichelename.push_back(addText(rt, "bike" + std::to_string(k)).ref<berm::Text>());
        }
        return *gm;
    }

    // Enables the standings (as the spawn does) and runs the first frame; the
    // race clock then runs as after the start lights.
    void start() {
        // Enabling comes before the frame so that the standings take part in it. The pause flag is
        // cleared after the frame, so the clock runs whatever that frame left in the flag.
        scps->setEnabled(true);
        run.frames(1);
        VKT_TimeManager::isTimerPaused = false;
    }

    // Puts rider k at `z` metres along the track (x offsets keep bikes apart).
    void placeRider(int k, float z, float yawDegrees = 0) {
        berm::Transform& t = riders[static_cast<std::size_t>(k)].bike->transform();
        // Bikes stand 2 m apart in x, rider 3 at x = 6. The boxes are 0.5 by 1.6 m, with a
        // diagonal of about 1.68 m, so two riders at the same z do not overlap at any yaw.
        t.setPosition({static_cast<float>(k) * 2.0f, 0, z});
        // A yaw of 0 faces along the waypoints, and 180 faces against them.
        t.setEulerAngles({0, yawDegrees, 0});
    }

    // Returns null when no entry has the name. The pointer leads into the Cars vector, so fetch it
    // again after running frames: a reordering could leave another rider in that slot.
    const Car* record(const std::string& name) const {
        for (const Car& c : scps->Cars)
            if (c.Name == name)
                return &c;
        return nullptr;
    }
    // Rider names from the leader down.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        // Counts down with an unsigned index by testing before the decrement: four cars visit 3,
        // 2, 1, 0, and an empty list visits nothing. A test of k >= 0 would never end.
        for (std::size_t k = scps->Cars.size(); k-- > 0;)
            out.push_back(scps->Cars[k].Name);
        return out;
    }
    // Counts over the whole life of the scene, construction included. The comparison yields 1 for
    // an error line and 0 for another.
    int errors() const {
        int n = 0;
        for (const auto& line : log->lines)
            n += line.level == berm::LogLevel::Error;
        return n;
    }
    bool logged(const std::string& text) const { return log->contains(text); }
};

} // namespace race_test
