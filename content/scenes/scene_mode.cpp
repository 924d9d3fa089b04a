// The mode screen: race or stunt first, then quick race, championship or
// international league (the last two open with progress); or the missions.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "progression/data_store.hpp"
#include "progression/game_mode.hpp"
#include "progression/lock_hints.hpp"

namespace content {

// Builds the screen where the player picks a kind of ride. One Game_Mode component receives nearly
// every tap: buttons name its operations as strings, and it holds the panels, the loading screens
// and the two locked buttons. The missions button goes round it and shows its own loading screen
// through a PanelToggle. Championship and league start locked, and the same two constants feed
// both Game_Mode and the hint text, so the words and the numbers cannot drift apart.
void buildModeScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& modes = kit::object(rt, "Game_Mode");
    auto& g = modes.addComponent<Game_Mode>();

    berm::GameObject& choice = kit::panel(rt, "ModeChoicePanel", canvas, true);
    kit::text(rt, "ModeTitle", &choice.transform(), "CHOOSE YOUR RIDE");
    berm::GameObject& race = kit::panel(rt, "RacePanel", canvas);
    kit::text(rt, "RaceTitle", &race.transform(), "RACING");
    // How the locked modes open, while they are locked.
    const std::string champHint =
        fmt::format("WIN LEVEL {} TO OPEN THE CHAMPIONSHIP", kChampionshipOpensAt);
    const std::string leagueHint = fmt::format("WIN LEVEL {} TO OPEN THE LEAGUE", kLeagueOpensAt);
    // Starts with both hints joined by a slash, as both modes are built locked. LockHints is given
    // this text further down.
    berm::Text& lockLine =
        kit::text(rt, "RaceLockHint", &race.transform(), champHint + " / " + leagueHint);
    lockLine.fontSize = 22;
    lockLine.color = {1.0f, 0.85f, 0.35f, 1};
    berm::GameObject& stunt = kit::panel(rt, "StuntPanel", canvas);
    kit::text(rt, "StuntTitle", &stunt.transform(), "STUNTS");
    // Has to name the panel that is built active, which is the choice panel; the race and stunt
    // panels start hidden.
    g.currentPanel = choice.ref();
    g.racePanel = race.ref();
    g.stuntPanel = stunt.ref();
    g.levelSelectionLoading =
        kit::loadingScreen(rt, "LevelSelectionLoading", canvas, scenes::kLevelsIndex).ref();
    g.backLoading = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kMenuIndex).ref();
    // Nothing activates it; kept for the bracket screen it would open.
    g.championshipLoading =
        kit::loadingScreen(rt, "ChampionshipLoading", canvas, scenes::kLevelsIndex).ref();
    // Use the constants here and not plain numbers: the hints above are written from them.
    g.unlockechampnbr = kChampionshipOpensAt;
    g.unlockLeaugenbr = kLeagueOpensAt;

    kit::button(rt, "RacingButton", &choice.transform(), g, "racingPanel");
    kit::button(rt, "StuntsButton", &choice.transform(), g, "Stuntpanel");
    // The mission family's own menu.
    berm::GameObject& missions =
        kit::loadingScreen(rt, "MissionLoading", canvas, scenes::kMissionsIndex);
    // The toggle sits on the loading screen itself, so Show opens the mission menu without
    // touching Game_Mode.
    auto& openMissions = missions.addComponent<PanelToggle>();
    kit::button(rt, "MissionsButton", &choice.transform(), openMissions, "Show");
    kit::button(rt, "ModeBackButton", &choice.transform(), g, "back");

    kit::button(rt, "QuickRaceButton", &race.transform(), g, "racingMode");
    berm::Button& champ =
        kit::button(rt, "ChampionshipButton", &race.transform(), g, "championshipmode");
    kit::image(rt, "ChampionshipLock", &champ.transform(), kit::sprite("lock badge"));
    // Locked from the start, so the button cannot be used before something opens it. The lock
    // badge is a child of the button and belongs to it.
    champ.interactable = false;
    berm::Button& league = kit::button(rt, "LeagueButton", &race.transform(), g, "Leaugemode");
    kit::image(rt, "LeagueLock", &league.transform(), kit::sprite("lock badge"));
    league.interactable = false;
    g.championshipbtn = champ.gameObject().ref();
    g.Leaugebtn = league.gameObject().ref();
    auto& hints = lockLine.gameObject().addComponent<LockHints>();
    hints.text = lockLine.ref<berm::Text>();
    // Each entry pairs a button with its own half of the line, so a hint can be judged by the
    // state of the button it speaks of.
    hints.entries = {{champ.ref<berm::Selectable>(), champHint},
                     {league.ref<berm::Selectable>(), leagueHint}};
    kit::button(rt, "TimeAttackButton", &race.transform(), g, "Timeattack");
    kit::button(rt, "RaceBackButton", &race.transform(), g, "previousbtn");

    kit::button(rt, "StuntModeButton", &stunt.transform(), g, "stuntmode");
    // Both inner panels go back through the same previousbtn operation, while the choice panel
    // uses back.
    kit::button(rt, "StuntBackButton", &stunt.transform(), g, "previousbtn");
    kit::arrange(canvasObject);
}

} // namespace content
