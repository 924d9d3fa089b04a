// A mission level's screens: the older level controller with its objective
// rows, result and fail boards, reward panel and loading objects; the level
// clock; the mission screens (typed objective, pause, level-up and level-fail
// panels, notifications, countdown, rivals and score counters); and the
// first-run help pages.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/riders/riders.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_mission_parts.hpp"
#include "platform/kits/star_effects.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/coins_store.hpp"
#include "progression/store_controller.hpp"
#include "race/player_position_manager.hpp"
#include "race/truck_switch_manager.hpp"
#include "screens/enemy_counter.hpp"
#include "screens/game_manager.hpp"
#include "screens/gameplay_notification_controller.hpp"
#include "screens/gameplay_ui_controller.hpp"
#include "screens/scoretext.hpp"
#include "screens/time_manager.hpp"
#include "screens/timer.hpp"
#include "screens/tutorial.hpp"
#include "screens/type_writter.hpp"

namespace content::mission {

namespace {

// Indexed together with kBannerNames: these words go into the banner's text, the other array into
// its object name. Both need an entry for each banner buildEndPanels makes.
const char* kPlaceWords[] = {"FIRST", "SECOND", "THIRD"};
const char* kBannerNames[] = {"First", "Second", "Third"};

// `count` texts named `prefix` 1..count under `parent`, into `board`.
void board(berm::Runtime& rt, berm::Transform* parent, const std::string& prefix, int count,
           std::vector<berm::Ref<berm::Text>>& into) {
    // Appends without clearing, so the list should be empty beforehand. Index 0 then holds the
    // text whose name ends in 1: "ResultPlace" with a count of 4 gives ResultPlace1 to
    // ResultPlace4 at indices 0 to 3. Each starts as "-" until a result is written.
    for (int k = 0; k < count; ++k)
        into.push_back(
            kit::text(rt, fmt::format("{}{}", prefix, k + 1), parent, "-").ref<berm::Text>());
}

// The level clock of a timed objective (a solo run's stars go by the time
// left), on the HUD; it gives way to the mission countdown when that shows.
class LevelClockText : public berm::Behaviour {
public:
    berm::Ref<berm::Text> text;
    berm::Ref<berm::GameObject> countdownPanel;

    // Rounds up, so 0:00 appears only once the time is gone: 83.2 seconds left becomes 84 and
    // reads "TIME LEFT 1:24". The cap of 5999 holds the display at 99:59. Infinite, NaN and
    // negative values read 0:00, and testing them first keeps them out of the integer cast, where
    // they would be undefined or meaningless.
    void Update() override {
        berm::Text* t = text.get();
        if (!t)
            return;
        // Clears the text instead of switching the object off, since an inactive object would get
        // no further Update calls and the clock could not come back when the countdown closes.
        if (const berm::GameObject* c = countdownPanel.get(); c && c->activeInHierarchy()) {
            t->text.clear();
            return;
        }
        const float left = TimeManager::maxTime;
        const int seconds = std::isfinite(left) && left > 0
                                ? static_cast<int>(std::ceil(std::min(left, 5999.f)))
                                : 0;
        t->text = fmt::format("TIME LEFT {}:{:02}", seconds / 60, seconds % 60);
    }
};

// Filled step by step: buildScreens sets game and typewriter, then buildHud sets ui and pauseKey.
// The panel builders dereference these without checks, so buildHud has to come first. The struct
// owns nothing; it points at components held by their scene objects.
struct Wiring {
    GameManager* game = nullptr;
    GamePlayUIController* ui = nullptr;
    TypeWritter* typewriter = nullptr;
    PauseKey* pauseKey = nullptr;
};

// Needs w.game for the pause button and l.rivals for the rival count, so the riders and the level
// controller must already exist. It leaves w.ui and w.pauseKey set for the builders that follow.
void buildHud(berm::Runtime& rt, Level& l, Wiring& w) {
    berm::Transform* hud = &l.hud->transform();
    auto& ui = kit::object(rt, "GamePlayUIController").addComponent<GamePlayUIController>();
    w.ui = &ui;
    ui.GamePlayPanel = l.hud->ref();

    berm::GameObject& timerPanel = kit::panel(rt, "MissionTimerPanel", hud);
    kit::place(timerPanel, {200, 60}, kit::Anchor::Top, {0, 20});
    berm::Text& timerLabel = kit::text(rt, "MissionTimerText", &timerPanel.transform(), "0:00");
    kit::place(timerLabel, {200, 60});
    auto& timer = kit::object(rt, "Timer").addComponent<Timer>();
    timer._TimerLabel = timerLabel.ref<berm::Text>();
    timer.TimerPanel = timerPanel.ref();
    // The solo clock sits in nearly the same spot as the mission countdown, which is why
    // LevelClockText is given the countdown's panel and goes blank while that is showing.
    if (l.mode == SoloRun) {
        berm::Text& clock = kit::text(rt, "LevelClockText", hud);
        clock.fontSize = 32;
        kit::place(clock, {320, 56}, kit::Anchor::Top, {0, 22});
        auto& shown = clock.gameObject().addComponent<LevelClockText>();
        shown.text = clock.ref<berm::Text>();
        shown.countdownPanel = timerPanel.ref();
    }

    auto& counter = kit::object(rt, "EnemyCounter").addComponent<EnemyCounter>();
    // Taken from the riders already built, so it is 0 in a solo run, where buildRivals is skipped.
    counter.TotalEnemies = static_cast<int>(l.rivals.size());
    counter.TaskTotal = 1;         // the finish
    // Gives each level an empty entry, so that a lookup by level index stays within the list.
    counter.Tasks.resize(kLevels); // no level has a task object
    berm::Text& rivals = kit::text(rt, "EnemyCounterText", hud);
    kit::place(rivals, {160, 50}, kit::Anchor::TopLeft, {24, 20});
    berm::Text& rivalsCaption = kit::text(rt, "EnemyCounterCaption", hud, "RIVALS");
    rivalsCaption.fontSize = 18;
    kit::place(rivalsCaption, {160, 24}, kit::Anchor::TopLeft, {24, 66});
    counter.TotalEnemiesText = rivals.ref<berm::Text>();
    // A solo run has no rivals and no place among them to show.
    if (l.mode == SoloRun) {
        rivals.gameObject().setActive(false);
        rivalsCaption.gameObject().setActive(false);
        if (l.placeImage)
            l.placeImage->setActive(false);
    }

    // The coin display shows the one balance the rewards are paid into; the
    // shop wallet's score label is kept off screen (nothing pays the shop
    // wallet here, so it would read 0 beside a coin).
    rt.createObject("StoreController").addComponent<StoreController>();
    auto& score = kit::object(rt, "scoretext").addComponent<scoretext>();
    score.ScoreText =
        kit::text(rt, "ScoreText", &score.gameObject().transform(), "0", false).ref<berm::Text>();
    berm::Text& balance = kit::text(rt, "CoinsText", hud, "0");
    // The balance is 130 wide and starts 24 from the right edge, so it ends at 154; the coin icon
    // at 158 leaves a gap of 4. The icon is 44 high at 23 and the balance 50 high at 20, so both
    // are centred on 45.
    kit::place(balance, {130, 50}, kit::Anchor::TopRight, {24, 20});
    balance.gameObject().addComponent<Coins_Store>()._CoinsCount = balance.ref<berm::Text>();
    kit::place(kit::image(rt, "ScoreCoinIcon", hud, kit::sprite("coin")), {44, 44},
               kit::Anchor::TopRight, {158, 23});

    if (l.placeImage)
        kit::place(*l.placeImage, {120, 120}, kit::Anchor::TopRight, {24, 80});

    berm::GameObject& notice = kit::panel(rt, "NotificationPanel", hud);
    // The timer panel ends at 20 + 60 = 80 from the top, so starting at 90 keeps a notice clear of
    // the countdown.
    kit::place(notice, {900, 80}, kit::Anchor::Top, {0, 90});
    berm::Text& noticeText = kit::text(rt, "NotificationText", &notice.transform());
    kit::place(noticeText, {900, 80});
    noticeText.gameObject().addComponent<berm::Animator>();
    auto& notes = kit::object(rt, "GamePlayNotificationController")
                      .addComponent<GamePlayNotificationController>();
    notes.notificationPanel = notice.ref();
    notes._notificationText = noticeText.ref<berm::Text>();

    // The button calls two handlers: PauseBtnClick on the screen controller and pauseGame on the
    // level controller. The resume button is bound to the matching pair, so a change to one side
    // of pausing needs its counterpart there.
    berm::Button& pause = kit::button(rt, "PauseButton", hud, ui, "PauseBtnClick");
    kit::place(pause, {160, 60}, kit::Anchor::BottomRight, {24, 24});
    kit::bind(pause, *w.game, "pauseGame");
    // Wired in three stages: the pause button here, the resume button and panel in buildEndPanels,
    // and the blocking screens at the end of buildScreens, once those exist.
    w.pauseKey = &kit::object(rt, "PauseKey").addComponent<PauseKey>();
    w.pauseKey->pauseButton = pause.ref<berm::Button>();
}

// Builds the two panels seen before riding. Both need w.ui, w.game and w.typewriter set, and both
// lie on the canvas below the help pages, which are added after them.
void buildStartPanels(berm::Runtime& rt, Level& l, Wiring& w) {
    GameManager& gm = *w.game;
    // The starting grid with the objective rows: rows 0 to 2 the rivals, row 3 the player.
    berm::GameObject& grid = kit::panel(rt, "StartRacePanel", l.canvas);
    kit::backdrop(grid);
    kit::text(rt, "StartRaceTitle", &grid.transform(),
              l.mode == Challenge ? "YOUR CHALLENGE" : "STARTING GRID");
    const auto& riders = opponents();
    for (int row = 0; row < 4; ++row) {
        berm::GameObject& r =
            kit::panel(rt, fmt::format("ObjectiveRow{}", row + 1), &grid.transform(), true);
        kit::text(rt, fmt::format("ObjectiveRow{}Place", row + 1), &r.transform(),
                  fmt::format("{}", row + 1));
        // The names come from opponents() in the order buildRivals uses, so row k names the rider
        // in tracker entry k. Row 3 is past kRivals and so reads "YOU", in line with the player's
        // tracker entry.
        const std::string name = row < kRivals && row < static_cast<int>(riders.size())
                                     ? riders[static_cast<std::size_t>(row)].name
                                     : std::string("YOU");
        kit::text(rt, fmt::format("ObjectiveRow{}Name", row + 1), &r.transform(), name);
        gm.objectivegrids.push_back(r.ref());
    }
    kit::button(rt, "StartButton", &grid.transform(), gm, "hideObjective");
    gm.StartRace_Panel = grid.ref();

    // The objective, typed out; its OK button appears when the typing ends.
    berm::GameObject& objective = kit::panel(rt, "LevelObjectivePanel", l.canvas);
    kit::backdrop(objective);
    kit::text(rt, "LevelObjectiveTitle", &objective.transform(),
              fmt::format("MISSION {}", l.index + 1));
    berm::Text& typed = kit::text(rt, "LevelObjectiveText", &objective.transform());
    kit::place(typed, {1100, 160}, kit::Anchor::Centre, {0, 40});
    // Built inactive and handed to the typewriter below as the object to show. Its click goes to
    // the screen controller, which also receives the level container.
    berm::Button& ok = kit::button(rt, "ObjectiveOkButton", &objective.transform(), *w.ui,
                                   "ObjectstartBtnClikck", {}, false);
    kit::place(ok, kit::kButtonSize, kit::Anchor::Bottom, {0, 80});
    w.ui->LevelObjectPanel = objective.ref();
    w.ui->LevelObejctiveText = typed.ref<berm::Text>();
    w.ui->LevelContainer = l.container->ref();
    w.typewriter->OkButon = ok.gameObject().ref();
    // Pointed at the objective from the start: its first character may come
    // before the screen's own first frame points it there.
    w.typewriter->_TextLabel = typed.ref<berm::Text>();
}

// Runs last of the panel builders, so its panels lie above those built before. It completes the
// wiring of the level controller, the screen controller and the pause key, and so needs all three
// to exist.
void buildEndPanels(berm::Runtime& rt, Level& l, Wiring& w) {
    GameManager& gm = *w.game;
    GamePlayUIController& ui = *w.ui;

    // Over the help pages, the objective and the starting grid: the mission can
    // be paused, and left, from its first moment.
    berm::GameObject& pause = kit::panel(rt, "PausePanel", l.canvas);
    kit::backdrop(pause);
    kit::text(rt, "PauseTitle", &pause.transform(), "PAUSED");
    berm::Button& resume =
        kit::button(rt, "ResumeButton", &pause.transform(), ui, "ResumeBtnClick");
    // The second half of the pair bound to the pause button: the screen controller's handler is
    // given on creation and the level controller's is added here.
    kit::bind(resume, gm, "resumeGame");
    kit::button(rt, "PauseRestartButton", &pause.transform(), ui, "ReplayBtnClick");
    kit::button(rt, "PauseHomeButton", &pause.transform(), ui, "HomeBtClick");
    // Both controllers and the pause key share this one panel, so whichever of them opens or
    // closes it, the others see the same state.
    ui.PausePanel = pause.ref();
    gm.pauseMenu = pause.ref();
    w.pauseKey->resumeButton = resume.ref<berm::Button>();
    w.pauseKey->pausePanel = pause.ref();

    // ---- the level controller's end: results, reward, fail boards ----
    berm::GameObject& complete = kit::panel(rt, "LevelCompletePanel", l.canvas);
    kit::backdrop(complete);
    berm::Transform* completeT = &complete.transform();
    kit::text(rt, "LevelCompleteTitle", completeT, "LEVEL COMPLETE");
    // Banner k belongs to place k + 1, so playerpositions[0] is the one for first place. A rider
    // who comes fourth has no banner.
    for (int k = 0; k < 3; ++k) {
        berm::GameObject& banner =
            kit::panel(rt, fmt::format("{}PlaceBanner", kBannerNames[k]), completeT);
        kit::text(rt, fmt::format("Banner{}Text", k + 1), &banner.transform(),
                  fmt::format("YOU FINISHED {}", kPlaceWords[k]));
        gm.playerpositions.push_back(banner.ref());
    }
    berm::GameObject& multi = kit::panel(rt, "MultiplayerResultsPanel", completeT);
    // Four rows fit a race, three rivals and the player; the two rows of the quick board below fit
    // a challenge, one rival and the player. The fail boards further down use the same sizes.
    board(rt, &multi.transform(), "ResultPlace", 4, gm.playernames);
    berm::GameObject& quick = kit::panel(rt, "QuickRaceResultsPanel", completeT);
    board(rt, &quick.transform(), "QuickPlace", 2, gm.Quickracenbrs);
    gm.multiplayerresultspanal = multi.ref();
    gm.Quickraceresultspanal = quick.ref();

    berm::GameObject& cash = kit::panel(rt, "CashPanel", completeT);
    kit::text(rt, "CashTitle", &cash.transform(), "REWARD");
    gm.Level_Cash = kit::text(rt, "LevelCashText", &cash.transform(), "0").ref<berm::Text>();
    // The second counter counts up to the balance the reward was paid into.
    kit::text(rt, "TotalCashCaption", &cash.transform(), "YOUR COINS NOW").fontSize = 22;
    gm.Total_Cash = kit::text(rt, "TotalCashText", &cash.transform(), "0").ref<berm::Text>();
    gm.CashPanel = cash.ref();
    // Hidden at first, and kept outside the cash panel so that it can be shown on its own. In a
    // solo run the claim comes before the onward buttons, which also start hidden in that mode.
    gm.ClaimBtn =
        kit::button(rt, "ClaimButton", completeT, gm, "CalimBtn", {}, false).gameObject().ref();

    // The way on: shown at once after a race, after the claim in a solo run.
    berm::GameObject& onward = kit::panel(rt, "LevelUpButtons", completeT, l.mode != SoloRun);
    // Next goes to the screen controller while its two neighbours go to the level controller. The
    // level controller still gets the button's object through nextBtn, so it can show or hide it.
    berm::Button& next =
        kit::button(rt, "NextLevelButton", &onward.transform(), ui, "NextLevelButton");
    kit::button(rt, "CompleteRestartButton", &onward.transform(), gm, "restartGame");
    kit::button(rt, "CompleteHomeButton", &onward.transform(), gm, "backToMain");
    gm.LevelUpBtns = onward.ref();
    gm.nextBtn = next.gameObject().ref();
    berm::GameObject& congo = kit::panel(rt, "CongratulationsPanel", completeT);
    kit::text(rt, "CongratulationsText", &congo.transform(), "EVERY MISSION RIDDEN!");
    gm.congo = congo.ref();

    berm::GameObject& stars = kit::panel(rt, "StarEffects", completeT);
    gm.starEffects = stars.addComponent<berm::StarEffects>().ref<berm::StarEffects>();
    // The effects camera sits on an inactive object, so it does not draw over the main view until
    // something switches it on.
    berm::GameObject& vfx = kit::object(rt, "VfxCamera", nullptr, false);
    gm.vfxCamera = vfx.addComponent<berm::Camera>().ref<berm::Camera>();
    // The pointer is checked but the component is not: mainCamera must carry a Camera, as the
    // object made by buildPlayerBikes does. The canvas below must carry a Canvas in the same way.
    if (l.mainCamera)
        gm.mainCamera = l.mainCamera->getComponent<berm::Camera>()->ref<berm::Camera>();
    gm.mainCanvas = l.canvas->gameObject().getComponent<berm::Canvas>()->ref<berm::Canvas>();
    gm.levelCompleteMenu = complete.ref();

    berm::GameObject& failed = kit::panel(rt, "LevelFailedPanel", l.canvas);
    kit::backdrop(failed);
    berm::Transform* failedT = &failed.transform();
    kit::text(rt, "LevelFailedTitle", failedT, "LEVEL FAILED");
    // Filled in the same manner as the result boards but into separate lists, since the complete
    // and failed panels each need their own texts.
    berm::GameObject& multiFail = kit::panel(rt, "MultiplayerFailPanel", failedT);
    board(rt, &multiFail.transform(), "FailPlace", 4, gm.levelfailnbrs);
    berm::GameObject& quickFail = kit::panel(rt, "QuickRaceFailPanel", failedT);
    board(rt, &quickFail.transform(), "QuickFailPlace", 2, gm.Quickfailnbr);
    gm.multiplayerfailpanal = multiFail.ref();
    gm.Quickracefailpanal = quickFail.ref();
    kit::button(rt, "FailedRestartButton", failedT, gm, "restartGame");
    kit::button(rt, "FailedHomeButton", failedT, gm, "backToMain");
    gm.levelFailedMenu = failed.ref();

    // ---- the mission screens' own end: the countdown ran out, or the tasks are done ----
    berm::GameObject& up = kit::panel(rt, "MissionUpPanel", l.canvas);
    kit::backdrop(up);
    kit::text(rt, "MissionUpTitle", &up.transform(), "MISSION COMPLETE");
    ui.LevelUpText = kit::text(rt, "LevelUpText", &up.transform()).ref<berm::Text>();
    // Both buttons start hidden and are collected in the order next, home, so the screen
    // controller can reveal them together. The buttons of the failed panel below are in no such
    // list and appear along with their panel.
    ui.LevelUpButtons.push_back(
        kit::button(rt, "MissionNextButton", &up.transform(), ui, "NextLevelButton", {}, false)
            .gameObject()
            .ref());
    ui.LevelUpButtons.push_back(
        kit::button(rt, "MissionHomeButton", &up.transform(), ui, "HomeBtClick", {}, false)
            .gameObject()
            .ref());
    ui.levelUpPanel = up.ref();
    berm::GameObject& down = kit::panel(rt, "MissionFailedPanel", l.canvas);
    kit::backdrop(down);
    kit::text(rt, "MissionFailedTitle", &down.transform(), "MISSION FAILED");
    ui.LevelFailText = kit::text(rt, "LevelFailText", &down.transform()).ref<berm::Text>();
    kit::button(rt, "MissionReplayButton", &down.transform(), ui, "ReplayBtnClick");
    kit::button(rt, "MissionFailHomeButton", &down.transform(), ui, "HomeBtClick");
    ui.levelFailedPanel = down.ref();
}

// Has to be built after the starting grid and the objective, which it covers, and before the end
// panels, so that the pause panel can still open over it.
void buildTutorial(berm::Runtime& rt, Level& l) {
    berm::GameObject& panel = kit::panel(rt, "TutorialPanel", l.canvas, true);
    kit::backdrop(panel);
    // Nearly opaque: the starting grid and the objective wait under the help pages.
    panel.getComponent<berm::Image>()->color.a = 0.96f;
    auto& help = kit::object(rt, "tutorial").addComponent<tutorial>();
    help.panel = panel.ref();
    kit::text(rt, "TutorialTitle", &panel.transform(), "HOW TO RIDE");
    // One entry per page; the loop below counts to 3 by hand, so a new page means changing that
    // bound and the placing of the marks.
    const char* pages[] = {
        "PEDAL WITH UP, BRAKE WITH DOWN",
        "STEER WITH LEFT AND RIGHT, LEAN INTO THE BANKED TURNS",
        "RIDE THROUGH EVERY CHECKPOINT TO OPEN THE FINISH",
    };
    // Each turn adds one page and one mark, so tutorialPages[k] and allButtons[k] belong together.
    for (int k = 0; k < 3; ++k) {
        berm::GameObject& page =
            kit::panel(rt, fmt::format("TutorialPage{}", k + 1), &panel.transform());
        kit::place(page, {1000, 120}, kit::Anchor::Centre, {0, 60});
        berm::Text& line =
            kit::text(rt, fmt::format("TutorialPage{}Text", k + 1), &page.transform(), pages[k]);
        kit::place(line, {1000, 120});
        help.tutorialPages.push_back(page.ref());
        // The page marks: a gold dot per page under the text, lit as the pages go by.
        berm::Image& mark = kit::image(rt, fmt::format("TutorialHighlight{}", k + 1),
                                       &panel.transform(), {}, false);
        mark.color = {1.0f, 0.78f, 0.2f, 1};
        berm::GameObject& highlight = mark.gameObject();
        // Spaces the marks 40 apart about the centre: k of 0, 1 and 2 gives x of -40, 0 and 40. A
        // fourth page would put its mark at 80 and leave the row off centre.
        kit::place(highlight, {22, 22}, kit::Anchor::Bottom, {-40.0f + 40.0f * k, 190});
        help.allButtons.push_back(highlight.ref());
    }
    // Next and skip both start hidden, and the help component gets their objects below, next as
    // its ok button. They stand 180 either side of the centre.
    berm::Button& next =
        kit::button(rt, "TutorialNextButton", &panel.transform(), help, "next", {}, false);
    kit::place(next, kit::kButtonSize, kit::Anchor::Bottom, {-180, 60});
    berm::Button& skip =
        kit::button(rt, "TutorialSkipButton", &panel.transform(), help, "skip", {}, false);
    kit::place(skip, kit::kButtonSize, kit::Anchor::Bottom, {180, 60});
    // The label is a Text on the button's own object, not on a child, so it can be replaced
    // directly.
    next.gameObject().getComponent<berm::Text>()->text = "NEXT";
    skip.gameObject().getComponent<berm::Text>()->text = "SKIP";
    help.ok = next.gameObject().ref();
    help.skipButton = skip.gameObject().ref();
    // The panel goes on the HUD when there is one, and so is hidden and shown with it; otherwise
    // it goes on the canvas. Nothing is put inside it here: the touch controls are added to the
    // HUD separately.
    berm::GameObject& controls =
        kit::panel(rt, "RealControlHints", l.hud ? &l.hud->transform() : l.canvas, true);
    kit::place(controls, {10, 10}, kit::Anchor::BottomLeft);
    help.realControl = controls.ref();
}

} // namespace

// Needs the riders built first, as l.bikes and l.container are dereferenced at once. The
// controllers are created before the panels that bind buttons to them, and the loading screens
// come last so that they cover the rest. The pause key's blockers are copied at the very end, when
// the seven panels they name have been made.
void buildScreens(berm::Runtime& rt, Level& l) {
    // The clock and the typewriter share this one handle, so the time that runs is the time the
    // objective text was written for. Level 1 has 150 seconds and level 10 has 150 - 72 = 78; a
    // solo run's three-star text then names 75 and 39.
    GAMENOTEHandle notes = levelNotes(l.mode);
    auto& gm = kit::object(rt, "GameManager").addComponent<GameManager>();
    Wiring w;
    w.game = &gm;
    // Cleared first so that index k is level k's reward whatever the list held before: 200 for
    // index 0, up to 650 for index 9.
    gm.levelCash.clear();
    for (int k = 0; k < kLevels; ++k)
        gm.levelCash.push_back(levelCash(k));
    gm.howManyLevels = kLevels;
    gm.LevelContainer = l.container->ref();
    gm._TruckSwitchmanager = l.bikes->ref<TruckSwitchManager>();
    // The same rig is repeated for each level, so a lookup by level index finds it whichever
    // mission is ridden.
    if (l.startRig)
        gm.allStartingCameras.assign(kLevels, l.startRig->ref());
    // The riders the start button takes from the race tracker.
    if (l.mode != SoloRun)
        gm.allplayers.resize(4);
    // Closes a link that buildPlayerBikes had to leave open, because the level controller did not
    // exist yet when the position manager was made.
    if (auto* placer = rt.findObjectOfType<PlayerPositionManager>())
        placer->mGameManager = gm.ref<GameManager>();

    auto& clock = kit::object(rt, "TimeManager").addComponent<TimeManager>();
    clock.AllLevelTime = notes;
    gm._TimeManager = clock.ref<TimeManager>();
    berm::Text& resets = kit::text(rt, "ResetCountText", &l.hud->transform(), "");
    // The rivals caption ends at 66 + 24 = 90 from the top, so 100 puts this text just beneath it.
    kit::place(resets, {260, 50}, kit::Anchor::TopLeft, {24, 100});
    gm.ResetCount_Txt = resets.ref<berm::Text>();

    auto& typewriter = kit::object(rt, "TypeWritter").addComponent<TypeWritter>();
    typewriter.sriptableObj = notes;
    w.typewriter = &typewriter;

    // The order of these four calls is also the stacking order on the canvas, later ones on top:
    // starting panels, then help pages, then pause and end panels. The HUD comes first because it
    // also fills in w.ui and w.pauseKey for the rest.
    buildHud(rt, l, w);
    buildStartPanels(rt, l, w);
    buildTutorial(rt, l);
    buildEndPanels(rt, l, w);

    // The loading objects, over everything else: back to the mission menu (the
    // level list after a won level), this level again, the next level.
    berm::GameObject& menuLoading =
        kit::loadingScreen(rt, "MissionMenuLoading", l.canvas, scenes::kMissionsIndex);
    // Restart and next level open the same scene. That scene reads "LevelNumber" when it is built,
    // so the stored number decides which level is ridden; it must already be changed when the next
    // level loads.
    berm::GameObject& restartLoading =
        kit::loadingScreen(rt, "RestartLoading", l.canvas, scenes::kMissionLevelIndex);
    berm::GameObject& nextLoading =
        kit::loadingScreen(rt, "NextLevelLoading", l.canvas, scenes::kMissionLevelIndex);
    gm.BackToMainLoadig = menuLoading.ref();
    gm.LoadingPanelRESTART = restartLoading.ref();
    gm.LoadinNextlevel = nextLoading.ref();
    // The screen controller shares the menu and restart screens with the level controller, so
    // leaving or replaying looks the same from either one's buttons.
    w.ui->LoadingPanelBack = menuLoading.ref();
    w.ui->LoadingPanelCurrent = restartLoading.ref();
    // After the end there is no mission to pause.
    w.pauseKey->blockers = {gm.levelCompleteMenu,   gm.levelFailedMenu, w.ui->levelUpPanel,
                            w.ui->levelFailedPanel, menuLoading.ref(),  restartLoading.ref(),
                            nextLoading.ref()};
}

} // namespace content::mission
