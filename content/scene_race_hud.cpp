// The race scene's standings with their displays, the notification board,
// the clock, the rules, the controller with every panel, and the start lights.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/level_data.hpp"
#include "content/riders.hpp"
#include "content/scene_behaviours.hpp"
#include "content/scene_kit.hpp"
#include "content/scene_race.hpp"
#include "platform/kits/star_effects.hpp"
#include "platform/runtime/effects.hpp"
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

constexpr int kLevels = 10;

berm::Template labelTemplate(const std::string& name) {
    // The lambda copies name, because the template can call it after this function has returned.
    // Each call builds a new object at the root.
    return berm::Template(name, [name](berm::Runtime& r) -> berm::GameObject& {
        berm::GameObject& o = r.createObject(name);
        o.addComponent<berm::Text>();
        return o;
    });
}

// A panel's standard way out: restart and back to the menus.
void exits(berm::Runtime& rt, berm::Transform* panel, VKT_GameManager& g, const std::string& tag) {
    kit::button(rt, tag + "RestartButton", panel, g, "restartGame");
    kit::button(rt, tag + "HomeButton", panel, g, "backToMain");
}

} // namespace

// Builds in dependency order: notification board, clock, standings, then rules, since later ones
// hold references to earlier ones. All four are also stored in the Scene, where the other builders
// pick up what they need. The canvas, waypoints, bikes, opponents and chosen bike must already be
// set.
void buildStandings(berm::Runtime& rt, Scene& s) {
    berm::Transform* hud = &kit::panel(rt, "RaceHud", s.canvas, true).transform();
    auto& board = rt.createObject("VKT_NotificatinManager").addComponent<VKT_NotificatinManager>();
    s.board = &board;
    // The four texts below are active but sit in an inactive panel, so they stay hidden until the
    // panel is switched on.
    berm::GameObject& note = kit::panel(rt, "NotificationPanel", hud);
    board.notification = note.ref();
    board.GameMode = kit::text(rt, "RaceTypeText", &note.transform()).ref<berm::Text>();
    board.EliminationPlayer = kit::text(rt, "EliminatedText", &note.transform()).ref<berm::Text>();
    board.TimeAddes = kit::text(rt, "TimeAddedText", &note.transform()).ref<berm::Text>();
    board.lapcompleted = kit::text(rt, "LapNoteText", &note.transform()).ref<berm::Text>();
    berm::GameObject& countdown = kit::panel(rt, "EliminationCountdown", hud);
    board.elminatetimer = countdown.ref();
    board.elminatetimertext =
        kit::text(rt, "EliminationCountdownText", &countdown.transform()).ref<berm::Text>();
    board.wrongway = kit::panel(rt, "WrongWayPanel", hud).ref();
    kit::text(rt, "WrongWayText", &board.wrongway->transform(), "WRONG WAY");

    auto& clock = rt.createObject("VKT_TimeManager").addComponent<VKT_TimeManager>();
    s.clock = &clock;
    // Defaults for all ten levels: 240 for the time and an empty objective. The loop overwrites
    // just what the chosen kind, the table or the entry provides.
    std::vector<int> times(kLevels, 240);
    std::vector<std::string> objectives(kLevels);
    const std::optional<LevelTable> table = builtInLevels();
    for (int k = 0; k < kLevels; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        // Racing takes both time and objective from row k. If the table failed to load or is too
        // short, the slot falls through to the entry's time limit below.
        if (s.choice.kind == Kind::Racing && table && i < table->racing.size()) {
            times[i] = static_cast<int>(table->racing[i].timeLimit);
            objectives[i] = fmt::format("Finish {} in the first three", table->racing[i].name);
        } else if (s.choice.kind == Kind::Stunt && table && i < table->stunt.size()) {
            // Sets the objective alone, so a stunt level with a table row keeps the default time
            // of 240.
            objectives[i] = fmt::format("Ride {} to the finish", table->stunt[i].name);
        } else if (s.choice.entry.timeLimit > 0) {
            // Reached by the other kinds and by racing or stunt levels without a table row. Each
            // such slot gets the chosen entry's limit; a limit of 0 or less leaves the default 240
            // in place.
            times[i] = static_cast<int>(s.choice.entry.timeLimit);
        }
    }
    // The notes are built once here and buildController hands them on from the clock to the
    // controller, so it must run afterwards.
    clock.mgameOrchard = makeGAMENOTE(times, objectives);
    clock.timeText = kit::text(rt, "TimeText", hud, "00:00").ref<berm::Text>();
    clock.cashText = kit::text(rt, "CashText", hud, "0").ref<berm::Text>();
    auto& tick = kit::object(rt, "TickSound", hud).addComponent<berm::AudioSource>();
    tick.playOnAwake = false;
    // The first request for a name fixes the clip, so the ten seconds hold provided that nothing
    // asked for "clock tick" with another length before.
    tick.clip = kit::clip("clock tick", 10);
    clock.tickSound = tick.ref<berm::AudioSource>();
    clock.tickSoundStartAt = 10;

    auto& standings = rt.createObject(SCPSManager::kObjectName).addComponent<SCPSManager>();
    s.standings = &standings;
    standings.setEnabled(false); // the spawn switches it on once the bike is placed
    standings._WaypointContainer = s.track.waypoints;
    // The player goes in first, so Cars[0] is the player and opponent k sits at Cars[k + 1]. The
    // Player flag is set here and left at its default for opponents.
    Car player;
    player.Player = true;
    const std::string typed = rt.prefs().GetString(PrefKeys::PlayerNameTyped);
    player.Name = typed.empty() ? "YOU" : typed;
    player.CarTransform = s.chosenBike->transform().ref();
    player.CarHeight = 2;
    standings.Cars.push_back(player);
    for (std::size_t k = 0; k < s.opponents.size(); ++k) {
        Car c;
        // Opponent k on the track takes its name from rider k in the opponents() list, so both
        // must be in the same order, and that list must be at least as long as s.opponents.
        c.Name = opponents()[k].name;
        c.CarTransform = s.opponents[k]->transform().ref();
        c.CarHeight = 2;
        standings.Cars.push_back(c);
    }
    standings.PlayerPosition = kit::text(rt, "PlacesText", hud, "1").ref<berm::Text>();
    standings.NumberOfPlayers = kit::text(rt, "RidersText", hud).ref<berm::Text>();
    standings.PlayerPositionList = kit::text(rt, "StandingsText", hud).ref<berm::Text>();
    standings.CountDownText = kit::text(rt, "RestartCountdownText", hud).ref<berm::Text>();
    standings.DistanceText = kit::text(rt, "DistanceText", hud).ref<berm::Text>();
    standings.LastLapTime = kit::text(rt, "LastLapText", hud).ref<berm::Text>();
    standings.CurrentLapTime = kit::text(rt, "LapTimeText", hud).ref<berm::Text>();
    standings.LapTracker = kit::text(rt, "LapsText", hud).ref<berm::Text>();
    // Keeps the race at one lap or more: an entry with 0 laps gives MaxLaps 1.
    standings.MaxLaps = std::max(1, s.choice.entry.laps);
    // The label, minimap arrow and direction arrow are handed over as templates, so their objects
    // are built when a template is used, in the runtime passed to it.
    standings.EnemyPositionText = labelTemplate("PlaceLabel");
    standings.WorldCanvas =
        rt.createObject("WorldCanvas").addComponent<berm::Canvas>().ref<berm::Canvas>();
    standings.map.CarArrow =
        berm::Template("MinimapArrow", [](berm::Runtime& r) -> berm::GameObject& {
            berm::GameObject& o = r.createObject("MinimapArrow");
            o.addComponent<berm::SpriteRenderer>().sprite = kit::sprite("minimap arrow");
            return o;
        });
    standings.ArrowGb = berm::Template("DirectionArrow", [](berm::Runtime& r) -> berm::GameObject& {
        berm::GameObject& o = r.createObject("DirectionArrow");
        o.addComponent<berm::MeshRenderer>();
        return o;
    });
    standings.ArrowCameraOffset = {0, 1.2f, 4};
    berm::GameObject& finished = kit::panel(rt, "FinishedPanel", hud);
    standings.finishedPanel.Finished_Panel = finished.ref();
    standings.finishedPanel.FinishedText =
        kit::text(rt, "FinishedText", &finished.transform(), "FINISHED").ref<berm::Text>();
    standings.notificationmanager = board.ref<VKT_NotificatinManager>();
    standings._timemanager = clock.ref<VKT_TimeManager>();
    standings.indecatorimg = kit::panel(rt, "PlaceIndicator", hud).ref();
    standings.indicatortext = kit::text(rt, "PlaceIndicatorText", hud).ref<berm::Text>();
    standings.positionUP = {kit::clip("place up"), kit::clip("place up 2")};
    standings.AllBikes = s.bikes->ref<VKT_TruckSwitchManager>();

    // Comes last, because it refers to both the board and the standings.
    auto& rules = rt.createObject("VKT_LevelManager").addComponent<VKT_LevelManager>();
    s.rules = &rules;
    rules.leveltype = kit::text(rt, "LevelTypeText", hud).ref<berm::Text>();
    rules.notificationinstance = board.ref<VKT_NotificatinManager>();
    rules._positionmanager = standings.ref<SCPSManager>();
}

// Creates the controller first, because the buttons in its panels bind to operations on it, then
// stores references to those panels in its fields. Needs buildStandings to have run, since it
// dereferences s.clock and s.standings; it leaves s.game and s.playerControls for buildStartRig.
void buildController(berm::Runtime& rt, Scene& s) {
    auto& g = rt.createObject("VKT_GameManager").addComponent<VKT_GameManager>();
    s.game = &g;
    s.clock->mGameManager = g.ref<VKT_GameManager>();
    berm::Transform* c = s.canvas;
    g.mgameOrchard = s.clock->mgameOrchard;
    g._TruckSwitchmanager = s.bikes->ref<VKT_TruckSwitchManager>();
    g._positionmanager = s.standings->ref<SCPSManager>();
    g.howManyLevels = kLevels;
    g.levelCash = s.choice.kind == Kind::Stunt ? stuntRewards() : levelRewards();
    g.mainCanvas = c->gameObject().getComponent<berm::Canvas>()->ref<berm::Canvas>();
    // A scene with no object called Main Camera leaves mainCamera as it was; where the object
    // exists, it must carry a Camera component.
    if (auto* main = rt.find("Main Camera"))
        g.mainCamera = main->getComponent<berm::Camera>()->ref<berm::Camera>();

    // On-screen controls: pause, reset and the rider's buttons.
    berm::GameObject& controls = kit::panel(rt, "PlayerControls", c, true);
    s.playerControls = &controls;
    g.playercontrols = controls.ref();
    kit::button(rt, "PauseButton", &controls.transform(), g, "pauseGame");
    // The reset button already exists; moving it under PlayerControls makes it appear and
    // disappear with the other controls. The Button component added next makes it clickable.
    s.resetButton->transform().setParent(&controls.transform());
    kit::bind(s.resetButton->addComponent<berm::Button>(), g, "ResetBtn");
    g.ResetCount_Txt = kit::text(rt, "ResetCountText", &controls.transform()).ref<berm::Text>();
    // A sibling of PlayerControls, not a child, so hiding the controls leaves the map as it is.
    // buildStartRig passes this same reference to the start lights.
    g.minimap = kit::panel(rt, "Minimap", c, true).ref();

    // Loading objects out of the race.
    g.BackToMainLoadig = kit::loadingScreen(rt, "BackToMainLoading", c, scenes::kMenuIndex).ref();
    // Restart goes back to the kind of scene being played: the stunt scene for a stunt level, the
    // race scene otherwise. It uses the quick loader, which takes no wait, while the other three
    // exits use the timed loading screen.
    g.LoadingPanelRESTART =
        kit::quickLoading(rt, "RestartLoading", c,
                          s.choice.kind == Kind::Stunt ? scenes::kStuntIndex : scenes::kRaceIndex)
            .ref();
    g.LoadinNextlevel = kit::loadingScreen(rt, "NextLevelLoading", c, scenes::kLevelsIndex).ref();
    g.championshiploading =
        kit::loadingScreen(rt, "ChampionshipLoading", c, scenes::kBracketIndex).ref();

    // The starting grid with its start button.
    berm::GameObject& grid = kit::panel(rt, "StartingGridPanel", c, true);
    kit::text(rt, "StartingGridTitle", &grid.transform(), s.choice.entry.name);
    kit::button(rt, "StartButton", &grid.transform(), g, "hideObjective");
    g.StartingGridpanal = grid.ref();

    berm::GameObject& pause = kit::panel(rt, "PausePanel", c);
    kit::text(rt, "PauseTitle", &pause.transform(), "PAUSED");
    kit::button(rt, "ResumeButton", &pause.transform(), g, "resumeGame");
    exits(rt, &pause.transform(), g, "Pause");
    g.pauseMenu = pause.ref();

    // Results board: places 1 to 4 with rider and bike names; also the stunt reward.
    berm::GameObject& results = kit::panel(rt, "LevelCompletePanel", c);
    berm::Transform* r = &results.transform();
    kit::text(rt, "ResultsTitle", r, "RESULTS");
    for (int k = 0; k < 4; ++k) {
        // Both lists get one entry per turn, so index k holds the rider and bike for place k + 1.
        // The dash stays for a place that is not filled in.
        g.playernames.push_back(
            kit::text(rt, fmt::format("Place{}Name", k + 1), r, "-").ref<berm::Text>());
        g.vichelename.push_back(
            kit::text(rt, fmt::format("Place{}Bike", k + 1), r, "-").ref<berm::Text>());
    }
    g.nextBtn = kit::button(rt, "NextLevelButton", r, g, "nextLevel").gameObject().ref();
    exits(rt, r, g, "Results");
    // Nested in the results panel but inactive itself, so opening the results does not show the
    // cash until this panel is switched on too. ClaimButton and LevelUpButtons start the same way.
    berm::GameObject& cash = kit::panel(rt, "CashPanel", r);
    g.CashPanel = cash.ref();
    g.Level_Cash = kit::text(rt, "LevelCashText", &cash.transform(), "0").ref<berm::Text>();
    g.Total_Cash = kit::text(rt, "TotalCashText", &cash.transform(), "0").ref<berm::Text>();
    g.ClaimBtn = kit::button(rt, "ClaimButton", r, g, "CalimBtn", {}, false).gameObject().ref();
    berm::GameObject& after = kit::panel(rt, "LevelUpButtons", r);
    kit::button(rt, "StuntNextButton", &after.transform(), g, "nextLevel");
    kit::button(rt, "StuntHomeButton", &after.transform(), g, "backToMain");
    g.LevelUpBtns = after.ref();
    g.levelCompleteMenu = results.ref();

    berm::GameObject& failed = kit::panel(rt, "LevelFailedPanel", c);
    kit::text(rt, "LevelFailedTitle", &failed.transform(), "LEVEL FAILED");
    exits(rt, &failed.transform(), g, "Failed");
    g.levelFailedMenu = failed.ref();

    berm::GameObject& timesUp = kit::panel(rt, "TimesUpPanel", c);
    // The picture starts empty; TIMEOUT, KNOCKOUT and ELIMINATION below hold the three titles, so
    // one panel can cover three ways of losing.
    g.TITTLE = kit::image(rt, "TimesUpTitle", &timesUp.transform()).ref<berm::Image>();
    g.failtexes = kit::text(rt, "TimesUpText", &timesUp.transform()).ref<berm::Text>();
    exits(rt, &timesUp.transform(), g, "TimesUp");
    g.timesUp = timesUp.ref();
    g.TIMEOUT = kit::sprite("title time out");
    g.KNOCKOUT = kit::sprite("title knock out");
    g.ELIMINATION = kit::sprite("title elimination");

    // Championship result: winner and loser with their pictures.
    berm::GameObject& champ = kit::panel(rt, "ChampionshipResultPanel", c);
    auto& result = champ.addComponent<VKT_championshipposirionmanager>();
    // Order matters: the winner's picture is index 0 and the loser's index 1.
    result.Playerimage.push_back(
        kit::image(rt, "WinnerPicture", &champ.transform()).gameObject().ref());
    result.Playerimage.push_back(
        kit::image(rt, "LoserPicture", &champ.transform()).gameObject().ref());
    result.OpponentSprites = opponentPictures();
    result.PlayerSprites = playerPicture();
    result.Winnername = kit::text(rt, "WinnerName", &champ.transform()).ref<berm::Text>();
    result.LoserName = kit::text(rt, "LoserName", &champ.transform()).ref<berm::Text>();
    result.trophyimg =
        kit::image(rt, "Trophy", &champ.transform(), kit::sprite("trophy")).gameObject().ref();
    kit::button(rt, "NextStageButton", &champ.transform(), g, "nextStage");
    kit::button(rt, "ChampionshipHomeButton", &champ.transform(), g, "backToMain");
    g.Championmenu = champ.ref();

    // The star rating effect, drawn by its own camera.
    berm::GameObject& vfx = kit::object(rt, "VfxCamera", nullptr, false);
    g.vfxCamera = vfx.addComponent<berm::Camera>().ref<berm::Camera>();
    g.starEffects = kit::object(rt, "StarEffects", c)
                        .addComponent<berm::StarEffects>()
                        .ref<berm::StarEffects>();
    g.currentStarImage = 1;
    g.currentStarFx = 1;
    g.currentBgFx = 0;
    g.LevelNumber = kit::text(rt, "LevelNumberText", c).ref<berm::Text>();
}

// Must run after buildStandings and buildController, since it dereferences s.clock, s.game and
// s.playerControls and reads the minimap reference from the controller.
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
    // Listed in counting order, so index 0 shows 3 and index 2 shows 1.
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
    auto& source =
        kit::object(rt, "StartSound", &rig.transform()).addComponent<berm::AudioSource>();
    source.playOnAwake = false;
    lights.audioSource = source.ref<berm::AudioSource>();
    for (int k = 0; k < 3; ++k) {
        // The three cameras are root objects, not children of the rig, so switching the rig on
        // does not activate them.
        berm::GameObject& cam =
            kit::object(rt, fmt::format("StartCamera{}", k + 1), nullptr, false);
        cam.addComponent<berm::Camera>();
        lights.StartingCamera.push_back(cam.ref());
    }
    // Has to start inactive: it carries RaceStartSignal, and an active start would free the
    // computer riders before the lights are done.
    berm::GameObject& raceCamera = kit::object(rt, "RaceCamera", nullptr, false);
    raceCamera.addComponent<RaceStartSignal>();
    lights.playercamera = raceCamera.ref();
    // Every level slot points at the one rig, so whichever index from 0 to 9 is looked up, it
    // finds the same start lights. The list has to match howManyLevels, which comes from the same
    // constant.
    for (int k = 0; k < kLevels; ++k)
        s.game->allStartingCameras.push_back(rig.ref());
}

} // namespace content::race
