// The race scene's standings with their displays, the notification board,
// the clock, the rules, the controller with every panel, and the start lights.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/content.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/rider_touch_controls.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_race.hpp"
#include "content/tracks/level_data.hpp"
#include "content/tracks/track_mesh.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/star_effects.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_championshipposirionmanager.hpp"
#include "race/vkt_count_down.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_level_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace content::race {

namespace {

// Sizes the per-level lists built below: times, objectives, league prizes and starting cameras.
// The controller also gets it as howManyLevels, so the lists and the count it works with change
// together.
constexpr int kLevels = 10;

// The direction arrow: a green chevron 0.9 m long pointing along +Z, its nose
// raised so that its face looks back at the chase camera behind and above.
MeshData directionArrowMesh() {
    // Builds the arrow flat and centred on the origin, from z = -0.45 to z = 0.45, and passes each
    // corner through `lift` on its way into the mesh. The tilt is therefore part of the geometry,
    // and whoever turns the object need not add it.
    const berm::Color face{0.35f, 0.95f, 0.3f, 1}, rim{0.15f, 0.55f, 0.12f, 1};
    const float t = 0.06f; // half the thickness
    const berm::Quat lift = berm::Euler(-30, 0, 0);
    // The outline, counter-clockwise seen from above (x right, z ahead).
    const std::vector<berm::Vec2> outline{{0, 0.45f},       {-0.4f, 0.0f},   {-0.15f, 0.0f},
                                          {-0.15f, -0.45f}, {0.15f, -0.45f}, {0.15f, 0.0f},
                                          {0.4f, 0.0f}};
    // Corner numbers used by the caps: 0 is the nose, 1 and 6 the tips of the head, 2 and 5 the
    // places where the shaft meets the head, 3 and 4 the tail.
    MeshData m;
    // Outline points are two-dimensional, so p.y becomes z and the separate `y` gives the height:
    // +t for the upper face and -t for the lower one, 0.12 m apart.
    auto at = [&](const berm::Vec2& p, float y) { return lift * berm::Vec3(p.x, y, p.y); };
    // Top and bottom: the head and the shaft.
    auto cap = [&](float y, const berm::Vec3& normal) {
        // Each triangle adds three vertices of its own, so the upper and lower faces do not share
        // normals. The outline runs counter-clockwise from above; the upper face swaps its last
        // two corners and the lower one does not, so both run clockwise when seen from their own
        // outer side. The tilt leaves the test valid: the upper normal's y is cos 30, about 0.87.
        auto tri = [&](int a, int b, int c) {
            const int i = m.addVertex(at(outline[a], y), normal, face);
            const int j = m.addVertex(at(outline[b], y), normal, face);
            const int k = m.addVertex(at(outline[c], y), normal, face);
            if (normal.y > 0)
                m.addTriangle(i, k, j);
            else
                m.addTriangle(i, j, k);
        };
        // The outline is not convex, so a simple fan from one corner would cover area outside the
        // arrow. One triangle makes the head, and two make the rectangle of the shaft.
        tri(0, 1, 6);
        tri(2, 3, 4);
        tri(2, 4, 5);
    };
    cap(t, lift * berm::kUp);
    cap(-t, lift * -berm::kUp);
    // The side walls, one per outline edge. The remainder closes the ring: at k = 6 the next
    // corner is 7 % 7 = 0, which joins the right tip back to the nose.
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const berm::Vec2& a = outline[k];
        const berm::Vec2& b = outline[(k + 1) % outline.size()];
        m.addFace(at(a, t), at(a, -t), at(b, -t), at(b, t), rim);
    }
    return m;
}

berm::Template labelTemplate(const std::string& name) {
    // The name is captured by value because the template's function can run after this call has
    // returned, when a captured reference would point to a string that may be gone.
    return berm::Template(name, [name](berm::Runtime& r) -> berm::GameObject& {
        berm::GameObject& o = r.createObject(name);
        o.addComponent<berm::Text>();
        return o;
    });
}

// A HUD text with its place on the screen and its size.
berm::Text& hudText(berm::Runtime& rt, const std::string& name, berm::Transform* hud,
                    const std::string& value, berm::Vec2 size, kit::Anchor anchor,
                    berm::Vec2 offset, int fontSize = kit::kTextSize) {
    // The text is created under `hud`, then sized and placed in one go. Returning the reference
    // lets callers chain .ref<berm::Text>() and store the result straight into a component's
    // field.
    berm::Text& t = kit::text(rt, name, hud, value);
    t.fontSize = fontSize;
    kit::place(t, size, anchor, offset);
    return t;
}

// The speedometer: the speed of the player's current bike in whole km/h,
// whichever bike the bike switch has chosen.
class BikeSpeedText : public berm::Behaviour {
public:
    berm::Ref<VKT_TruckSwitchManager> bikes;
    berm::Ref<berm::Text> text;

    // Looks the bike up afresh on every update, so a change of currentCycle shows without any
    // notice being sent here. With no text, no bike or no physics on the bike it returns early,
    // and the last value stays on screen.
    void Update() override {
        berm::Text* t = text.get();
        const VKT_TruckSwitchManager* s = bikes.get();
        const berm::GameObject* bike = s ? s->currentCycle.get() : nullptr;
        const auto* physics = bike ? bike->getComponent<berm::BikePhysics>() : nullptr;
        if (!t || !physics)
            return;
        // Riding backwards shows as a positive speed. NaN and infinity give 0, because converting
        // them to int is undefined; finite speeds are capped at 999 and cut, not rounded, so -57.9
        // reads "57 km/h".
        const float speed = std::abs(physics->bikeSpeed);
        const int kmh = std::isfinite(speed) ? static_cast<int>(std::min(speed, 999.0f)) : 0;
        t->text = fmt::format("{} km/h", kmh);
    }
};

// A panel's standard way out: restart and back to the menus.
void exits(berm::Runtime& rt, berm::Transform* panel, VKT_GameManager& g, const std::string& tag) {
    // The tag goes in front of the object names, so that the pause, failed and times-up panels get
    // buttons with distinct names. The handlers are passed as strings, which have to match the
    // names the controller knows.
    kit::button(rt, tag + "RestartButton", panel, g, "restartGame");
    kit::button(rt, tag + "HomeButton", panel, g, "backToMain");
}

} // namespace

// Needs the canvas, track, bikes, chosen bike and opponents already in the scene. It fills
// s.board, s.clock, s.standings and s.rules; buildController dereferences the clock and the
// standings, so it has to run after this.
void buildStandings(berm::Runtime& rt, Scene& s) {
    berm::Transform* hud = &kit::panel(rt, "RaceHud", s.canvas, true).transform();
    auto& board = rt.createObject("VKT_NotificatinManager").addComponent<VKT_NotificatinManager>();
    s.board = &board;
    // Notices in the middle near the top, under the clock; the rider's place, laps
    // and lap times at the top left; money and distance at the top right (under
    // the pause button).
    berm::GameObject& note = kit::panel(rt, "NotificationPanel", hud);
    // The panel takes 110 to 340 units from the top edge; the place indicator further down starts
    // at 350, so the two do not overlap.
    kit::place(note, {760, 230}, kit::Anchor::Top, {0, 110});
    board.notification = note.ref();
    board.GameMode = kit::text(rt, "RaceTypeText", &note.transform()).ref<berm::Text>();
    board.EliminationPlayer = kit::text(rt, "EliminatedText", &note.transform()).ref<berm::Text>();
    board.TimeAddes = kit::text(rt, "TimeAddedText", &note.transform()).ref<berm::Text>();
    board.lapcompleted = kit::text(rt, "LapNoteText", &note.transform()).ref<berm::Text>();
    berm::GameObject& countdown = kit::panel(rt, "EliminationCountdown", hud);
    kit::place(countdown, {420, 90}, kit::Anchor::Centre, {0, -60});
    board.elminatetimer = countdown.ref();
    board.elminatetimertext =
        kit::text(rt, "EliminationCountdownText", &countdown.transform()).ref<berm::Text>();
    board.wrongway = kit::panel(rt, "WrongWayPanel", hud).ref();
    kit::place(*board.wrongway, {600, 100}, kit::Anchor::Centre, {0, 20});
    kit::text(rt, "WrongWayText", &board.wrongway->transform(), "WRONG WAY");

    auto& clock = rt.createObject("VKT_TimeManager").addComponent<VKT_TimeManager>();
    s.clock = &clock;
    // Starting values for levels that the loop leaves alone: a limit of 240 and an empty
    // objective. Stunt levels found in the table keep the 240, since their branch sets just the
    // objective.
    std::vector<int> times(kLevels, 240);
    std::vector<std::string> objectives(kLevels);
    // The table may be absent. The loop tests it before each use, so a missing table leads to the
    // entry's own limit or the defaults instead of a failure.
    const std::optional<LevelTable> table = builtInLevels();
    // Racing levels get their own limits by index. Cups and leagues have no row of their own here
    // and fall to the last branch, which writes the entry's limit into all ten slots: a limit of
    // 90 gives ten times 90, so the level index read later makes no difference. Racing levels past
    // the end of the table take that branch too.
    for (int k = 0; k < kLevels; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (s.choice.kind == Kind::Racing && table && i < table->racing.size()) {
            times[i] = static_cast<int>(table->racing[i].timeLimit);
            objectives[i] = fmt::format("Finish {} in the first three", table->racing[i].name);
        } else if (s.choice.kind == Kind::Stunt && table && i < table->stunt.size()) {
            objectives[i] = fmt::format("Ride {} to the finish", table->stunt[i].name);
        } else if (s.choice.entry.timeLimit > 0) {
            times[i] = static_cast<int>(s.choice.entry.timeLimit);
        }
    }
    // Takes both lists, which have the same length and the same index per level. The controller is
    // later given the same notes from the clock, so the limits and objectives are worked out in
    // one place.
    clock.mgameOrchard = makeGAMENOTE(times, objectives);
    // The clock writes its text only in time-attack races; other races show none.
    clock.timeText = hudText(rt, "TimeText", hud, {}, {300, 64}, kit::Anchor::Top, {0, 16}, 48)
                         .ref<berm::Text>();
    // Written only when coins are credited to the balance during the race.
    clock.cashText = hudText(rt, "CashText", hud, {}, {260, 44}, kit::Anchor::TopRight, {24, 90})
                         .ref<berm::Text>();
    // playOnAwake is off so that the tick does not sound as the scene loads; the clock holds the
    // source and starts it itself.
    auto& tick = kit::object(rt, "TickSound", hud).addComponent<berm::AudioSource>();
    tick.playOnAwake = false;
    tick.clip = kit::clip("clock tick", 10);
    clock.tickSound = tick.ref<berm::AudioSource>();
    clock.tickSoundStartAt = 10;

    // The object is named by the class's own constant, not by a literal, so that a lookup through
    // that constant still finds it if the name changes.
    auto& standings = rt.createObject(SCPSManager::kObjectName).addComponent<SCPSManager>();
    s.standings = &standings;
    standings.setEnabled(false); // the spawn switches it on once the bike is placed
    standings._WaypointContainer = s.track.waypoints;
    // The player is pushed first and so is Cars[0]; opponent k follows as Cars[k + 1]. With three
    // opponents the list holds four riders.
    Car player;
    player.Player = true;
    // An empty saved name, as before the player has typed one, falls back to "YOU", so the
    // standings do not show a blank line.
    const std::string typed = rt.prefs().GetString(PrefKeys::PlayerNameTyped);
    player.Name = typed.empty() ? "YOU" : typed;
    player.CarTransform = s.chosenBike->transform().ref();
    player.CarHeight = 2;
    standings.Cars.push_back(player);
    // The names come from the opponents() roster and the transforms from the scene's bikes,
    // matched by index. The roster must therefore keep the order of s.opponents and be at least as
    // long, or names land on the wrong bikes.
    for (std::size_t k = 0; k < s.opponents.size(); ++k) {
        Car c;
        c.Name = opponents()[k].name;
        c.CarTransform = s.opponents[k]->transform().ref();
        c.CarHeight = 2;
        standings.Cars.push_back(c);
    }
    using kit::Anchor;
    // The left column is stacked by hand: place 12 to 92, laps 96 to 136, lap time 138 to 174,
    // last lap 176 to 212, then the list from 220. Making one of them taller means moving those
    // below it.
    standings.PlayerPosition =
        hudText(rt, "PlacesText", hud, "1", {120, 80}, Anchor::TopLeft, {24, 12}, 64)
            .ref<berm::Text>();
    standings.NumberOfPlayers =
        hudText(rt, "RidersText", hud, {}, {90, 50}, Anchor::TopLeft, {104, 34}, 32)
            .ref<berm::Text>();
    standings.LapTracker =
        hudText(rt, "LapsText", hud, {}, {280, 40}, Anchor::TopLeft, {24, 96}).ref<berm::Text>();
    standings.CurrentLapTime =
        hudText(rt, "LapTimeText", hud, {}, {280, 36}, Anchor::TopLeft, {24, 138}, 24)
            .ref<berm::Text>();
    standings.LastLapTime =
        hudText(rt, "LastLapText", hud, {}, {280, 36}, Anchor::TopLeft, {24, 176}, 24)
            .ref<berm::Text>();
    standings.PlayerPositionList =
        hudText(rt, "StandingsText", hud, {}, {300, 200}, Anchor::TopLeft, {24, 220}, 22)
            .ref<berm::Text>();
    standings.CountDownText =
        hudText(rt, "RestartCountdownText", hud, {}, {600, 90}, Anchor::Centre, {0, 60}, 64)
            .ref<berm::Text>();
    // The right column continues under the pause button, which ends at 80: coins 90 to 134,
    // distance 140 to 180, level type from 184.
    standings.DistanceText =
        hudText(rt, "DistanceText", hud, {}, {260, 40}, Anchor::TopRight, {24, 140}, 24)
            .ref<berm::Text>();
    // A stunt level is ridden alone: a place among riders means nothing there.
    if (s.choice.kind == Kind::Stunt)
        for (const auto& t :
             {standings.PlayerPosition, standings.NumberOfPlayers, standings.PlayerPositionList})
            if (berm::Text* shown = t.get())
                shown->gameObject().setActive(false);
    // At least one lap, so an entry with 0 laps still has a lap to finish.
    standings.MaxLaps = std::max(1, s.choice.entry.laps);
    standings.EnemyPositionText = labelTemplate("PlaceLabel");
    // The place labels need a canvas of their own because they belong to positions in the world,
    // while the HUD's canvas belongs to the screen.
    auto& worldCanvas = rt.createObject("WorldCanvas").addComponent<berm::Canvas>();
    worldCanvas.renderMode = berm::RenderMode::WorldSpace;
    standings.WorldCanvas = worldCanvas.ref<berm::Canvas>();
    // The function builds a new object with its own sprite renderer when the template is used, so
    // nothing appears in the scene at this point.
    standings.map.CarArrow =
        berm::Template("MinimapArrow", [](berm::Runtime& r) -> berm::GameObject& {
            berm::GameObject& o = r.createObject("MinimapArrow");
            o.addComponent<berm::SpriteRenderer>().sprite = kit::sprite("minimap arrow");
            return o;
        });
    standings.ArrowGb = berm::Template("DirectionArrow", [](berm::Runtime& r) -> berm::GameObject& {
        // An arrow over the rider's head, turned by the standings towards
        // the next waypoint.
        berm::GameObject& o = r.createObject("DirectionArrow");
        o.addComponent<TrackMesh>().mesh = directionArrowMesh();
        return o;
    });
    standings.ArrowCameraOffset = {0, 0.7f, 6};
    berm::GameObject& finished = kit::panel(rt, "FinishedPanel", hud);
    kit::place(finished, {640, 140});
    standings.finishedPanel.Finished_Panel = finished.ref();
    standings.finishedPanel.FinishedText =
        kit::text(rt, "FinishedText", &finished.transform(), "FINISHED").ref<berm::Text>();
    standings.notificationmanager = board.ref<VKT_NotificatinManager>();
    standings._timemanager = clock.ref<VKT_TimeManager>();
    // The indicator's text has the same size, anchor and offset as this panel and so lies right
    // over it. It is a sibling, not a child: hiding the panel does not hide the text, and the two
    // are handed over separately.
    standings.indecatorimg = kit::panel(rt, "PlaceIndicator", hud).ref();
    kit::place(*standings.indecatorimg, {420, 56}, Anchor::Top, {0, 350});
    standings.indicatortext =
        hudText(rt, "PlaceIndicatorText", hud, {}, {420, 56}, Anchor::Top, {0, 350}, 36)
            .ref<berm::Text>();
    standings.positionUP = {kit::clip("place up"), kit::clip("place up 2")};
    standings.AllBikes = s.bikes->ref<VKT_TruckSwitchManager>();

    // The speedometer at the bottom right, over the minimap.
    berm::Text& speed =
        hudText(rt, "SpeedText", hud, "0 km/h", {260, 56}, Anchor::BottomRight, {24, 256}, 40);
    // The component sits on the text's own object, but takes its text through a reference as well,
    // so both fields must be set before Update can show anything.
    auto& speedometer = speed.gameObject().addComponent<BikeSpeedText>();
    speedometer.bikes = s.bikes->ref<VKT_TruckSwitchManager>();
    speedometer.text = speed.ref<berm::Text>();

    // Comes last because it takes references to the notification board and the standings made
    // above.
    auto& rules = rt.createObject("VKT_LevelManager").addComponent<VKT_LevelManager>();
    s.rules = &rules;
    rules.leveltype =
        hudText(rt, "LevelTypeText", hud, {}, {260, 40}, Anchor::TopRight, {24, 184}, 24)
            .ref<berm::Text>();
    rules.notificationinstance = board.ref<VKT_NotificatinManager>();
    rules._positionmanager = standings.ref<SCPSManager>();
}

// Runs after buildStandings and before buildStartRig, which needs the s.game and s.playerControls
// set here. Within it, the result panels come before the pause key's list of blockers, which
// collects their references.
void buildController(berm::Runtime& rt, Scene& s) {
    auto& g = rt.createObject("VKT_GameManager").addComponent<VKT_GameManager>();
    s.game = &g;
    // The clock was built before the controller existed, so its link back to the controller can be
    // made no earlier than here.
    s.clock->mGameManager = g.ref<VKT_GameManager>();
    berm::Transform* c = s.canvas;
    g.mgameOrchard = s.clock->mgameOrchard;
    g._TruckSwitchmanager = s.bikes->ref<VKT_TruckSwitchManager>();
    g._positionmanager = s.standings->ref<SCPSManager>();
    g.howManyLevels = kLevels;
    // What winning pays: a stunt or racing level its reward, a cup stage its
    // prize (by stage), a league race its prize (whatever level ran last).
    switch (s.choice.kind) {
    case Kind::Stunt:
        g.levelCash = stuntRewards();
        break;
    case Kind::Championship:
        g.levelCash = cupStagePrizes(static_cast<int>(s.choice.entry.fee));
        break;
    case Kind::League:
        // Ten equal entries: a prize of 500 becomes ten times 500, so the lookup by level needs no
        // special case for leagues.
        g.levelCash.assign(kLevels, leaguePrize(static_cast<int>(s.choice.entry.fee)));
        break;
    case Kind::Racing:
        g.levelCash = levelRewards();
        break;
    }
    g.mainCanvas = c->gameObject().getComponent<berm::Canvas>()->ref<berm::Canvas>();
    // Without an object of this name g.mainCamera stays unset. If the object is there, it must
    // have a Camera component.
    if (auto* main = rt.find("Main Camera"))
        g.mainCamera = main->getComponent<berm::Camera>()->ref<berm::Camera>();

    // On-screen controls: pause, reset and the rider's buttons.
    berm::GameObject& controls = kit::panel(rt, "PlayerControls", c, true);
    s.playerControls = &controls;
    g.playercontrols = controls.ref();
    berm::Button& pauseButton =
        kit::button(rt, "PauseButton", &controls.transform(), g, "pauseGame");
    kit::place(pauseButton, {150, 60}, kit::Anchor::TopRight, {24, 20});
    // The reset button was made before this function and is moved under the controls, so that it
    // hides with them. Placing comes after the move, since its anchor refers to the new parent.
    s.resetButton->transform().setParent(&controls.transform());
    kit::place(*s.resetButton, {200, 70}, kit::Anchor::BottomLeft, {24, 24});
    kit::buttonFace(*s.resetButton);
    kit::bind(s.resetButton->addComponent<berm::Button>(), g, "ResetBtn");
    // The resets left, with what the number counts, beside the reset button
    // (over it, a touch screen's steering buttons would cover them).
    berm::Text& resets = kit::text(rt, "ResetCountText", &controls.transform(),
                                   fmt::format("{}", Data_Store::kLivesPerScene));
    // The count starts 12 units right of the reset button: 24 + 200 + 12 = 236. The caption sits
    // above it, at 24 + 36 + 2 = 62 from the bottom.
    kit::place(resets, {130, 36}, kit::Anchor::BottomLeft, {236, 24});
    g.ResetCount_Txt = resets.ref<berm::Text>();
    berm::Text& resetsCaption =
        kit::text(rt, "ResetCountCaption", &controls.transform(), "RESETS LEFT");
    resetsCaption.fontSize = 18;
    kit::place(resetsCaption, {130, 28}, kit::Anchor::BottomLeft, {236, 62});
    riderTouchControls(rt, controls.transform(), *s.keys);
    // A child of the canvas, not of the controls, so hiding the controls leaves the map alone. The
    // start lights therefore get it as a separate reference.
    g.minimap = kit::panel(rt, "Minimap", c, true).ref();
    kit::place(*g.minimap, {220, 220}, kit::Anchor::BottomRight, {24, 24});

    // Loading objects out of the race.
    g.BackToMainLoadig = kit::loadingScreen(rt, "BackToMainLoading", c, scenes::kMenuIndex).ref();
    // Restart reloads the scene the player is in, and stunt levels have a scene of their own; the
    // other three kinds share the race scene.
    g.LoadingPanelRESTART =
        kit::quickLoading(rt, "RestartLoading", c,
                          s.choice.kind == Kind::Stunt ? scenes::kStuntIndex : scenes::kRaceIndex)
            .ref();
    g.LoadinNextlevel = kit::loadingScreen(rt, "NextLevelLoading", c, scenes::kLevelsIndex).ref();
    g.championshiploading =
        kit::loadingScreen(rt, "ChampionshipLoading", c, scenes::kBracketIndex).ref();

    // The starting grid with its start button.
    berm::GameObject& grid = kit::panel(rt, "StartingGridPanel", c, true);
    // The backdrop goes on first, so the alpha set after it is the one that stays.
    kit::backdrop(grid);
    // Darker than a dialog's: the HUD under it must not read through the portraits.
    grid.getComponent<berm::Image>()->color.a = 0.96f;
    berm::Text& gridTitle =
        kit::text(rt, "StartingGridTitle", &grid.transform(), s.choice.entry.name);
    gridTitle.fontSize = 48;
    kit::place(gridTitle, {800, 70}, kit::Anchor::Top, {0, 96});
    kit::place(kit::button(rt, "StartButton", &grid.transform(), g, "hideObjective"), {360, 84},
               kit::Anchor::Bottom, {0, 60});
    g.StartingGridpanal = grid.ref();

    berm::GameObject& pause = kit::panel(rt, "PausePanel", c);
    kit::backdrop(pause);
    kit::text(rt, "PauseTitle", &pause.transform(), "PAUSED");
    berm::Button& resume = kit::button(rt, "ResumeButton", &pause.transform(), g, "resumeGame");
    exits(rt, &pause.transform(), g, "Pause");
    g.pauseMenu = pause.ref();
    // Sits on an object of its own, so hiding the controls or the pause panel does not switch the
    // key off: it has to work both for pausing and for resuming.
    auto& key = kit::object(rt, "PauseKey").addComponent<PauseKey>();
    key.pauseButton = pauseButton.ref<berm::Button>();
    key.resumeButton = resume.ref<berm::Button>();
    key.pausePanel = pause.ref();

    // Reads s.game and s.standings, and sets g.levelCompleteMenu, which the blockers below
    // include.
    buildResults(rt, s);

    berm::GameObject& failed = kit::panel(rt, "LevelFailedPanel", c);
    kit::backdrop(failed);
    kit::text(rt, "LevelFailedTitle", &failed.transform(), "LEVEL FAILED");
    exits(rt, &failed.transform(), g, "Failed");
    g.levelFailedMenu = failed.ref();

    berm::GameObject& timesUp = kit::panel(rt, "TimesUpPanel", c);
    kit::backdrop(timesUp);
    // One panel serves three ways of losing. Its picture and text start without content, and the
    // controller holds a title sprite for each: time out, knock out and elimination.
    g.TITTLE = kit::image(rt, "TimesUpTitle", &timesUp.transform()).ref<berm::Image>();
    g.failtexes = kit::text(rt, "TimesUpText", &timesUp.transform()).ref<berm::Text>();
    exits(rt, &timesUp.transform(), g, "TimesUp");
    g.timesUp = timesUp.ref();
    g.TIMEOUT = kit::sprite("title time out");
    g.KNOCKOUT = kit::sprite("title knock out");
    g.ELIMINATION = kit::sprite("title elimination");

    // Must follow buildResults, because it finds the results board by object name and connects the
    // stage's lines to it. It must also precede the blockers, which would otherwise take an unset
    // g.Championmenu.
    buildChampionshipResult(rt, s);
    // Before the start and after the end there is no race to pause.
    key.blockers = {
        grid.ref(),           g.levelCompleteMenu, failed.ref(),          timesUp.ref(),
        g.Championmenu,       g.BackToMainLoadig,  g.LoadingPanelRESTART, g.LoadinNextlevel,
        g.championshiploading};

    // The star rating effect, drawn by its own camera.
    berm::GameObject& vfx = kit::object(rt, "VfxCamera", nullptr, false);
    g.vfxCamera = vfx.addComponent<berm::Camera>().ref<berm::Camera>();
    g.starEffects = kit::object(rt, "StarEffects", c)
                        .addComponent<berm::StarEffects>()
                        .ref<berm::StarEffects>();
    g.currentStarImage = 1;
    g.currentStarFx = 1;
    g.currentBgFx = 0;
    // With the controls: gone with them when the level ends or pauses.
    berm::Transform* shownWhileRiding = s.playerControls ? &s.playerControls->transform() : c;
    berm::Text& levelNumber = kit::text(rt, "LevelNumberText", shownWhileRiding);
    kit::place(levelNumber, {300, 40}, kit::Anchor::Top, {0, 76});
    g.LevelNumber = levelNumber.ref<berm::Text>();
    if (s.choice.kind == Kind::Stunt) {
        // The controller writes the bare number: this says which number it is.
        berm::Text& caption = kit::text(rt, "LevelNumberCaption", shownWhileRiding, "STUNT LEVEL");
        caption.fontSize = 18;
        kit::place(caption, {300, 28}, kit::Anchor::Top, {0, 50});
    }
}

// Dereferences s.clock, s.game and s.playerControls, so it has to run after both buildStandings
// and buildController.
void buildStartRig(berm::Runtime& rt, Scene& s) {
    // The start lights, switched on by the start button; when they end the race
    // camera comes on and releases the computer riders.
    berm::GameObject& rig = kit::panel(rt, "StartRig", s.canvas);
    auto& lights = rig.addComponent<VKT_CountDown>();
    lights._TimeM = s.clock->ref<VKT_TimeManager>();
    lights._gamecontroler = s.game->ref<VKT_GameManager>();
    lights.redlight = kit::panel(rt, "RedLight", &rig.transform()).ref();
    lights.yellowlight = kit::panel(rt, "YellowLight", &rig.transform()).ref();
    lights.greenlight = kit::panel(rt, "GreenLight", &rig.transform()).ref();
    // In the order they are counted: index 0 is the picture of the 3 and index 2 that of the 1.
    lights.countdown = {kit::sprite("count 3"), kit::sprite("count 2"), kit::sprite("count 1")};
    lights.Nbrs = kit::image(rt, "CountNumber", &rig.transform(), {}, false).ref<berm::Image>();
    berm::Image& go = kit::image(rt, "GoSign", &rig.transform(), kit::sprite("go"), false);
    auto& goSound = go.gameObject().addComponent<berm::AudioSource>();
    goSound.playOnAwake = false;
    lights.go = go.ref<berm::Image>();
    lights.Usercontroles = s.playerControls->ref();
    lights.minimap = s.game->minimap;
    lights.beep = kit::clip("start beep", 0.3f);
    lights.gooo = kit::clip("start go", 0.6f);
    // This source has no clip of its own; the beep and the go sound are given to the lights as
    // separate clips.
    auto& source =
        kit::object(rt, "StartSound", &rig.transform()).addComponent<berm::AudioSource>();
    source.playOnAwake = false;
    lights.audioSource = source.ref<berm::AudioSource>();
    // Names run from StartCamera1 to StartCamera3, while their places in the list run from 0 to 2.
    // They get no position here.
    for (int k = 0; k < 3; ++k) {
        berm::GameObject& cam =
            kit::object(rt, fmt::format("StartCamera{}", k + 1), nullptr, false);
        cam.addComponent<berm::Camera>();
        lights.StartingCamera.push_back(cam.ref());
    }
    // No Camera component is added to this object. The lights hold it as their player camera, and
    // switching it on is what wakes RaceStartSignal.
    berm::GameObject& raceCamera = kit::object(rt, "RaceCamera", nullptr, false);
    raceCamera.addComponent<RaceStartSignal>();
    lights.playercamera = raceCamera.ref();
    // The controller keeps one starting rig per level, but this scene has a single rig. Putting it
    // in all ten slots makes any level index lead to the same lights.
    for (int k = 0; k < kLevels; ++k)
        s.game->allStartingCameras.push_back(rig.ref());
}

} // namespace content::race
