// The level screen: the carousel of ten racing levels with the race-type
// choice, the ten stunt levels, the four championship cups and the six
// league races, each shown by the mode chosen on the mode screen.
#include <algorithm>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "content/content.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/tracks/level_data.hpp"
#include "progression/data_store.hpp"
#include "progression/entry_fee_label.hpp"
#include "progression/lock_hints.hpp"
#include "progression/vkt_level_lock_manager.hpp"
#include "race/vkt_champoinships.hpp"
#include "race/vkt_international.hpp"

namespace content {

namespace {

constexpr int kLevels = 10;
constexpr int kTitleSize = 44;
const berm::Vec2 kLevelButtonSize{360, 110};
const berm::Vec2 kSideButtonSize{240, 70};
const berm::Vec2 kCardSize{320, 130};
constexpr float kCardGap = 36;

// A level button with its lock badge as first child; only level 1 starts open and shown.
// The carousel shows one level at a time, so every level button takes the middle.
berm::Button& levelButton(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                          VKT_LevelLockManager& screen, int level) {
    berm::Button& b = kit::button(rt, name, parent, screen, "startLevel", level, level == 0);
    kit::place(b, kLevelButtonSize, kit::Anchor::Centre, {0, 0});
    kit::image(rt, name + "Lock", &b.transform(), kit::sprite("lock badge"), level != 0);
    kit::text(rt, name + "Label", &b.transform(), fmt::format("LEVEL {}", level + 1));
    kit::tween(b.gameObject());
    b.interactable = level == 0;
    return b;
}

void title(berm::Runtime& rt, const std::string& name, berm::Transform* panel,
           const std::string& value) {
    berm::Text& t = kit::text(rt, name, panel, value);
    t.fontSize = kTitleSize;
    kit::place(t, {900, 70}, kit::Anchor::Top, {0, 40});
}

void backButton(berm::Runtime& rt, const std::string& name, berm::Transform* panel,
                VKT_LevelLockManager& screen) {
    kit::place(kit::button(rt, name, panel, screen, "backButton"), kSideButtonSize,
               kit::Anchor::BottomLeft, {32, 32});
}

// Under the carousel: how to open the level shown, while it is locked
// (level k + 1 opens when level k is won).
void lockHint(berm::Runtime& rt, const std::string& name, berm::Transform* panel,
              const std::vector<berm::Button*>& levels, const std::string& what) {
    berm::Text& line = kit::text(rt, name, panel);
    line.fontSize = 24;
    line.color = {1.0f, 0.85f, 0.35f, 1};
    kit::place(line, {800, 40}, kit::Anchor::Centre, {0, -(kLevelButtonSize.y * 0.5f + 36)});
    auto& hints = line.gameObject().addComponent<LockHints>();
    hints.text = line.ref<berm::Text>();
    for (std::size_t k = 1; k < levels.size(); ++k)
        hints.entries.push_back(
            {levels[k]->ref<berm::Selectable>(), fmt::format("WIN {} {} TO OPEN IT", what, k)});
}

// The carousel's arrows either side of the level button and its way back.
void carouselButtons(berm::Runtime& rt, berm::Transform* panel, VKT_LevelLockManager& screen,
                     const std::string& next, const std::string& previous,
                     const std::string& back) {
    const float side = kLevelButtonSize.x * 0.5f + kSideButtonSize.x * 0.5f + 48;
    berm::Button& forward = kit::button(rt, next, panel, screen, "NEXTLEVEL");
    forward.gameObject().getComponent<berm::Text>()->text = "NEXT >";
    kit::place(forward, kSideButtonSize, kit::Anchor::Centre, {side, 0});
    berm::Button& backward = kit::button(rt, previous, panel, screen, "preLEVEL");
    backward.gameObject().getComponent<berm::Text>()->text = "< PREVIOUS";
    kit::place(backward, kSideButtonSize, kit::Anchor::Centre, {-side, 0});
    backButton(rt, back, panel, screen);
}

// Card `k` of `count` in rows of `perRow`, the whole block centred under the title.
berm::Vec2 cardOffset(int k, int count, int perRow) {
    const int rows = (count + perRow - 1) / perRow;
    const int row = k / perRow, col = k % perRow;
    const int inRow = std::min(perRow, count - row * perRow);
    const berm::Vec2 pitch = kCardSize + berm::Vec2(kCardGap);
    return {(static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * pitch.x,
            (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * pitch.y + 10};
}

// A cup or league card: its button on top, the entry fee under it.
void card(berm::Runtime& rt, berm::GameObject& holder, berm::Behaviour& entry,
          const std::string& name, const std::string& arg, int fee) {
    kit::place(
        kit::button(rt, name + "Button", &holder.transform(), entry, "loadchamiopnship", arg),
        {kCardSize.x, 80}, kit::Anchor::Top);
    // The fee as the entry takes it: free when the balance falls short.
    berm::Text& price = kit::text(rt, name + "Fee", &holder.transform(),
                                  EntryFeeLabel::textFor(fee, static_cast<float>(fee)));
    price.fontSize = 24;
    price.color = {1.0f, 0.85f, 0.35f, 1};
    kit::place(price, {kCardSize.x, 40}, kit::Anchor::Bottom);
    auto& shown = holder.addComponent<EntryFeeLabel>();
    shown.fee = fee;
    shown.label = price.ref<berm::Text>();
}

} // namespace

void buildLevelScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    std::string error;
    const std::optional<LevelTable> table = builtInLevels(&error);
    if (!table)
        rt.log().error("LevelSelection: the level table cannot be read: " + error);

    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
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
    screen.loading = kit::loadingScreen(rt, "RaceLoading", canvas, scenes::kRaceIndex).ref();
    screen.stuntloading = kit::loadingScreen(rt, "StuntLoading", canvas, scenes::kStuntIndex).ref();
    screen.backLoading = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kModesIndex).ref();

    // Racing levels: a carousel showing one level at a time; a level button opens
    // the race-type choice, a dialog drawn over the carousel.
    title(rt, "LevelSelectionTitle", &racing.transform(), "SELECT LEVEL");
    std::vector<berm::Button*> levels;
    for (int k = 0; k < kLevels; ++k) {
        berm::Button& b =
            levelButton(rt, fmt::format("Level{}Button", k + 1), &racing.transform(), screen, k);
        levels.push_back(&b);
        screen.buttons.push_back(b.gameObject().ref());
        screen.Outlines.push_back(
            kit::panel(rt, fmt::format("Level{}Outline", k + 1), &racing.transform()).ref());
    }
    carouselButtons(rt, &racing.transform(), screen, "NextLevelButton", "PreviousLevelButton",
                    "LevelBackButton");
    lockHint(rt, "LevelLockHint", &racing.transform(), levels, "LEVEL");
    berm::GameObject& raceTypes = kit::panel(rt, "RaceTypePanel", &racing.transform());
    kit::place(raceTypes, kit::kScreenSize);
    kit::backdrop(raceTypes);
    auto& raceTypeToggle = raceTypes.addComponent<PanelToggle>();
    kit::text(rt, "RaceTypeTitle", &raceTypes.transform(), "SELECT RACE TYPE");
    for (const char* type : VKT_LevelLockManager::kRaceTypes) {
        berm::Button& b = kit::button(rt, std::string(type) + "Button", &raceTypes.transform(),
                                      screen, "SetMode", std::string(type));
        // The race type's key is spelled "Curcuit"; the player reads the word.
        if (std::string_view(type) == "Curcuit")
            if (auto* label = b.gameObject().getComponent<berm::Text>())
                label->text = "CIRCUIT";
    }
    kit::button(rt, "RaceTypeCloseButton", &raceTypes.transform(), raceTypeToggle, "Hide");
    for (berm::Button* b : levels)
        kit::bind(*b, raceTypeToggle, "Show");

    // Stunt levels start at once.
    title(rt, "StuntLevelTitle", &stunts.transform(), "SELECT STUNT LEVEL");
    std::vector<berm::Button*> stuntLevels;
    for (int k = 0; k < kLevels; ++k) {
        berm::Button& b = levelButton(rt, fmt::format("StuntLevel{}Button", k + 1),
                                      &stunts.transform(), screen, k);
        stuntLevels.push_back(&b);
        screen.stunt_btns.push_back(b.gameObject().ref());
        screen.stunt_outline.push_back(
            kit::panel(rt, fmt::format("StuntLevel{}Outline", k + 1), &stunts.transform()).ref());
    }
    carouselButtons(rt, &stunts.transform(), screen, "StuntNextButton", "StuntPreviousButton",
                    "StuntBackButton");
    lockHint(rt, "StuntLockHint", &stunts.transform(), stuntLevels, "STUNT LEVEL");

    // Championship cups: "cup,fee" on each button, the bracket scene behind them.
    title(rt, "ChampionshipTitle", &cups.transform(), "CHAMPIONSHIP");
    berm::GameObject& bracketLoading =
        kit::loadingScreen(rt, "BracketLoading", canvas, scenes::kBracketIndex);
    for (int cup = 0; cup < VKT_champoinships::kCupCount; ++cup) {
        const int fee =
            table && cup < static_cast<int>(table->championship.size())
                ? static_cast<int>(table->championship[static_cast<std::size_t>(cup)].fee)
                : cupFee(cup);
        berm::GameObject& holder =
            kit::panel(rt, fmt::format("Cup{}", cup + 1), &cups.transform(), true);
        kit::place(holder, kCardSize, kit::Anchor::Centre,
                   cardOffset(cup, VKT_champoinships::kCupCount, 2));
        auto& entry = holder.addComponent<VKT_champoinships>();
        entry.loading = bracketLoading.ref();
        card(rt, holder, entry, fmt::format("Cup{}", cup + 1), fmt::format("{},{}", cup, fee), fee);
    }
    backButton(rt, "ChampionshipBackButton", &cups.transform(), screen);

    // League races: "league,fee", straight to the race scene.
    title(rt, "LeagueTitle", &leagues.transform(), "INTERNATIONAL LEAGUE");
    for (int league = 0; league < VKT_international::kLeaugeCount; ++league) {
        const int fee = table && league < static_cast<int>(table->league.size())
                            ? static_cast<int>(table->league[static_cast<std::size_t>(league)].fee)
                            : leagueFee(league);
        berm::GameObject& holder =
            kit::panel(rt, fmt::format("League{}", league + 1), &leagues.transform(), true);
        kit::place(holder, kCardSize, kit::Anchor::Centre,
                   cardOffset(league, VKT_international::kLeaugeCount, 3));
        auto& entry = holder.addComponent<VKT_international>();
        entry.loading = screen.loading;
        card(rt, holder, entry, fmt::format("League{}", league + 1),
             fmt::format("{},{}", league, fee), fee);
    }
    backButton(rt, "LeagueBackButton", &leagues.transform(), screen);
    kit::arrange(canvasObject);
}

} // namespace content
