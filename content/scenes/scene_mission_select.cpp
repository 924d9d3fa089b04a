// The mission menu: how to ride (a race against three rivals, a solo run for
// coins and stars, or a challenge against one rival), then the difficulty and
// a level of it, then the ride. Back from a won level ("ShowLevels" = 1) it
// opens on the level list.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/riders/riders.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_mission_parts.hpp"
#include "platform/kits/scroll_snap.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/challange_manager.hpp"
#include "progression/data_store.hpp"
#include "progression/difficuilty_controller.hpp"
#include "progression/game_mode_cotroller.hpp"
#include "progression/level_controller.hpp"
#include "race/pref_keys.hpp"

namespace content {

namespace {

// Opens the menu on the level list when a won level sent the player back to it.
class MissionMenuStart : public berm::Behaviour {
public:
    // Filled in by the scene builder once the panels exist. Start checks each on its own, so one
    // missing panel does not stop the other from switching.
    berm::Ref<berm::GameObject> firstPanel, levelPanel;

    // The switch happens here rather than in the builder, so the scene is always built the same
    // way, with the first panel open, and only then corrected.
    void Start() override {
        berm::PreferenceStore& prefs = runtime().prefs();
        // Any value but 1 leaves the panels as they were built.
        if (prefs.GetInt(PrefKeys::ShowLevels) != 1)
            return;
        // The flag works once: it is cleared as soon as it is read, or every later visit to the
        // menu would also skip to the level list.
        prefs.SetInt(PrefKeys::ShowLevels, 0);
        // The first panel is built open, so it has to be hidden, or it would show together with
        // the level list.
        if (berm::GameObject* first = firstPanel.get())
            first->setActive(false);
        if (berm::GameObject* levels = levelPanel.get())
            levels->setActive(true);
    }
};

// Names the drawn challenger when the challenge panel opens.
class ChallengerCard : public berm::Behaviour {
public:
    berm::Ref<berm::Text> label;

    // The number is read again at each opening of the panel, so the text follows a draw made after
    // the scene was built.
    void OnEnable() override {
        berm::Text* text = label.get();
        if (!text)
            return;
        const int drawn = runtime().prefs().GetInt(PrefKeys::Challangernbr);
        const auto& riders = opponents();
        // The number is a zero-based index: 0 names the first rider of opponents(). A number
        // outside the list gets the waiting text instead of reading past the end.
        text->text = berm::inRange(riders, drawn)
                         ? "YOUR CHALLENGER: " + riders[static_cast<std::size_t>(drawn)].name
                         : std::string("YOUR CHALLENGER IS ON THE WAY");
    }
};

// A panel with a toggle on itself, for the buttons that open and close it.
PanelToggle& togglePanel(berm::Runtime& rt, const std::string& name, berm::Transform* canvas,
                         bool active = false) {
    // The returned toggle serves two uses: buttons bind to it, and its gameObject() is the parent
    // for the panel's contents.
    return kit::panel(rt, name, canvas, active).addComponent<PanelToggle>();
}

// A button that closes `from` and opens `to`, after its own binding if it has one.
void moveOn(berm::Button& b, PanelToggle& from, PanelToggle& to) {
    // The button's own operation was bound when it was made, so a tap on RACE 3 RIVALS calls
    // AloneGameMode, then hides the mode panel, then shows the difficulties.
    kit::bind(b, from, "Hide");
    kit::bind(b, to, "Show");
}

// A button labelled with `label` instead of its name.
berm::Button& labelled(berm::Runtime& rt, const std::string& name, const std::string& label,
                       berm::Transform* parent, berm::Behaviour& target, const std::string& op,
                       berm::OpArg arg = {}) {
    berm::Button& b = kit::button(rt, name, parent, target, op, std::move(arg));
    // The object keeps `name`, and the visible words go on a child, such as MissionRaceButtonLabel
    // under MissionRaceButton.
    kit::text(rt, name + "Label", &b.transform(), label);
    return b;
}

} // namespace

// Builds the controllers first, then every panel, then the contents of each panel, because buttons
// need both the panel they close and the one they open. Races and solo runs go through difficulty,
// level list and ready panel; a challenge has one panel of its own. Operations are passed as
// strings, so the compiler does not notice when one is renamed in its controller.
void buildMissionSelectionScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();

    auto& modes = kit::object(rt, "GameModeCotroller").addComponent<GameModeCotroller>();
    auto& difficulty =
        kit::object(rt, "DifficuiltyController").addComponent<DifficuiltyController>();
    auto& challenge = kit::object(rt, "ChallangeManager").addComponent<ChallangeManager>();

    // Just this panel starts active. MissionMenuStart relies on that when it swaps it for the
    // level list.
    PanelToggle& first = togglePanel(rt, "MissionModePanel", canvas, true);
    PanelToggle& difficulties = togglePanel(rt, "GameDifficultyPanel", canvas);
    PanelToggle& levels = togglePanel(rt, "LevelSelecPanel", canvas);
    PanelToggle& ready = togglePanel(rt, "WeaponSelectionPanel", canvas);
    PanelToggle& challengePanel = togglePanel(rt, "ChallengePanel", canvas);

    // Both loading screens hang on the canvas and not in a panel, so hiding a panel does not hide
    // them.
    berm::GameObject& levelLoading =
        kit::loadingScreen(rt, "MissionLevelLoading", canvas, scenes::kMissionLevelIndex);
    berm::GameObject& backLoading =
        kit::loadingScreen(rt, "MissionBackLoading", canvas, scenes::kModesIndex);
    // Lets MissionBackButton show this loading screen directly, without a controller in between.
    auto& back = backLoading.addComponent<PanelToggle>();
    challenge.Nextloading = levelLoading.ref();
    challenge.Backloading = backLoading.ref();

    // ---- how to ride ----
    berm::Transform* firstT = &first.gameObject().transform();
    kit::text(rt, "MissionTitle", firstT, "MISSIONS");
    kit::text(rt, "MissionSubtitle", firstT, "CHOOSE HOW TO RIDE");
    moveOn(labelled(rt, "MissionRaceButton", "RACE 3 RIVALS", firstT, modes, "AloneGameMode"),
           first, difficulties);
    moveOn(labelled(rt, "MissionRunButton", "SOLO RUN", firstT, modes, "TeamGameMode"), first,
           difficulties);
    // A challenge passes over the difficulty and level panels: its own ride button calls playgame.
    moveOn(labelled(rt, "MissionChallengeButton", "CHALLENGE", firstT, modes, "QuickRaceGameMode"),
           first, challengePanel);
    kit::button(rt, "MissionBackButton", firstT, back, "Show");

    // ---- difficulty ----
    berm::Transform* diffT = &difficulties.gameObject().transform();
    kit::text(rt, "DifficultyTitle", diffT, "SELECT DIFFICULTY");
    const char* names[] = {"EasyButton", "MediumButton", "HardButton"};
    // k is both the index into `names` and the argument of GameDifficulty, so HardButton passes 2.
    // `names` needs at least kDifficulties entries.
    for (int k = 0; k < DifficuiltyController::kDifficulties; ++k)
        moveOn(kit::button(rt, names[k], diffT, difficulty, "GameDifficulty", k), difficulties,
               levels);
    moveOn(kit::button(rt, "DifficultyBackButton", diffT, difficulties, "Hide"), difficulties,
           first);

    // ---- the levels of the difficulty, one page each ----
    berm::Transform* levelsT = &levels.gameObject().transform();
    // The level buttons and the list's back button are bound to this controller alone, without
    // moveOn, so it is given the panels on either side of the list.
    auto& list = kit::object(rt, "LevelController").addComponent<LevelController>();
    list.LevelSelecPanel = levels.gameObject().ref();
    list.GameDifficultyPanel = difficulties.gameObject().ref();
    list.WeaponSelectionPanel = ready.gameObject().ref();
    // The same constant bounds the page loop below, which keeps MaxLevel equal to the number of
    // buttons and locks added there.
    list.MaxLevel = mission::kLevels;
    kit::text(rt, "LevelListTitle", levelsT, "SELECT MISSION LEVEL");
    berm::Text& lockHint = kit::text(rt, "LevelListLockHint", levelsT,
                                     "A LOCKED LEVEL OPENS WHEN YOU FINISH THE ONE BEFORE IT");
    lockHint.fontSize = 22;
    lockHint.color = {1.0f, 0.85f, 0.35f, 1};
    berm::GameObject& pages = kit::panel(rt, "LevelPages", levelsT, true);
    kit::place(pages, {kit::kButtonSize.x + 40, kit::kButtonSize.y + 40});
    auto& pager = pages.addComponent<berm::HorizontalScrollSnap>();
    list.levelPager = pager.ref<berm::HorizontalScrollSnap>();
    // k counts from 0, while names, labels and the LevelIndex argument count from 1: k = 0 makes
    // MissionPage1, whose button passes 1.
    for (int k = 0; k < mission::kLevels; ++k) {
        berm::GameObject& page =
            kit::panel(rt, fmt::format("MissionPage{}", k + 1), &pages.transform(), true);
        kit::place(page, kit::kButtonSize);
        berm::Button& b = kit::button(rt, fmt::format("MissionLevel{}Button", k + 1),
                                      &page.transform(), list, "LevelIndex", k + 1);
        kit::place(b, kit::kButtonSize);
        berm::Image& lock = kit::image(rt, fmt::format("MissionLevel{}Lock", k + 1), &b.transform(),
                                       kit::sprite("lock badge"));
        kit::text(rt, fmt::format("MissionLevel{}Label", k + 1), &b.transform(),
                  fmt::format("LEVEL {}", k + 1));
        // Button and lock are added in the same pass, so entry k of both lists belongs to level k
        // + 1. Keep the two in step.
        list.LevelButtons.push_back(b.gameObject().ref());
        list.LockImages.push_back(lock.gameObject().ref());
    }
    // The page turns either side of the page, the way back under it.
    const float side = kit::kButtonSize.x + 40;
    berm::Button& previous =
        labelled(rt, "PreviousPageButton", "< PREVIOUS", levelsT, pager, "PreviousScreen");
    // Half of the 260 width reaches back towards the middle, so the inner edge lies at
    // kButtonSize.x - 90. That stays clear of the page, which ends at kButtonSize.x / 2, while a
    // page is wider than 180.
    kit::place(previous, {260, 70}, kit::Anchor::Centre, {-side, 0});
    berm::Button& next = labelled(rt, "NextPageButton", "NEXT >", levelsT, pager, "NextScreen");
    kit::place(next, {260, 70}, kit::Anchor::Centre, {side, 0});
    kit::place(kit::button(rt, "LevelListBackButton", levelsT, list, "BackButton"),
               kit::kButtonSize, kit::Anchor::Bottom, {0, 60});

    // ---- ready to ride ----
    berm::Transform* readyT = &ready.gameObject().transform();
    // No moveOn leads to this panel; LevelController holds it as WeaponSelectionPanel.
    kit::text(rt, "ReadyTitle", readyT, "READY TO RIDE");
    kit::text(rt, "ReadyText", readyT, "YOUR BIKE IS CHECKED AND THE COURSE IS SET");
    kit::button(rt, "RideButton", readyT, challenge, "playgame");
    moveOn(kit::button(rt, "ReadyBackButton", readyT, ready, "Hide"), ready, levels);

    // ---- the challenge: one rival, drawn on entering the menu ----
    berm::Transform* challengeT = &challengePanel.gameObject().transform();
    kit::text(rt, "ChallengeTitle", challengeT, "CHALLENGE");
    berm::Text& challenger = kit::text(rt, "ChallengerName", challengeT);
    // The card sits on the panel itself, so showing the panel is what triggers its OnEnable and
    // fills in the empty text.
    challengePanel.gameObject().addComponent<ChallengerCard>().label = challenger.ref<berm::Text>();
    kit::button(rt, "ChallengeRideButton", challengeT, challenge, "playgame");
    moveOn(kit::button(rt, "ChallengeBackButton", challengeT, challengePanel, "Hide"),
           challengePanel, first);

    // On an object of its own, so its Start does not depend on which panel is active.
    auto& start = kit::object(rt, "MissionMenuStart").addComponent<MissionMenuStart>();
    start.firstPanel = first.gameObject().ref();
    start.levelPanel = levels.gameObject().ref();
    // Comes last, when everything is on the canvas; new controls belong above it.
    kit::arrange(canvasObject);
}

} // namespace content
