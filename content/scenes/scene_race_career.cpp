// The race scene's spawn, career managers and track wiring: the position
// manager's start points and prop sets per level, the championship and league
// managers with their track sets, the starting grid, the finish points, and
// the track furniture pointed at the standings, the rules and the player.
#include <algorithm>

#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_race.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "progression/coins_store.hpp"
#include "progression/coint_manager.hpp"
#include "race/finish_line.hpp"
#include "race/game_fail.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_champion_manager.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_internationalleauge_manager.hpp"
#include "race/vkt_just_stop_opponent.hpp"
#include "race/vkt_level_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_stagemanget.hpp"
#include "race/vkt_starting_gridmanger.hpp"
#include "race/vkt_time_adder.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/race_results_board.hpp"

namespace content::race {

namespace {

constexpr int kLevels = 10;
constexpr int kCups = 4;
constexpr int kLeagues = 6;

// Entry `use` of the array is `real`; every other entry is an empty
// placeholder under `holder`, so that keeping one entry never removes the real one.
std::vector<berm::Ref<berm::GameObject>> slots(berm::Runtime& rt, int count, int use,
                                               berm::GameObject* real, berm::Transform* holder,
                                               const std::string& name) {
    std::vector<berm::Ref<berm::GameObject>> out;
    for (int k = 0; k < count; ++k) {
        if (k == use && real)
            out.push_back(real->ref());
        else
            out.push_back(
                rt.createObject(fmt::format("{} {} (not in this scene)", name, k + 1), holder)
                    .ref());
    }
    return out;
}

// The name on grid slot k: the player's, or the rider of that record; in a
// championship slot 1 is the opponent drawn for the stage.
std::string gridName(berm::Runtime& rt, const Scene& s, int k) {
    if (k == 0)
        return "YOU";
    if (s.choice.kind == Kind::Championship && k == 1) {
        const int drawn = rt.prefs().GetInt(PrefKeys::Opponent);
        if (drawn >= 1 && drawn <= static_cast<int>(opponents().size()))
            return opponents()[static_cast<std::size_t>(drawn - 1)].name;
    }
    const auto& cars = s.standings->Cars;
    return static_cast<std::size_t>(k) < cars.size() ? cars[static_cast<std::size_t>(k)].Name
                                                     : std::string("-");
}

// The portrait on grid slot `k`: the player's, or the named opponent's own
// picture; a rider the roster does not name gets the plain one.
std::string gridPicture(berm::Runtime& rt, const Scene& s, int k) {
    if (k == 0)
        return "player picture";
    const std::string name = gridName(rt, s, k);
    for (const auto& o : opponents())
        if (o.name == name && !o.picture.empty())
            return o.picture;
    return "grid rider";
}

} // namespace

void buildCareer(berm::Runtime& rt, Scene& s) {
    berm::GameObject* trackRoot = s.track.root.get();
    const BuiltStart* start = s.track.start(s.choice.entry.start);
    berm::GameObject* pole = start ? start->point.get() : nullptr;
    const int level = VKT_PlayerPositionManager::currentLevel;
    const Kind kind = s.choice.kind;

    // Level props: the ordinary levels' sets (the track itself for a racing or stunt level).
    berm::GameObject& levelItems = rt.createObject("LevelItems");
    berm::GameObject& cupSets = rt.createObject("ChampionshipTracks");
    berm::GameObject& leagueSets = rt.createObject("LeagueTracks");
    berm::GameObject& spare = rt.createObject("UnusedStartPoints");

    auto& positions =
        rt.createObject("VKT_PlayerPositionManager").addComponent<VKT_PlayerPositionManager>();
    positions.mGameManager = s.game->ref<VKT_GameManager>();
    positions.mTruckSwitchManager = s.bikes->ref<VKT_TruckSwitchManager>();
    positions.playerHolder = s.playerHolder->ref();
    positions.playerPositions =
        slots(rt, std::max(kLevels, level + 1), level, pole, &spare.transform(), "StartPoint");
    const bool ordinary = kind == Kind::Racing || kind == Kind::Stunt;
    positions.levelItems = slots(rt, std::max(kLevels, level + 1), ordinary ? level : -1, trackRoot,
                                 &levelItems.transform(), "Level");
    s.game->mPlayerPosManager = positions.ref<VKT_PlayerPositionManager>();
    s.game->LevelContainer = levelItems.ref();

    auto& champ = rt.createObject("VKT_ChampionManager").addComponent<VKT_ChampionManager>();
    champ.Stages = slots(rt, kCups, kind == Kind::Championship ? s.choice.index : -1, trackRoot,
                         &cupSets.transform(), "Cup");
    champ.allplayers.push_back(s.chosenBike->ref());
    s.game->allplayers.push_back(s.chosenBike->ref());
    for (berm::GameObject* o : s.opponents) {
        champ.allplayers.push_back(o->ref());
        s.game->allplayers.push_back(o->ref());
    }
    if (start && start->slotPositions.size() > 1) {
        berm::GameObject& slot = rt.createObject("ChallengerSlot", &spare.transform());
        slot.transform().setPosition(start->slotPositions[1]);
        if (start->slotRotations.size() > 1)
            slot.transform().setRotation(start->slotRotations[1]);
        champ.position = slot.ref();
    } else {
        champ.position = pole ? pole->ref() : berm::Ref<berm::GameObject>();
    }
    champ.levelitems = levelItems.ref();
    champ.track = trackRoot ? trackRoot->ref() : berm::Ref<berm::GameObject>();
    champ.rpsstorage = s.standings->ref<SCPSManager>();

    auto& league = rt.createObject("VKT_InternationalleaugeMANAGER")
                       .addComponent<VKT_InternationalleaugeMANAGER>();
    league.levelitems = levelItems.ref();
    league.ChampionShip = cupSets.ref();
    league.Leauges = slots(rt, kLeagues, kind == Kind::League ? s.choice.index : -1, trackRoot,
                           &leagueSets.transform(), "League");
    league._positionmanager = s.standings->ref<SCPSManager>();

    // The starting grid: slot 0 is the player's, with its name on child 1.
    // A slot for each rider in the race (a stunt level has the player alone); a
    // championship shows only the player's and the opponent's. The slots shown
    // stand side by side in the middle.
    auto& grid = s.game->StartingGridpanal->addComponent<VKT_startingGridmanger>();
    const int riders = std::clamp(static_cast<int>(s.standings->Cars.size()), 1, 4);
    const int shown = kind == Kind::Championship ? std::min(riders, 2) : riders;
    for (int k = 0; k < riders; ++k) {
        berm::GameObject& slot = kit::panel(rt, fmt::format("GridSlot{}", k + 1),
                                            &s.game->StartingGridpanal->transform(), true);
        const float column =
            static_cast<float>(std::min(k, shown - 1)) - static_cast<float>(shown - 1) * 0.5f;
        kit::place(slot, {260, 260}, kit::Anchor::Centre, {column * 280, 10});
        kit::image(rt, "Picture", &slot.transform(), kit::sprite(gridPicture(rt, s, k)));
        kit::text(rt, "Name", &slot.transform(), gridName(rt, s, k));
        grid.allplayers.push_back(slot.ref());
    }

    // Finish points: a championship switches on the ones of its cup and stage.
    if (kind == Kind::Championship && !s.track.finishPoints.empty()) {
        auto& stages = rt.createObject("VKT_stagemanget").addComponent<VKT_stagemanget>();
        for (const auto& f : s.track.finishPoints)
            if (VKT_justStopOpponent* p = f.get())
                p->gameObject().setActive(false);
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& f = s.track.finishPoints[std::min(k, s.track.finishPoints.size() - 1)];
            if (VKT_justStopOpponent* p = f.get())
                stages.finishpoint.push_back(p->gameObject().ref());
        }
    }
}

void wireTrack(berm::Runtime& rt, Scene& s) {
    BuiltTrack& t = s.track;
    auto& finder = rt.createObject("VKT_findPosition").addComponent<VKT_findPosition>();
    for (const Car& c : s.standings->Cars)
        finder.allPlayers.push_back(c.CarTransform);
    for (const auto& cp : t.checkpoints)
        if (VKT_checkPoint* p = cp.get())
            finder.allCheckPoint.push_back(p->transform().ref());
    finder._truckSwitchmanager = s.bikes->ref<VKT_TruckSwitchManager>();
    finder.positionMng = s.standings->ref<SCPSManager>();
    finder.opponents = static_cast<int>(s.opponents.size());

    auto wireCheckpoint = [&](VKT_checkPoint* p) {
        if (!p)
            return;
        p->mg = s.bikes->ref<VKT_TruckSwitchManager>();
        p->_positionmanager = s.standings->ref<SCPSManager>();
        p->find_Position = finder.ref<VKT_findPosition>();
    };
    for (const auto& cp : t.checkpoints)
        wireCheckpoint(cp.get());
    wireCheckpoint(t.finishCheckpoint.get());

    berm::GameObject& fireworks = kit::object(rt, "Fireworks", nullptr, false);
    fireworks.addComponent<berm::ParticleSystem>();
    // The stunt finish lights them at the line: the results board takes the time there.
    if (berm::GameObject* results = rt.find("RaceResults"))
        if (auto* board = results->getComponent<RaceResultsBoard>())
            board->finishSignal = fireworks.ref();
    for (const auto& f : t.finishPoints) {
        VKT_justStopOpponent* p = f.get();
        if (!p)
            continue;
        p->finish = true;
        p->_TruckSwitchmanager = s.bikes->ref<VKT_TruckSwitchManager>();
        p->firework = fireworks.ref();
        p->playercontrols = s.playerControls->ref();
        p->notification = s.board->ref<VKT_NotificatinManager>();
        p->levelManager = s.rules->ref<VKT_LevelManager>();
        p->_positionmanager = s.standings->ref<SCPSManager>();
        p->mainparent = s.playerHolder->ref();
    }
    // The lap is counted where the line is drawn, just after the finish point
    // has read the lap being finished; the last waypoint's radius reaches
    // several metres before the line, so counting there would let the finish
    // point read the next lap already and end a race of several laps one lap early.
    if (FinishLine* line = t.finishLine.get()) {
        line->scps = s.standings->ref<SCPSManager>();
        s.standings->UsesFinishLapCollider = true;
    }
    for (const auto& g : t.timeGates) {
        VKT_TimeAdder* gate = g.get();
        if (!gate)
            continue;
        gate->notifimanager = s.board->ref<VKT_NotificatinManager>();
        gate->timepoints = s.board->TimeAddes;
        gate->findPosition = finder.ref<VKT_findPosition>();
    }
    for (const auto& z : t.fallZones)
        if (GAME_Fail* zone = z.get())
            zone->ResetButton = s.resetButton->ref();
    for (const auto& f : t.stuntFinishes) {
        if (auto* finish = f ? f->getComponent<justStopOpponent>() : nullptr) {
            finish->playerControls = s.keys->ref<keyboardControls>();
            finish->FireWork = fireworks.ref();
        }
    }

    berm::GameObject& counter = kit::object(rt, "CoinCounter");
    auto& pickSound = counter.addComponent<berm::AudioSource>(); // the counter plays it
    pickSound.playOnAwake = false;
    pickSound.clip = kit::clip("coin pick");
    auto& coins = counter.addComponent<cointManager>();
    // With the rest of the HUD, under the starting grid while it shows.
    berm::GameObject* hudPanel = rt.find("RaceHud");
    berm::Transform* hud = hudPanel ? &hudPanel->transform() : s.canvas;
    // The one balance, as every coin display shows it (coins picked up are paid
    // into it), right of its coin; the race cash counter is kept off screen.
    berm::Text& coinsText = kit::text(rt, "CoinsText", hud, "0");
    kit::place(coinsText, {130, 40}, kit::Anchor::TopRight, {24, 228});
    coinsText.gameObject().addComponent<Coins_Store>()._CoinsCount = coinsText.ref<berm::Text>();
    berm::Image& coinIcon = kit::image(rt, "CoinsIcon", hud, kit::sprite("coin"));
    kit::place(coinIcon, {34, 34}, kit::Anchor::TopRight, {158, 231});
    coins.totalCoinsText =
        kit::text(rt, "RaceCashText", &counter.transform(), "0", false).ref<berm::Text>();
    t.connectPlayer(s.chosenPedals, &coins, s.hub);
}

} // namespace content::race
