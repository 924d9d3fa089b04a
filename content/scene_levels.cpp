// The level screen: the carousel of ten racing levels with the race-type
// choice, the ten stunt levels, the four championship cups and the six
// league races, each shown by the mode chosen on the mode screen.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/level_data.hpp"
#include "content/scene_behaviours.hpp"
#include "content/scene_builders.hpp"
#include "content/scene_kit.hpp"
#include "progression/data_store.hpp"
#include "progression/vkt_level_lock_manager.hpp"
#include "race/vkt_champoinships.hpp"
#include "race/vkt_international.hpp"

namespace content {

namespace {

constexpr int kLevels = 10;

// A level button with its lock badge as first child; only level 1 starts open and shown.
berm::Button& levelButton(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                          VKT_LevelLockManager& screen, int level) {
    // The level is zero-based and goes to startLevel as is, while the label counts from one. Level
    // 0 gives a visible, clickable button with its badge hidden; level 3 gives a hidden,
    // non-interactable button labelled LEVEL 4 with its badge switched on.
    berm::Button& b = kit::button(rt, name, parent, screen, "startLevel", level, level == 0);
    // Created before the label, so that the badge stays child 0 of the button.
    kit::image(rt, name + "Lock", &b.transform(), kit::sprite("lock badge"), level != 0);
    kit::text(rt, name + "Label", &b.transform(), fmt::format("LEVEL {}", level + 1));
    kit::tween(b.gameObject());
    b.interactable = level == 0;
    return b;
}

} // namespace

void buildLevelScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    std::string error;
    const std::optional<LevelTable> table = builtInLevels(&error);
    // A missing table is logged but not fatal: the scene is still built, and the fees further down
    // fall back to cupFee and leagueFee.
    if (!table)
        rt.log().error("LevelSelection: the level table cannot be read: " + error);

    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    // The manager sits at the root, outside the canvas, and exists before the panels because
    // buttons in them bind to it as their target.
    berm::GameObject& screenObject = kit::object(rt, "VKT_LevelLockManager");
    auto& screen = screenObject.addComponent<VKT_LevelLockManager>();

    berm::GameObject& racing = kit::panel(rt, "LevelSelectionPanel", canvas);
    berm::GameObject& cups = kit::panel(rt, "ChampionshipPanel", canvas);
    berm::GameObject& leagues = kit::panel(rt, "LeaguePanel", canvas);
    berm::GameObject& stunts = kit::panel(rt, "StuntLevelPanel", canvas);
    screen.LevelseletionMenu = racing.ref();
    screen.ChampionShipMenu = cups.ref();
    screen.interenationalLeague = leagues.ref();
    screen.stuntlevels = stunts.ref();
    // The three loading screens differ in name and target scene, and each keeps the default wait
    // of 1.5 seconds.
    screen.loading = kit::loadingScreen(rt, "RaceLoading", canvas, scenes::kRaceIndex).ref();
    screen.stuntloading = kit::loadingScreen(rt, "StuntLoading", canvas, scenes::kStuntIndex).ref();
    screen.backLoading = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kModesIndex).ref();

    // Racing levels: a level button opens the race-type choice.
    kit::text(rt, "LevelSelectionTitle", &racing.transform(), "SELECT LEVEL");
    berm::GameObject& raceTypes = kit::panel(rt, "RaceTypePanel", &racing.transform());
    // The toggle lives on the race-type panel itself, and both the level buttons and the close
    // button bind to it by operation name.
    auto& raceTypeToggle = raceTypes.addComponent<PanelToggle>();
    kit::text(rt, "RaceTypeTitle", &raceTypes.transform(), "SELECT RACE TYPE");
    // Each type string has two uses: it names the button and travels to SetMode as the argument,
    // so a changed entry in kRaceTypes changes both.
    for (const char* type : VKT_LevelLockManager::kRaceTypes)
        kit::button(rt, std::string(type) + "Button", &raceTypes.transform(), screen, "SetMode",
                    std::string(type));
    kit::button(rt, "RaceTypeCloseButton", &raceTypes.transform(), raceTypeToggle, "Hide");
    for (int k = 0; k < kLevels; ++k) {
        berm::Button& b =
            levelButton(rt, fmt::format("Level{}Button", k + 1), &racing.transform(), screen, k);
        // Second binding on the same button: levelButton already added startLevel with k, and this
        // one opens the race-type panel.
        kit::bind(b, raceTypeToggle, "Show");
        screen.buttons.push_back(b.gameObject().ref());
        // buttons and Outlines grow together, so index k means the same level in both;
        // Level4Button and Level4Outline are both at index 3.
        screen.Outlines.push_back(
            kit::panel(rt, fmt::format("Level{}Outline", k + 1), &racing.transform()).ref());
    }
    kit::button(rt, "NextLevelButton", &racing.transform(), screen, "NEXTLEVEL");
    kit::button(rt, "PreviousLevelButton", &racing.transform(), screen, "preLEVEL");
    kit::button(rt, "LevelBackButton", &racing.transform(), screen, "backButton");

    // Stunt levels start at once.
    kit::text(rt, "StuntLevelTitle", &stunts.transform(), "SELECT STUNT LEVEL");
    for (int k = 0; k < kLevels; ++k) {
        // No race-type binding is added here, so a click runs startLevel alone. The two stunt
        // lists below share their index in the same way as the racing ones.
        berm::Button& b = levelButton(rt, fmt::format("StuntLevel{}Button", k + 1),
                                      &stunts.transform(), screen, k);
        screen.stunt_btns.push_back(b.gameObject().ref());
        screen.stunt_outline.push_back(
            kit::panel(rt, fmt::format("StuntLevel{}Outline", k + 1), &stunts.transform()).ref());
    }
    kit::button(rt, "StuntNextButton", &stunts.transform(), screen, "NEXTLEVEL");
    kit::button(rt, "StuntPreviousButton", &stunts.transform(), screen, "preLEVEL");
    kit::button(rt, "StuntBackButton", &stunts.transform(), screen, "backButton");

    // Championship cups: "cup,fee" on each button, the bracket scene behind them.
    kit::text(rt, "ChampionshipTitle", &cups.transform(), "CHAMPIONSHIP");
    // One bracket loading screen serves every cup, so it is made once, outside the loop.
    berm::GameObject& bracketLoading =
        kit::loadingScreen(rt, "BracketLoading", canvas, scenes::kBracketIndex);
    for (int cup = 0; cup < VKT_champoinships::kCupCount; ++cup) {
        // The fee comes from the table when it loaded and has a row for this cup; otherwise cupFee
        // supplies it. With three rows, cup index 3 uses the fallback.
        const int fee =
            table && cup < static_cast<int>(table->championship.size())
                ? static_cast<int>(table->championship[static_cast<std::size_t>(cup)].fee)
                : cupFee(cup);
        berm::GameObject& holder =
            kit::panel(rt, fmt::format("Cup{}", cup + 1), &cups.transform(), true);
        auto& entry = holder.addComponent<VKT_champoinships>();
        entry.loading = bracketLoading.ref();
        // Index and fee travel as one string, index first and without a space: cup 2 with a fee of
        // 50 gives "2,50". The label below prints the same fee variable, so the price shown
        // matches the one passed on.
        kit::button(rt, fmt::format("Cup{}Button", cup + 1), &holder.transform(), entry,
                    "loadchamiopnship", fmt::format("{},{}", cup, fee));
        kit::text(rt, fmt::format("Cup{}Fee", cup + 1), &holder.transform(),
                  fmt::format("ENTRY {}", fee));
    }
    kit::button(rt, "ChampionshipBackButton", &cups.transform(), screen, "backButton");

    // League races: "league,fee", straight to the race scene.
    kit::text(rt, "LeagueTitle", &leagues.transform(), "INTERNATIONAL LEAGUE");
    for (int league = 0; league < VKT_international::kLeaugeCount; ++league) {
        const int fee = table && league < static_cast<int>(table->league.size())
                            ? static_cast<int>(table->league[static_cast<std::size_t>(league)].fee)
                            : leagueFee(league);
        berm::GameObject& holder =
            kit::panel(rt, fmt::format("League{}", league + 1), &leagues.transform(), true);
        auto& entry = holder.addComponent<VKT_international>();
        // Leagues reuse the RaceLoading screen, so screen.loading must be assigned before this
        // loop.
        entry.loading = screen.loading;
        kit::button(rt, fmt::format("League{}Button", league + 1), &holder.transform(), entry,
                    "loadchamiopnship", fmt::format("{},{}", league, fee));
        kit::text(rt, fmt::format("League{}Fee", league + 1), &holder.transform(),
                  fmt::format("ENTRY {}", fee));
    }
    kit::button(rt, "LeagueBackButton", &leagues.transform(), screen, "backButton");
    // Called last, once everything under the canvas exists; a control created after this call
    // would not be there when it runs.
    kit::arrange(canvasObject);
}

} // namespace content
