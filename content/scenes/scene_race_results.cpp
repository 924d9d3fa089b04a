// The end of a race in the race scenes: the results board (place, rider, bike,
// finish time, the winner, the coins paid, the level's best time), the stunt
// level's result with its reward counters and claim, and the championship
// result (winner and loser with their pictures and times, the stage's prize).
#include <tuple>

#include <fmt/format.h>

#include "content/riders/riders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_race.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_championshipposirionmanager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "screens/race_results_board.hpp"

namespace content::race {

namespace {

// Lines on the results table. It sets both the table's height and the number of name and bike
// texts given to the controller.
constexpr int kPlaces = 4;
const berm::Color kHighlight{1.0f, 0.85f, 0.35f, 1};
const berm::Color kNewBest{0.45f, 0.95f, 0.45f, 1};
const berm::Vec2 kLine{900, 40};
constexpr float kButtonsFromBottom = 110;

berm::Text& line(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                 const std::string& value, float fromTop, int fontSize = kit::kTextSize) {
    // The box is one and a half times the font size high, so larger text is not cut: size 32 gets
    // a height of 48.
    berm::Text& t = kit::text(rt, name, parent, value);
    t.fontSize = fontSize;
    kit::place(t, {kLine.x, static_cast<float>(fontSize) * 1.5f}, kit::Anchor::Top, {0, fromTop});
    return t;
}

// A row of buttons side by side at the bottom of `panel`.
void buttonRow(const std::vector<berm::Button*>& buttons, float fromBottom) {
    // Centres the row on the panel. The pitch is a button's width plus a gap of 24, and the first
    // button stands (n - 1) / 2 pitches left of the middle: three buttons lie at -1, 0 and +1
    // pitch, two at -0.5 and +0.5. The count becomes a float before the subtraction, so an empty
    // list does not wrap around and simply places nothing.
    const float pitch = kit::kButtonSize.x + 24;
    const float first = -(static_cast<float>(buttons.size()) - 1) * 0.5f * pitch;
    for (std::size_t k = 0; k < buttons.size(); ++k)
        kit::place(*buttons[k], kit::kButtonSize, kit::Anchor::Bottom,
                   {first + static_cast<float>(k) * pitch, fromBottom});
}

std::string bestTimeKeyOf(const Choice& c) {
    using PrefKeys::BestTimeSet;
    // Each kind of race has its own set of keys, so racing level 3 and stunt level 3 keep separate
    // times. Choice indices start at 0 and the keys at 1: index 0 reads the key for number 1. A
    // value outside the four kinds gives an empty key.
    switch (c.kind) {
    case Kind::Racing:
        return PrefKeys::bestTime(BestTimeSet::RacingLevel, c.index + 1);
    case Kind::Stunt:
        return PrefKeys::bestTime(BestTimeSet::StuntLevel, c.index + 1);
    case Kind::Championship:
        return PrefKeys::bestTime(BestTimeSet::Cup, c.index + 1);
    case Kind::League:
        return PrefKeys::bestTime(BestTimeSet::League, c.index + 1);
    }
    return {};
}

// The best time with its "NEW BEST" mark under it, from `fromTop` down.
void bestTime(berm::Runtime& rt, berm::Transform* panel, RaceResultsBoard& board, float fromTop,
              const std::string& prefix = {}) {
    // Writes the board's two best-time fields, so a second call moves them to another panel. The
    // prefix keeps the object names of the two calls apart.
    board.bestTimeText =
        line(rt, prefix + "BestTimeText", panel, "BEST TIME: 0:00.00", fromTop).ref<berm::Text>();
    berm::Text& mark = line(rt, prefix + "NewBestText", panel, "NEW BEST!", fromTop + 44, 32);
    mark.color = kNewBest;
    // Hidden from the start; the board gets a reference to the object itself so that it can show
    // the mark.
    mark.gameObject().setActive(false);
    board.newBestMark = mark.gameObject().ref();
}

void exits(berm::Runtime& rt, berm::Transform* panel, VKT_GameManager& g, const std::string& tag,
           std::vector<berm::Button*>& into) {
    // Adds the buttons to the caller's list without placing them. The list's order becomes the
    // order on screen, so a button pushed earlier stands to the left of these two.
    into.push_back(&kit::button(rt, tag + "RestartButton", panel, g, "restartGame"));
    into.push_back(&kit::button(rt, tag + "HomeButton", panel, g, "backToMain"));
}

// Racing levels and league races (won or lost): a line per place.
void racingBoard(berm::Runtime& rt, Scene& s, berm::Transform* r, RaceResultsBoard& board) {
    VKT_GameManager& g = *s.game;
    berm::Text& winner = line(rt, "ResultsWinnerText", r, "WINNER: -", 96);
    winner.color = kHighlight;
    board.winnerText = winner.ref<berm::Text>();
    berm::GameObject& table = kit::panel(rt, "ResultsTable", r, true);
    // Rows are 42 high with a gap of 4 and start at 0, 46, 92 and 138. The table spans 148 to 332
    // on the panel, and the coins line follows at 352.
    constexpr float kRow = 46;
    kit::place(table, {1040, kRow * kPlaces}, kit::Anchor::Top, {0, 148});
    for (int k = 0; k < kPlaces; ++k) {
        berm::GameObject& row =
            kit::panel(rt, fmt::format("ResultRow{}", k + 1), &table.transform(), true);
        kit::place(row, {1040, kRow - 4}, kit::Anchor::Top, {0, static_cast<float>(k) * kRow});
        berm::Transform* t = &row.transform();
        // Columns: place, rider, bike, time.
        auto cell = [&](const std::string& name, float x, float w) -> berm::Text& {
            berm::Text& c = kit::text(rt, name, t, "-");
            kit::place(c, {w, kRow - 4}, kit::Anchor::Left, {x, 0});
            return c;
        };
        RaceResultsBoard::Row out;
        out.place = cell(fmt::format("Place{}Place", k + 1), 0, 100).ref<berm::Text>();
        // One row has two owners: the controller gets the name and bike texts, the results board
        // the place and time. They meet through the index alone, so the three lists must be filled
        // in the same order, first place first.
        g.playernames.push_back(
            cell(fmt::format("Place{}Name", k + 1), 110, 330).ref<berm::Text>());
        g.vichelename.push_back(
            cell(fmt::format("Place{}Bike", k + 1), 450, 330).ref<berm::Text>());
        out.time = cell(fmt::format("Place{}Time", k + 1), 790, 250).ref<berm::Text>();
        board.rows.push_back(out);
    }
    board.coinsText = line(rt, "ResultsCoinsText", r, "COINS EARNED: 0", 352).ref<berm::Text>();
    bestTime(rt, r, board, 396);

    std::vector<berm::Button*> buttons;
    berm::Button& next = kit::button(rt, "NextLevelButton", r, g, "nextLevel");
    g.nextBtn = next.gameObject().ref();
    buttons.push_back(&next);
    exits(rt, r, g, "Results", buttons);
    buttonRow(buttons, kButtonsFromBottom);
}

// A stunt level: its time, best time, the reward counters, the claim, then the ways on.
void stuntBoard(berm::Runtime& rt, Scene& s, berm::Transform* r, RaceResultsBoard& board) {
    VKT_GameManager& g = *s.game;
    line(rt, "StuntLevelName", r,
         fmt::format("LEVEL {}: {}", s.choice.index + 1, s.choice.entry.name), 96)
        .color = kHighlight;
    board.yourTimeText = line(rt, "YourTimeText", r, "YOUR TIME: 0:00.00", 144).ref<berm::Text>();
    bestTime(rt, r, board, 188);

    // The counters, each with what it counts: the level's reward, and the total
    // the level pays with its stunt bonus.
    berm::GameObject& cash = kit::panel(rt, "CashPanel", r);
    // Fits between its neighbours: the new-best mark above runs from 232 to 280, this panel from
    // 290 to 386, and the coins line starts at 398.
    kit::place(cash, {900, 96}, kit::Anchor::Top, {0, 290});
    // Makes one caption with its value below and returns the value's reference, as the caption
    // does not change. At x = -220 and 220 the boxes of 420 cover -430 to -10 and 10 to 430,
    // leaving 20 between them.
    auto counter = [&](const std::string& name, const std::string& caption, float x) {
        berm::Text& label = kit::text(rt, name + "Caption", &cash.transform(), caption);
        label.fontSize = 22;
        kit::place(label, {420, 36}, kit::Anchor::Top, {x, 0});
        berm::Text& value = kit::text(rt, name, &cash.transform(), "0");
        value.fontSize = 40;
        kit::place(value, {420, 56}, kit::Anchor::Bottom, {x, 0});
        return value.ref<berm::Text>();
    };
    g.Level_Cash = counter("LevelCashText", "LEVEL REWARD", -220);
    g.Total_Cash = counter("TotalCashText", "PAID WITH STUNT BONUS", 220);
    g.CashPanel = cash.ref();
    board.coinsText = line(rt, "ResultsCoinsText", r, "COINS EARNED: 0", 398).ref<berm::Text>();

    // The claim button and the panel of buttons after it take the same strip at the bottom, so
    // they are meant to be shown in turn. Both go to the controller as separate objects.
    berm::Button& claim = kit::button(rt, "ClaimButton", r, g, "CalimBtn", {}, false);
    kit::place(claim, kit::kButtonSize, kit::Anchor::Bottom, {0, kButtonsFromBottom});
    g.ClaimBtn = claim.gameObject().ref();
    berm::GameObject& after = kit::panel(rt, "LevelUpButtons", r);
    kit::place(after, {kit::kScreenSize.x, kit::kButtonSize.y}, kit::Anchor::Bottom,
               {0, kButtonsFromBottom});
    std::vector<berm::Button*> buttons;
    berm::Button& next = kit::button(rt, "StuntNextButton", &after.transform(), g, "nextLevel");
    next.gameObject().getComponent<berm::Text>()->text = "NEXT LEVEL";
    g.nextBtn = next.gameObject().ref();
    buttons.push_back(&next);
    exits(rt, &after.transform(), g, "Stunt", buttons);
    // The offset is 0 because the panel around the buttons is already raised by
    // kButtonsFromBottom; giving 110 here as well would put them 220 up.
    buttonRow(buttons, 0);
    g.LevelUpBtns = after.ref();
}

} // namespace

// Needs s.game and s.standings. A championship gets the racing table too, and
// buildChampionshipResult then points some of the board's fields at its own panel.
void buildResults(berm::Runtime& rt, Scene& s) {
    VKT_GameManager& g = *s.game;
    berm::GameObject& results = kit::panel(rt, "LevelCompletePanel", s.canvas);
    kit::backdrop(results);
    berm::Transform* r = &results.transform();
    berm::Text& title = kit::text(rt, "ResultsTitle", r,
                                  s.choice.kind == Kind::Stunt ? "LEVEL COMPLETE" : "RESULTS");
    title.fontSize = 44;
    kit::place(title, {900, 64}, kit::Anchor::Top, {0, 28});

    // The board's object is separate from the panel, so it does not depend on the panel being
    // shown. Its name matters: buildChampionshipResult looks it up by "RaceResults".
    auto& board = kit::object(rt, "RaceResults").addComponent<RaceResultsBoard>();
    board.standings = s.standings->ref<SCPSManager>();
    board.game = g.ref<VKT_GameManager>();
    board.stuntLevel = s.choice.kind == Kind::Stunt;
    board.bestTimeKey = bestTimeKeyOf(s.choice);
    if (s.choice.kind == Kind::Stunt)
        stuntBoard(rt, s, r, board);
    else
        racingBoard(rt, s, r, board);
    g.levelCompleteMenu = results.ref();
}

void buildChampionshipResult(berm::Runtime& rt, Scene& s) {
    VKT_GameManager& g = *s.game;
    // Winner and loser of the stage side by side, each with picture, name and time.
    berm::GameObject& champ = kit::panel(rt, "ChampionshipResultPanel", s.canvas);
    kit::backdrop(champ);
    berm::Transform* c = &champ.transform();
    berm::Text& title = kit::text(rt, "ChampionshipResultTitle", c, "STAGE RESULT");
    title.fontSize = 44;
    kit::place(title, {900, 64}, kit::Anchor::Top, {0, 24});
    auto& result = champ.addComponent<VKT_championshipposirionmanager>();
    berm::Image& trophy = kit::image(rt, "Trophy", c, kit::sprite("trophy"));
    kit::place(trophy, {70, 70}, kit::Anchor::Top, {0, 92});
    result.trophyimg = trophy.gameObject().ref();
    // Null when no results board has been built. The panel is still made in that case, but its
    // lines are not connected to a board.
    RaceResultsBoard* board =
        rt.find("RaceResults") ? rt.find("RaceResults")->getComponent<RaceResultsBoard>() : nullptr;
    // Builds one rider's column from the top down: caption 166, picture 204, name 308, time 350.
    // Each call also appends its picture to Playerimage, so the winner has to be built first to be
    // index 0 and the loser index 1.
    auto side = [&](const std::string& who, const std::string& caption, float x) {
        berm::Text& heading = kit::text(rt, who + "Caption", c, caption);
        heading.fontSize = 24;
        heading.color = kHighlight;
        kit::place(heading, {400, 36}, kit::Anchor::Top, {x, 166});
        berm::Image& picture = kit::image(rt, who + "Picture", c);
        kit::place(picture, {100, 100}, kit::Anchor::Top, {x, 204});
        result.Playerimage.push_back(picture.gameObject().ref());
        berm::Text& name = kit::text(rt, who + "Name", c, "-");
        kit::place(name, {400, 42}, kit::Anchor::Top, {x, 308});
        berm::Text& time = kit::text(rt, who + "Time", c, "-");
        time.fontSize = 24;
        kit::place(time, {400, 36}, kit::Anchor::Top, {x, 350});
        return std::tuple{heading.ref<berm::Text>(), name.ref<berm::Text>(),
                          time.ref<berm::Text>()};
    };
    // The caption names the rider, the controller's name line the bike.
    auto [winner, winnerName, winnerTime] = side("Winner", "WINNER", -260);
    auto [loser, loserName, loserTime] = side("Loser", "RUNNER-UP", 260);
    result.Winnername = winnerName;
    result.LoserName = loserName;
    result.OpponentSprites = opponentPictures();
    result.PlayerSprites = playerPicture();
    // Made for every kind of race, but tied to the board just for a championship. There it
    // replaces the coins line of the racing table, which buildResults had set.
    berm::Text& prize = line(rt, "ChampionshipCoinsText", c, "COINS EARNED: 0", 392);
    if (board && s.choice.kind == Kind::Championship) {
        // A stage ends here, not on the results board: its lines are these.
        board->championWinner = winner;
        board->championLoser = loser;
        board->championWinnerTime = winnerTime;
        board->championLoserTime = loserTime;
        board->coinsText = prize.ref<berm::Text>();
        bestTime(rt, c, *board, 434, "Championship");
    }
    // The braces keep this order, so the next-stage button stands on the left and the way home on
    // the right, half a pitch either side of the middle.
    std::vector<berm::Button*> buttons{
        &kit::button(rt, "NextStageButton", c, g, "nextStage"),
        &kit::button(rt, "ChampionshipHomeButton", c, g, "backToMain")};
    buttonRow(buttons, kButtonsFromBottom);
    g.Championmenu = champ.ref();
}

} // namespace content::race
