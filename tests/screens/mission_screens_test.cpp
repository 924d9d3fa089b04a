// The mission levels' screens: the objective typed at level start, the
// level-up and level-fail panels with the unlock of the next level, the
// mission notifications and their countdown, and the enemy counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "opponents/player_position_holdar.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/store_controller.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "screens/enemy_counter.hpp"
#include "screens/gameplay_notification_controller.hpp"
#include "screens/gameplay_ui_controller.hpp"
#include "screens/levelup.hpp"
#include "screens/scoretext.hpp"
#include "screens/timer.hpp"
#include "screens/type_writter.hpp"

using namespace berm;

namespace {

constexpr const char* kObjective = "GO NOW"; // six characters, typed in 0.3 s

// Everything that varies between the scenes. The MissionScene constructor copies these values into
// the preferences, the static level index and the components, so changing a LevelSetup after the
// scene is built has no effect.
struct LevelSetup {
    int levelNumber = 1;
    // Index of the difficulty: 0 is easy, 1 medium and 2 hard, in the order of the unlock keys
    // used by the next-level test.
    int difficulty = 0;
    int totalEnemies = 3;
    int taskTotal = 1;
    int tasks = 10; // entries of Tasks, one object each
    std::vector<std::string> objectives{kObjective};
    // Picks the entry of objectives to type. It is separate from levelNumber, which goes to the
    // preferences and selects the texts and the task slot.
    int currentLevel = 0;
};

// One mission level scene: the five screens, the shop wallet and their panels.
struct MissionScene {
    // The runtime has to come before the runner, which is constructed from it: members are
    // initialised in the order they are declared and destroyed in reverse.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();

    // Plain pointers into objects that the runtime creates. The scene does not own or delete them,
    // and they are of no use once rt is gone.
    GamePlayUIController* ui = nullptr;
    TypeWritter* typewriter = nullptr;
    GamePlayNotificationController* notes = nullptr;
    Timer* timer = nullptr;
    EnemyCounter* counter = nullptr;
    StoreController* wallet = nullptr;
    Animator* noteAnimator = nullptr;
    Text* objectiveText = nullptr;
    Text* levelUpText = nullptr;
    Text* levelFailText = nullptr;
    Text* noteText = nullptr;
    Text* timerLabel = nullptr;
    Text* enemiesLabel = nullptr;
    GameObject* okButton = nullptr;
    GameObject* timerPanel = nullptr;
    GameObject* notePanel = nullptr;
    std::vector<GameObject*> taskObjects;
    std::vector<GameObject*> levelUpButtons;
    // Filled by the panel lambda below under the object's own name, which is the key that shown()
    // looks up.
    std::map<std::string, GameObject*> panels;

    // Preferences and the static level index are written before the first component exists, so
    // whatever a component reads at start-up already belongs to this level. The build scope then
    // lasts to the end of the constructor, so the references are wired before a test runs its
    // first frame.
    explicit MissionScene(const LevelSetup& s = {}) {
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::LevelNumber, s.levelNumber);
        rt.prefs().SetInt(PrefKeys::Difficulty, s.difficulty);
        PlayerPositionManager::currentLevel = s.currentLevel;

        Runtime::BuildScope build(rt);
        auto panel = [&](const char* name, bool active) {
            GameObject& o = rt.createObject(name);
            o.setActive(active);
            panels[name] = &o;
            return o.ref();
        };
        auto label = [&](const char* name) -> Text& {
            return rt.createObject(name).addComponent<Text>();
        };

        objectiveText = &label("ObjectiveText");
        levelUpText = &label("LevelUpText");
        levelFailText = &label("LevelFailText");

        GameObject& uiObject = rt.createObject("UI");
        ui = &uiObject.addComponent<GamePlayUIController>();
        ui->LoadingPanelBack = panel("LoadingPanelBack", false);
        ui->LoadingPanelCurrent = panel("LoadingPanelCurrent", false);
        ui->PausePanel = panel("PausePanel", false);
        ui->GamePlayPanel = panel("GamePlayPanel", true);
        ui->levelUpPanel = panel("levelUpPanel", false);
        ui->levelFailedPanel = panel("levelFailedPanel", false);
        // The buttons start hidden, so finding them active later proves that the level-up sequence
        // reached its last step.
        for (int i = 0; i < 2; ++i) {
            GameObject& b = rt.createObject("LevelUpButton" + std::to_string(i));
            b.setActive(false);
            levelUpButtons.push_back(&b);
            ui->LevelUpButtons.push_back(b.ref());
        }
        ui->LevelObjectPanel = panel("LevelObjectPanel", false);
        ui->LevelObejctiveText = objectiveText->ref<Text>();
        ui->LevelContainer = panel("LevelContainer", false);
        ui->LevelUpText = levelUpText->ref<Text>();
        ui->LevelFailText = levelFailText->ref<Text>();

        GameObject& twObject = rt.createObject("TypeWritter");
        typewriter = &twObject.addComponent<TypeWritter>();
        // The same Text that the UI controller holds as LevelObejctiveText. LevelUpMethod() later
        // points the typing at the level-up label, which is why tests look at both labels.
        typewriter->_TextLabel = objectiveText->ref<Text>();
        okButton = &rt.createObject("OkButon");
        okButton->setActive(false);
        typewriter->OkButon = okButton->ref();
        typewriter->sriptableObj = makeGAMENOTE({120}, s.objectives);

        noteText = &label("NotificationText");
        // The animator sits on the text's object, not on the panel's. The controller gets no
        // separate reference to it here, so moving it elsewhere may cut the link; tests read its
        // Play, FadeIN and Fadeout flags.
        noteAnimator = &noteText->gameObject().addComponent<Animator>();
        notePanel = &rt.createObject("NotificationPanel");
        notePanel->setActive(false);
        notes = &rt.createObject("Notifications").addComponent<GamePlayNotificationController>();
        notes->notificationPanel = notePanel->ref();
        notes->_notificationText = noteText->ref<Text>();

        timerLabel = &label("TimerLabel");
        timerPanel = &rt.createObject("TimerPanel");
        timerPanel->setActive(false);
        timer = &rt.createObject("Timer").addComponent<Timer>();
        timer->_TimerLabel = timerLabel->ref<Text>();
        timer->TimerPanel = timerPanel->ref();

        enemiesLabel = &label("EnemiesLabel");
        counter = &rt.createObject("EnemyCounter").addComponent<EnemyCounter>();
        counter->TotalEnemies = s.totalEnemies;
        counter->TaskTotal = s.taskTotal;
        counter->TotalEnemiesText = enemiesLabel->ref<Text>();
        // Object names count from 1 and slots from 0: level n uses slot n - 1, so level 5 shows
        // "Task5", held in taskObjects[4]. With s.tasks at 0 the list stays empty, which the index
        // test relies on.
        for (int i = 0; i < s.tasks; ++i) {
            GameObject& t = rt.createObject("Task" + std::to_string(i + 1));
            t.setActive(false);
            taskObjects.push_back(&t);
            counter->Tasks.push_back(t.ref());
        }

        // No component is handed this wallet. The enemy counter looks for it in the scene and logs
        // an error when there is none.
        wallet = &rt.createObject("StoreController").addComponent<StoreController>();
    }

    // The older family's level index outlives a scene; leave it as found.
    ~MissionScene() { PlayerPositionManager::currentLevel = 0; }

    // Reads the panel's own active flag. A name that was not registered makes at() throw, so a
    // typing mistake fails the test instead of reading as hidden.
    bool shown(const char* name) { return panels.at(name)->activeSelf(); }
    // Counts entries at error level alone. Ordinary messages such as "Ok Ok" are checked by their
    // text through log->count().
    int errors() const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == LogLevel::Error;
        return n;
    }
    // Runs until the objective is typed, then closes the objective panel.
    void typeAndClose() {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper but
        // not the calling test. The limit of 2 seconds is ample for the default objective, which
        // is finished on frame 19, about 0.32 s in.
        ASSERT_TRUE(run.until([&] { return typewriter->typingFinished(); }, 2));
        ui->ObjectstartBtnClikck();
    }
};

// ---- the objective typed at level start ----

TEST(MissionTypedObjective, AppearsOneCharacterEveryFortyMillisecondsOfGameTime) {
    // A wait of 0.04 s ends on the third 1/60 s frame after it began, so a
    // character appears every three frames; the first one on the first frame.
    struct Case {
        int frames;
        const char* text;
        bool ok;
    };
    // Character k appears on frame 1 + 3(k - 1): the second on frame 4, the sixth on frame 16. One
    // more wait follows the last character, so OK comes on frame 19. The pairs 15/16 and 18/19
    // hold both steps to the exact frame.
    const Case cases[] = {
        {1, "G", false},       {3, "G", false},      {4, "GO", false},
        {7, "GO ", false},     {15, "GO NO", false}, {16, "GO NOW", false},
        {18, "GO NOW", false}, {19, "GO NOW", true}, {120, "GO NOW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // A fresh scene for each row, because the frame counts are measured from the start of the
        // level.
        MissionScene scene;
        scene.run.frames(c.frames);
        EXPECT_EQ(scene.objectiveText->text, c.text);
        EXPECT_EQ(scene.okButton->activeSelf(), c.ok);
        EXPECT_EQ(scene.typewriter->TypingCompleted, c.ok);
        // The panel was built inactive, so the UI has opened it by the first frame. It is still
        // open at frame 120: the end of the typing does not close it, the start button does.
        EXPECT_TRUE(scene.shown("LevelObjectPanel"));
    }
}

TEST(MissionTypedObjective, StopsWhileTheGameIsPausedAndTypesWholeCharacters) {
    LevelSetup s;
    s.objectives = {"Ré!"}; // 'é' is two bytes: it appears whole
    MissionScene scene(s);
    scene.run.frames(1);
    EXPECT_EQ(scene.objectiveText->text, "R");
    scene.run.frames(3);
    EXPECT_EQ(scene.objectiveText->text, "Ré");
    // The wait between characters runs on game time. At scale 0 sixty frames add nothing to it,
    // and once the scale is back the usual three frames bring the next character.
    scene.rt.time().setTimeScale(0);
    scene.run.frames(60);
    EXPECT_EQ(scene.objectiveText->text, "Ré");
    scene.rt.time().setTimeScale(1);
    scene.run.frames(3);
    EXPECT_EQ(scene.objectiveText->text, "Ré!");
}

TEST(MissionTypedObjective, ObjectiveOfTheOlderLevelIndex) {
    // The level index of the older family picks the objective; an index with
    // no objective logs an error, types the editor text and still offers OK.
    struct Case {
        int currentLevel;
        const char* typed;
        int errors;
    };
    // Two objectives make 0 and 1 the valid indexes, with 2 just past the end and -1 just below
    // the start. Both bad indexes must still end with the OK button, or the player could not leave
    // the panel.
    const Case cases[] = {{0, "first", 0}, {1, "second", 0}, {2, "", 1}, {-1, "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentLevel);
        LevelSetup s;
        s.objectives = {"first", "second"};
        // Reaches a static that the components read. The destructor sets it back to 0, so the -1
        // of the last row does not leak into the next test.
        s.currentLevel = c.currentLevel;
        MissionScene scene(s);
        scene.run.seconds(1);
        EXPECT_EQ(scene.objectiveText->text, c.typed);
        EXPECT_TRUE(scene.okButton->activeSelf());
        EXPECT_EQ(scene.errors(), c.errors);
    }
}

TEST(MissionTypedObjective, ClosingTheObjectiveStartsTheLevel) {
    MissionScene scene;
    scene.run.frames(1);
    // Sound, time scale and the flag are first moved away from their expected values, so the
    // checks below can pass only if the button handler itself sets them.
    scene.rt.audioListener().volume = 0;
    scene.rt.time().setTimeScale(0);
    scene.typewriter->TypingCompleted = true;
    scene.ui->ObjectstartBtnClikck();
    EXPECT_FALSE(scene.shown("LevelObjectPanel"));
    EXPECT_TRUE(scene.shown("LevelContainer"));
    EXPECT_EQ(scene.rt.audioListener().volume, 1);
    EXPECT_EQ(scene.rt.time().timeScale(), 1);
    EXPECT_FALSE(scene.typewriter->TypingCompleted);
}

// ---- level up and level fail ----

// When the objective panel closes relative to the typing: each way, the
// level-up panel goes on to its buttons once the typing is over.
enum class Close { BeforeTypingEnds, AfterTypingEnds, Never };

// Closing the objective clears TypingCompleted, so in the AfterTypingEnds case the flag is already
// false when the level is won. The buttons must still come, so the level-up sequence has to wait
// on typingFinished(), which stays true, and not on the flag.
TEST(MissionLevelUp, GoesOnWhenTheTypingHasFinishedWheneverItFinished) {
    for (Close close : {Close::BeforeTypingEnds, Close::AfterTypingEnds, Close::Never}) {
        SCOPED_TRACE(static_cast<int>(close));
        MissionScene scene;
        scene.run.frames(2);
        if (close == Close::BeforeTypingEnds)
            scene.ui->ObjectstartBtnClikck();
        scene.run.seconds(1);
        ASSERT_TRUE(scene.typewriter->typingFinished());
        if (close == Close::AfterTypingEnds)
            scene.ui->ObjectstartBtnClikck();

        // Three enemies are still left at this point; finishing the last task wins regardless of
        // them.
        scene.counter->TaskDec(); // the only task: the level is won
        // The checks at 2.4 s and 2.6 s enclose the 2.5 s delay between the win and the panel.
        // Changing that delay means moving both.
        scene.run.seconds(2.4);
        EXPECT_FALSE(scene.shown("levelUpPanel"));
        scene.run.seconds(0.2);
        EXPECT_TRUE(scene.shown("levelUpPanel"));
        EXPECT_FALSE(scene.shown("GamePlayPanel"));
        scene.run.frames(2);
        for (GameObject* b : scene.levelUpButtons)
            EXPECT_TRUE(b->activeSelf());
        // The sequence ends by stopping game time, so a test that wants to go on after a win has
        // to restore the scale first.
        EXPECT_EQ(scene.rt.time().timeScale(), 0);
        EXPECT_EQ(scene.log->count("Ok Ok"), 1);
        // Holds in the Never case too, where no start button cleared the flag: the level-up
        // sequence resets it on its own.
        EXPECT_FALSE(scene.typewriter->TypingCompleted);
    }
}

// Eighty characters at three frames each take 240 frames, or 4 s, so the typing is still running
// when the panel opens after 2.5 s. The panel then stands without buttons for about another 1.5 s.
TEST(MissionLevelUp, WaitsForTypingStillUnderWayAndItsRestGoesToTheLevelUpLabel) {
    LevelSetup s;
    s.objectives = {std::string(80, 'x')}; // 80 characters: 4 s of typing
    MissionScene scene(s);
    scene.run.frames(1);
    // Called after one frame, when one character is out. The typing goes on from the second
    // character in the level-up label; it does not start again.
    scene.ui->LevelUpMethod();
    scene.run.seconds(2.6);
    EXPECT_TRUE(scene.shown("levelUpPanel"));
    EXPECT_FALSE(scene.levelUpButtons[0]->activeSelf());
    EXPECT_EQ(scene.objectiveText->text, "x"); // typed before the retarget
    EXPECT_FALSE(scene.levelUpText->text.empty());
    ASSERT_TRUE(scene.run.until([&] { return scene.levelUpButtons[0]->activeSelf(); }, 3));
    EXPECT_TRUE(scene.typewriter->typingFinished());
    // The two lengths add up to the objective's 80 characters, so the change of label neither
    // drops a character nor types one twice. size() counts bytes, which works here because 'x' is
    // a single byte.
    EXPECT_EQ(scene.objectiveText->text.size() + scene.levelUpText->text.size(), 80u);
}

TEST(MissionLevelFail, CountdownRunsOutWithATaskOpen) {
    // Level 3 starts a 30 s countdown; at its end the level fails once, the
    // label rests at "0:00" and the fail panel stops the game a second later.
    LevelSetup s;
    s.levelNumber = 3;
    MissionScene scene(s);
    scene.typeAndClose();
    // Called directly, without killing enemies: level 3 gives its text and starts its countdown
    // with enemies left. The one task still open is what turns the time-out into a loss.
    scene.notes->ShowGamePlayNotification();
    EXPECT_TRUE(scene.timerPanel->activeSelf());
    // 29.9 s and then 0.2 s enclose the 30 s limit. The next two steps reach about 30.9 s and 31.2
    // s and so enclose the one second between the loss and its panel.
    scene.run.seconds(29.9);
    EXPECT_FALSE(scene.ui->LevelFaill);
    scene.run.seconds(0.2);
    EXPECT_TRUE(scene.ui->LevelFaill);
    EXPECT_TRUE(scene.ui->TimeOut);
    EXPECT_EQ(scene.log->count("Level Fail is called"), 1);
    scene.run.seconds(0.8);
    EXPECT_FALSE(scene.shown("levelFailedPanel"));
    scene.run.seconds(0.3);
    EXPECT_TRUE(scene.shown("levelFailedPanel"));
    EXPECT_FALSE(scene.shown("GamePlayPanel"));
    EXPECT_EQ(scene.rt.time().timeScale(), 0);
    EXPECT_EQ(scene.log->count("Code in else text"), 0); // the cause is the time-out
    // Paused, then resumed: the countdown runs on below zero, fails no more.
    scene.rt.time().setTimeScale(1);
    scene.run.seconds(5);
    EXPECT_EQ(scene.timerLabel->text, "0:00");
    EXPECT_EQ(scene.log->count("Level Fail is called"), 1);
    // About one second had already run below zero before the fail panel stopped the time. The 5 s
    // after resuming bring the count to roughly -6, while the label stays at zero.
    EXPECT_LT(scene.timer->timeLeft, -5);
}

TEST(MissionLevelFail, WithoutACauseLogsTheElseText) {
    MissionScene scene;
    scene.typeAndClose();
    // Called straight and not through the countdown, so TimeOut is not the cause. The panel and
    // the stopped game must follow all the same; the difference is the logged line.
    scene.ui->LevelFailMethod();
    scene.run.seconds(1.1);
    EXPECT_TRUE(scene.shown("levelFailedPanel"));
    EXPECT_EQ(scene.log->count("Code in else text"), 1);
    EXPECT_EQ(scene.rt.time().timeScale(), 0);
}

// A win shows its panel after 2.5 s and a loss after 1 s. If the second call were not ignored, a
// loss reported just after a win would overtake it and open its panel first.
TEST(MissionLevelEnd, TheFirstOfWinAndLossDecides) {
    struct Case {
        bool winFirst;
        const char* panel;
        const char* otherPanel;
    };
    const Case cases[] = {{true, "levelUpPanel", "levelFailedPanel"},
                          {false, "levelFailedPanel", "levelUpPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        MissionScene scene;
        scene.typeAndClose();
        if (c.winFirst) {
            scene.ui->LevelUpMethod();
            scene.ui->LevelFailMethod();
            scene.ui->LevelUpMethod(); // a second win starts nothing more
        } else {
            scene.ui->LevelFailMethod();
            scene.ui->LevelUpMethod();
            scene.ui->LevelFailMethod();
        }
        // Longer than both delays, so the panel of the call that was ignored would have had time
        // to appear.
        scene.run.seconds(4);
        EXPECT_TRUE(scene.shown(c.panel));
        EXPECT_FALSE(scene.shown(c.otherPanel));
        EXPECT_EQ(scene.log->count("Ok Ok"), c.winFirst ? 1 : 0);
        EXPECT_EQ(scene.log->count("Level Fail is called"), c.winFirst ? 0 : 1);
    }
}

TEST(MissionNextLevel, UnlocksTheNextLevelOfTheDifficulty) {
    struct Case {
        const char* what;
        int difficulty;
        int unlocked; // of the current difficulty
        int level;    // "LevelNumber" of the level won
        int levelAfter;
        int unlockedAfter;
        int difficultyAfter;
    };
    // Winning level 3 with 3 unlocked gives level 4 and unlocks 4; winning it again with 5
    // unlocked keeps the 5. Level 9 of easy or medium unlocks 10 and moves on to level 1 of the
    // next difficulty. Hard has no successor and counts on from 9 to 10 and from 10 to 11. An
    // unknown difficulty still advances the level but unlocks nothing.
    const Case cases[] = {
        {"new easy level", 0, 3, 3, 4, 4, 0},      {"old easy level", 0, 5, 3, 4, 5, 0},
        {"ninth easy level", 0, 9, 9, 1, 10, 1},   {"tenth easy level again", 0, 10, 10, 1, 10, 1},
        {"ninth medium level", 1, 9, 9, 1, 10, 2}, {"new medium level", 1, 4, 4, 5, 5, 1},
        {"ninth hard level", 2, 9, 9, 10, 10, 2},  {"hard counts on", 2, 10, 10, 11, 11, 2},
        {"no such difficulty", 5, 3, 3, 4, 3, 5},
    };
    // Ordered by difficulty, so the difficulty number serves as the index: 0, 1 and 2.
    const std::string_view keys[] = {PrefKeys::EasyLevelUnlock, PrefKeys::MediamLevelUnlock,
                                     PrefKeys::HardLevelUnlock};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSetup s;
        s.levelNumber = c.level;
        s.difficulty = c.difficulty;
        MissionScene scene(s);
        PreferenceStore& prefs = scene.rt.prefs();
        // All three keys get the same known value, so a write to the wrong difficulty shows up in
        // the loop at the end. The key of the current difficulty is then overwritten with the
        // row's own value.
        for (std::string_view key : keys)
            prefs.SetInt(key, 3);
        // Difficulty 5 has no key of its own and falls back to the easy one, purely to have
        // something to compare. Its row expects 3 before and after, meaning that no unlock was
        // written.
        const std::string_view key = keys[c.difficulty <= 2 ? c.difficulty : 0];
        prefs.SetInt(key, c.unlocked);
        scene.run.frames(1);

        scene.ui->NextLevelButton();
        EXPECT_TRUE(scene.shown("LoadingPanelBack"));
        EXPECT_EQ(prefs.GetInt(PrefKeys::ShowLevels), 1);
        EXPECT_EQ(prefs.GetInt(PrefKeys::LevelNumber), c.levelAfter);
        EXPECT_EQ(prefs.GetInt(key), c.unlockedAfter);
        EXPECT_EQ(prefs.GetInt(PrefKeys::Difficulty), c.difficultyAfter);
        // The other two keys must still be 3. Finishing easy level 9 moves the player to medium,
        // yet it does not raise the medium unlock.
        for (std::string_view other : keys) {
            if (other != key) {
                EXPECT_EQ(prefs.GetInt(other), 3) << other;
            }
        }
    }
}

TEST(MissionNextLevel, ASecondPressWhileLoadingSkipsNoLevel) {
    LevelSetup s;
    s.levelNumber = 4;
    MissionScene scene(s);
    scene.rt.prefs().SetInt(PrefKeys::EasyLevelUnlock, 4);
    scene.run.frames(1);
    scene.ui->NextLevelButton();
    // Without a guard the second press would take both values from 5 to 6, and the player would
    // miss level 5.
    scene.ui->NextLevelButton();
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::LevelNumber), 5);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::EasyLevelUnlock), 5);
}

TEST(MissionPausePanel, PausesResumesAndLeaves) {
    MissionScene scene;
    scene.run.frames(1);
    scene.ui->PauseBtnClick();
    EXPECT_EQ(scene.rt.time().timeScale(), 0);
    EXPECT_TRUE(scene.shown("PausePanel"));
    EXPECT_FALSE(scene.shown("GamePlayPanel"));
    scene.ui->ResumeBtnClick();
    EXPECT_EQ(scene.rt.time().timeScale(), 1);
    EXPECT_FALSE(scene.shown("PausePanel"));
    EXPECT_TRUE(scene.shown("GamePlayPanel"));

    // Opened by hand to save playing through a loss; the point is that leaving through Replay also
    // hides an end panel that is open.
    scene.panels.at("levelFailedPanel")->setActive(true);
    scene.ui->ReplayBtnClick();
    EXPECT_TRUE(scene.shown("LoadingPanelCurrent"));
    EXPECT_FALSE(scene.shown("levelFailedPanel"));
    scene.panels.at("levelUpPanel")->setActive(true);
    // Pressed while the loading panel of Replay is already up. Home still opens its own loading
    // panel and hides the level-up panel.
    scene.ui->HomeBtClick();
    EXPECT_TRUE(scene.shown("LoadingPanelBack"));
    EXPECT_FALSE(scene.shown("levelUpPanel"));
    EXPECT_EQ(scene.errors(), 0);
}

TEST(MissionPausePanel, EveryWayOutOfAStoppedGameRestoresTheTimeScale) {
    // The loading objects wait in game time: left at time scale 0 (the pause
    // panel, the level-up buttons) the scene would never change.
    struct Case {
        const char* op;
        const char* loading;
    };
    for (const Case c :
         {Case{"ReplayBtnClick", "LoadingPanelCurrent"}, Case{"HomeBtClick", "LoadingPanelBack"},
          Case{"NextLevelButton", "LoadingPanelBack"}}) {
        SCOPED_TRACE(c.op);
        MissionScene scene;
        scene.run.frames(1);
        scene.ui->PauseBtnClick();
        ASSERT_EQ(scene.rt.time().timeScale(), 0);
        // The handler is called by its name as a string. Asserting the result stops the row here
        // if the call does not go through, before the later checks give a misleading failure.
        ASSERT_TRUE(scene.ui->call(c.op));
        EXPECT_EQ(scene.rt.time().timeScale(), 1);
        EXPECT_TRUE(scene.shown(c.loading));
    }
}

// Built without MissionScene, so none of the panels, labels or partner components exist. Each call
// has to log what it lacks and carry on: the counters still reach 0 and the level-up sequence
// still runs to its end.
TEST(MissionMissingReferences, AreLoggedAndChangeNothingElse) {
    Runtime rt;
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    HeadlessRunner run(rt);
    auto& ui = rt.createObject("UI").addComponent<GamePlayUIController>();
    auto& notes = rt.createObject("N").addComponent<GamePlayNotificationController>();
    auto& counter = rt.createObject("C").addComponent<EnemyCounter>();
    counter.TotalEnemies = 1;
    counter.TaskTotal = 1;
    run.frames(1);
    ui.PauseBtnClick();
    // Resuming has to follow the pause even without panels. At time scale 0 the level-up sequence
    // started below would not get through its 2.5 s delay within the 3 s run.
    ui.ResumeBtnClick();
    ui.NextLevelButton();
    ui.LevelUpMethod();
    notes.ShowGamePlayNotification();
    counter.EnemyDec();
    counter.TaskDec();
    run.seconds(3);
    EXPECT_EQ(counter.EnemiesLeft, 0);
    EXPECT_EQ(counter.TaskLeft, 0);
    EXPECT_TRUE(log->contains("GamePlayUIController: the scene has no TypeWritter"));
    EXPECT_TRUE(log->contains("GamePlayUIController: PausePanel is not set"));
    EXPECT_TRUE(log->contains("EnemyCounter: the scene has no StoreController"));
    EXPECT_TRUE(log->contains("GamePlayNotificationController: notificationPanel is not set"));
    EXPECT_TRUE(log->contains("Ok Ok")); // no typewriter: nothing to wait for
}

// ---- mission notifications and the countdown ----

TEST(MissionNotifications, TextAndCountdownByLevelAndTasksLeft) {
    // Untouched is a state of its own because several notifications change the text without
    // showing or hiding the timer panel.
    enum class Panel { Shown, Hidden, Untouched };
    struct Case {
        int level;
        int enemiesLeft;
        int taskLeft;
        const char* text; // nullptr: the text is left as it was
        float countdown;  // 0: not started
        Panel timerPanel;
    };
    // Levels 1 to 3 give their text while enemies are left. In level 5 two remaining enemies are
    // enough to suppress it. From level 4 to 10 the text depends on the tasks left: one left
    // starts the 60 s countdown, two left starts none. Texts are compared character by character,
    // so their spelling and double spaces are part of the expected value.
    const Case cases[] = {
        {1, 3, 1, "Hi, Look in Radar & Find SMG_ GUN Before TimeOut !", 60, Panel::Shown},
        {2, 4, 1, "Follow the Radar and  Secret Docs before time up", 60, Panel::Shown},
        {3, 5, 1, "Follow the Raddar To Get Exact Location of Hastage!", 30, Panel::Shown},
        {4, 0, 1, "FIND ARMY TANK & DESTROY IT WITH ROCKET LAUNCHER WITHIN TIME", 60, Panel::Shown},
        {4, 0, 2, "FIND RPG ROCKET LAUNCHER TO DESTROY ENEMY TANK", 0, Panel::Hidden},
        {5, 0, 1, "LOCAT ARMY TANK ON RADAR, PLANT BOMB ON IT & DESTROY IT WITHIN TIME", 60,
         Panel::Shown},
        {5, 0, 2, "FOLLOW THE RADAR AND FIND REMOTE CONTROLE BOMB", 0, Panel::Hidden},
        {6, 0, 1, "Lead THIS HOSTAGE TO HELICOPTER Before Time Out", 60, Panel::Shown},
        {6, 0, 2, "LOCAT HOSTAGE & HELP HIM TO ESCAPE OUT", 0, Panel::Hidden},
        {7, 0, 1, "Follow the Radar and escape on helicopter !", 60, Panel::Shown},
        {7, 0, 2, "Find Secret Documnets in Radar", 0, Panel::Untouched},
        {8, 0, 1,
         "Follow the Radar and escape on helicopter , Some Enemies are Still there becarefull !",
         60, Panel::Shown},
        {8, 0, 2, "Hi, change Weapon To Remote Control Bomb & Plant it on Enemy Tank", 0,
         Panel::Untouched},
        {9, 0, 1, "Hi, Good Job escape out on The Helicopter Before Time Out !", 60, Panel::Shown},
        {9, 0, 2,
         "Hi, Change Your Weapon To Rocket Launcher and Fire Amunation Room Showing In Radar !", 0,
         Panel::Untouched},
        {10, 0, 1, "Follow the Radar and escape on helicopter !", 60, Panel::Shown},
        {10, 0, 2, "Follow the Radar and Explode Tank !", 0, Panel::Untouched},
        {5, 2, 1, nullptr, 0, Panel::Untouched}, // enemies still about
        {6, 0, 3, nullptr, 0, Panel::Untouched},
        {6, 0, 0, nullptr, 0, Panel::Untouched},
        {11, 0, 1, nullptr, 0, Panel::Untouched},
        {0, 0, 1, nullptr, 0, Panel::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " enemies " << c.enemiesLeft
                                        << " tasks " << c.taskLeft);
        LevelSetup s;
        s.levelNumber = c.level;
        MissionScene scene(s);
        scene.run.frames(1);
        // Set after the first frame, because the counter fills both values from its totals at
        // start-up and would overwrite them.
        scene.counter->EnemiesLeft = c.enemiesLeft;
        scene.counter->TaskLeft = c.taskLeft;
        // A marker text: rows with a null text expect to find it unchanged.
        scene.noteText->text = "before";
        // The panel starts active just for the rows that expect it hidden, and inactive for the
        // others. A Shown or Hidden row therefore has to see a real change, and an Untouched row
        // must stay inactive.
        scene.timerPanel->setActive(c.timerPanel == Panel::Hidden);

        scene.notes->ShowGamePlayNotification();
        EXPECT_EQ(scene.noteText->text, c.text ? c.text : "before");
        EXPECT_EQ(scene.timer->stop, c.countdown == 0);
        if (c.countdown > 0) {
            EXPECT_NEAR(scene.timer->timeLeft, c.countdown, 0.05f);
        }
        const bool panelBefore = c.timerPanel == Panel::Hidden;
        const bool panelAfter =
            c.timerPanel == Panel::Untouched ? panelBefore : c.timerPanel == Panel::Shown;
        EXPECT_EQ(scene.timerPanel->activeSelf(), panelAfter);
        // Whatever the level, the panel fades in.
        EXPECT_TRUE(scene.notePanel->activeSelf());
        EXPECT_TRUE(scene.noteAnimator->GetBool("Play"));
        EXPECT_TRUE(scene.noteAnimator->GetBool("FadeIN"));
        EXPECT_FALSE(scene.noteAnimator->GetBool("Fadeout"));
        EXPECT_EQ(scene.errors(), 0);
    }
}

TEST(MissionNotifications, HideFadesOutAndRunTimeNoticeKeepsItsText) {
    MissionScene scene;
    scene.run.frames(1);
    scene.notes->ShowGamePlayNotification();
    // The panel goes inactive within this call; it does not wait for the fade-out that the
    // animator flags ask for.
    scene.notes->HideGamePlayNotification();
    EXPECT_FALSE(scene.notePanel->activeSelf());
    EXPECT_FALSE(scene.noteAnimator->GetBool("FadeIN"));
    EXPECT_TRUE(scene.noteAnimator->GetBool("Fadeout"));
    // ShowRunTimeNotification() leaves the text alone, so a caller has to write the message before
    // calling it.
    scene.noteText->text = "Run time";
    scene.notes->ShowRunTimeNotification();
    EXPECT_TRUE(scene.notePanel->activeSelf());
    EXPECT_EQ(scene.noteText->text, "Run time");
    EXPECT_TRUE(scene.noteAnimator->GetBool("FadeIN"));
    EXPECT_FALSE(scene.noteAnimator->GetBool("Fadeout"));
}

TEST(MissionCountdown, LabelEveryFifthOfASecond) {
    struct Case {
        float from;
        double after;
        const char* label;
    };
    // The label is first written after 0.2 s, so at 0.1 s it is still untouched. Seconds are
    // rounded but held at 59: from 30 the first label comes from 29.8 and reads "0:30", while from
    // 60 it comes from 59.8 and reads "0:59", not "0:60". From 75 it is 1 minute and 14.8 seconds,
    // shown as "1:15". Below zero it rests at "0:00".
    const Case cases[] = {
        {30, 0.1, ""},      {30, 0.25, "0:30"}, {30, 10.1, "0:20"}, {60, 0.25, "0:59"},
        {75, 0.25, "1:15"}, {75, 45.1, "0:30"}, {30, 31, "0:00"},   {0.5f, 2, "0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " after " << c.after);
        MissionScene scene;
        scene.run.frames(1);
        scene.counter->TaskLeft = 0; // nothing open: running out fails nothing
        scene.timer->startTimer(c.from);
        scene.run.seconds(c.after);
        EXPECT_EQ(scene.timerLabel->text, c.label);
        EXPECT_FALSE(scene.ui->LevelFaill);
    }
}

TEST(MissionCountdown, FormatsWholeMinutesAndRoundedSeconds) {
    struct Case {
        float minutes, seconds;
        const char* text;
    };
    // Minutes are printed without padding and seconds with two digits: 5.4 gives "0:05", 5.5
    // rounds up to "0:06", and 12 minutes with 0.2 seconds gives "12:00".
    const Case cases[] = {
        {0, 0, "0:00"}, {0, 5.4f, "0:05"}, {0, 5.5f, "0:06"}, {1, 59, "1:59"}, {12, 0.2f, "12:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Timer::format(c.minutes, c.seconds), c.text);
}

TEST(MissionCountdown, StaysIdleUntilStartedAndRefusesANonNumber) {
    MissionScene scene;
    scene.run.seconds(2);
    EXPECT_TRUE(scene.timer->stop);
    EXPECT_EQ(scene.timerLabel->text, "");
    // Comparisons with a NaN are false, so a countdown started from one could not be seen to reach
    // zero. startTimer() refuses it, logs one error and leaves the timer stopped.
    scene.timer->startTimer(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(scene.timer->stop);
    EXPECT_EQ(scene.errors(), 1);
}

// ---- the enemy counter ----

TEST(MissionEnemyCounter, LabelAndCoinsForEveryEnemyDown) {
    // Three enemies, no task: the third one down wins the level; every call
    // pays 100 coins, also once none is left.
    LevelSetup s;
    s.totalEnemies = 3;
    s.taskTotal = 0;
    MissionScene scene(s);
    // Stored before the first frame, so the wallet starts from 50 and the first enemy brings it to
    // 150.
    scene.rt.prefs().SetFloat(PrefKeys::TotalScore, 50);
    scene.run.frames(1);
    EXPECT_EQ(scene.enemiesLabel->text, "3 / 3");
    struct Step {
        int left;
        float coins;
        bool won;
    };
    // The fourth call finds no enemy left: the count stays at 0 instead of going to -1, the 100
    // coins are still paid, and the win from the third call stands.
    const Step steps[] = {{2, 150, false}, {1, 250, false}, {0, 350, true}, {0, 450, true}};
    for (const Step& step : steps) {
        scene.counter->EnemyDec();
        scene.run.frames(1);
        EXPECT_EQ(scene.counter->EnemiesLeft, step.left);
        EXPECT_EQ(scene.enemiesLabel->text, std::to_string(step.left) + " / 3");
        EXPECT_FLOAT_EQ(scene.rt.prefs().GetFloat(PrefKeys::TotalScore), step.coins);
        EXPECT_EQ(scene.ui->LevelUpp, step.won);
    }
}

TEST(MissionEnemyCounter, LastEnemyByTaskTotal) {
    struct Case {
        int taskTotal;
        bool taskShown;
        bool noticeShown;
        bool won;
    };
    // With no task the last enemy wins the level. With one task it shows the task object and the
    // notification. With two it shows the notification alone; the object then waits until one task
    // is left.
    const Case cases[] = {{0, false, false, true}, {1, true, true, false}, {2, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskTotal);
        LevelSetup s;
        s.levelNumber = 5;
        s.totalEnemies = 2;
        s.taskTotal = c.taskTotal;
        MissionScene scene(s);
        scene.run.frames(1);
        scene.counter->EnemyDec();
        // One of two enemies is still standing, so nothing is announced yet.
        EXPECT_FALSE(scene.notePanel->activeSelf());
        scene.counter->EnemyDec();
        // Level 5 uses slot 4. The loop below checks that the other nine slots stay hidden.
        EXPECT_EQ(scene.taskObjects[4]->activeSelf(), c.taskShown);
        EXPECT_EQ(scene.notePanel->activeSelf(), c.noticeShown);
        EXPECT_EQ(scene.ui->LevelUpp, c.won);
        for (int i = 0; i < 10; ++i) {
            if (i != 4) {
                EXPECT_FALSE(scene.taskObjects[i]->activeSelf());
            }
        }
    }
}

TEST(MissionEnemyCounter, TwoTasksShowTheTaskOneTextThenWin) {
    LevelSetup s;
    s.levelNumber = 6;
    s.totalEnemies = 0;
    s.taskTotal = 2;
    MissionScene scene(s);
    // The typing has to be over, or the level-up panel expected further down would open but hold
    // back its buttons and leave the time running.
    scene.typeAndClose();
    // Going from two tasks to one shows slot 5 for level 6, writes the text for one task left and
    // starts the 60 s countdown, without winning the level.
    scene.counter->TaskDec();
    EXPECT_EQ(scene.counter->TaskLeft, 1);
    EXPECT_EQ(scene.noteText->text, "Lead THIS HOSTAGE TO HELICOPTER Before Time Out");
    EXPECT_TRUE(scene.taskObjects[5]->activeSelf());
    EXPECT_FALSE(scene.timer->stop);
    EXPECT_FALSE(scene.ui->LevelUpp);
    scene.counter->TaskDec();
    EXPECT_EQ(scene.counter->TaskLeft, 0);
    EXPECT_TRUE(scene.ui->LevelUpp);
    scene.counter->TaskDec(); // nothing left to count
    EXPECT_EQ(scene.counter->TaskLeft, 0);
    scene.run.seconds(2.6);
    EXPECT_TRUE(scene.shown("levelUpPanel"));
    // The countdown a task started cannot fail a level already won.
    scene.rt.time().setTimeScale(1);
    // Together with the 2.6 s already run this passes the 60 s limit, so the countdown does reach
    // its end here. With no task open and the level won, no loss may follow.
    scene.run.seconds(60);
    EXPECT_FALSE(scene.shown("levelFailedPanel"));
}

TEST(MissionEnemyCounter, KillsAfterTheLastOnlyPay) {
    // Once every enemy is down, more kills must not restart the countdown the
    // last one started through the notification.
    LevelSetup s;
    s.levelNumber = 5;
    s.totalEnemies = 1;
    s.taskTotal = 1;
    MissionScene scene(s);
    scene.run.frames(1);
    scene.counter->EnemyDec();
    ASSERT_FALSE(scene.timer->stop);
    scene.run.seconds(20);
    const float left = scene.timer->timeLeft;
    // No frame runs between reading the time and comparing it, so even a restart to 60 s would be
    // seen against the roughly 40 s left. The second kill pays, which makes 200 coins.
    scene.counter->EnemyDec();
    EXPECT_FLOAT_EQ(scene.timer->timeLeft, left);
    EXPECT_FLOAT_EQ(scene.wallet->score, 200);
}

TEST(MissionEnemyCounter, TaskIndexesOutsideTasksLogAndChangeNothing) {
    struct Case {
        int levelNumber;
        int tasks;
        int errors;
    };
    // Level 11 with ten task slots, level 0 (index -1), level 3 with none.
    const Case cases[] = {{11, 10, 1}, {0, 10, 1}, {3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        LevelSetup s;
        s.levelNumber = c.levelNumber;
        s.totalEnemies = 1;
        s.taskTotal = 1;
        s.tasks = c.tasks;
        MissionScene scene(s);
        scene.run.frames(1);
        scene.counter->EnemyDec();
        EXPECT_EQ(scene.counter->EnemiesLeft, 0);
        for (GameObject* t : scene.taskObjects)
            EXPECT_FALSE(t->activeSelf());
        EXPECT_FALSE(scene.notePanel->activeSelf());
        EXPECT_EQ(scene.errors(), c.errors);
    }
    // An empty slot is a level without a task object: skipped quietly.
    LevelSetup s;
    s.levelNumber = 2;
    s.totalEnemies = 1;
    s.taskTotal = 1;
    MissionScene scene(s);
    // Cleared before the first frame. Level 2 uses slot 1, which now exists but is empty: unlike
    // an index out of range it logs no error, though the notification is withheld here too.
    scene.counter->Tasks[1] = nullptr;
    scene.run.frames(1);
    scene.counter->EnemyDec();
    EXPECT_FALSE(scene.notePanel->activeSelf());
    EXPECT_EQ(scene.errors(), 0);
}

TEST(MissionEnemyCounter, NegativeCountsStartAtZero) {
    LevelSetup s;
    s.totalEnemies = -4;
    s.taskTotal = -1;
    MissionScene scene(s);
    scene.run.frames(1);
    EXPECT_EQ(scene.counter->EnemiesLeft, 0);
    EXPECT_EQ(scene.counter->TaskLeft, 0);
    // One error for each negative total. The label then reads "0 / 0", so the total itself is
    // raised to zero and not just the number left.
    EXPECT_EQ(scene.errors(), 2);
    scene.counter->TaskDec();
    EXPECT_EQ(scene.counter->TaskLeft, 0);
    EXPECT_EQ(scene.enemiesLabel->text, "0 / 0");
}

TEST(MissionEnemyCounter, TakesTheLevelsCountsFromTheLevelPlacer) {
    struct Case {
        int level;
        int enemies, tasks;
    };
    // Level 4 of the placer: 4 enemies, 2 tasks; a level it does not know
    // leaves the counter's own values (7 and 1).
    const Case cases[] = {{4, 4, 2}, {10, 10, 2}, {11, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelSetup s;
        s.totalEnemies = 7;
        s.taskTotal = 1;
        MissionScene scene(s);
        {
            // The inner block ends this scope before the frame below runs, with the placer's index
            // already set by then.
            Runtime::BuildScope build(scene.rt);
            scene.rt.createObject("Placer")
                .addComponent<playerPositionHoldar>()
                .PlayerCurrentPosIndex = c.level;
        }
        scene.run.frames(1);
        EXPECT_EQ(scene.counter->TotalEnemies, c.enemies);
        EXPECT_EQ(scene.counter->EnemiesLeft, c.enemies);
        EXPECT_EQ(scene.counter->TaskLeft, c.tasks);
    }
}

// ---- score label and the logging trigger ----

TEST(MissionScoreText, ShowsTheShopWalletsCoinsEarned) {
    MissionScene scene;
    auto& label = scene.rt.createObject("Score").addComponent<Text>();
    auto& score = scene.rt.createObject("ScoreText").addComponent<scoretext>();
    score.ScoreText = label.ref<Text>();
    scene.run.frames(1);
    EXPECT_EQ(label.text, "0");
    // Two purchases within one frame add up: 100 + 12.5 = 112.5. The label drops needless
    // decimals, showing "0" for an empty wallet and "112.5" here.
    scene.wallet->PurchasCoins(100);
    scene.wallet->PurchasCoins(12.5f);
    scene.run.frames(1);
    EXPECT_EQ(label.text, "112.5");
}

TEST(MissionLevelUpTrigger, OnlyLogsThePlayer) {
    Runtime rt;
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    // Installed before the colliders are added, so the world is in place when they and the trigger
    // zone are created.
    PhysicsWorld::install(rt);
    HeadlessRunner run(rt);
    GameObject& zone = rt.createObject("Zone");
    zone.addComponent<BoxCollider>().isTrigger = true;
    zone.addComponent<levelup>();
    // Neither rider is given a position, so both start where the zone is and overlap it from the
    // beginning. They differ in tag and name alone, which leaves the tag to decide what is logged.
    for (const char* tag : {"Player", "Opponent1"}) {
        GameObject& rider = rt.createObject(std::string("Rider") + tag);
        rider.setTag(tag);
        rider.addComponent<SphereCollider>();
        // A kinematic body is not pulled by gravity, so the rider stays inside the zone for the
        // whole run.
        rider.addComponent<Rigidbody>().setIsKinematic(true);
    }
    run.frames(3);
    // One line over three frames of overlap: the trigger logs on entering and does not repeat
    // while the rider stays inside.
    EXPECT_EQ(log->count("CollidedRiderPlayer"), 1);
    EXPECT_EQ(log->count("CollidedRiderOpponent1"), 0);
}

} // namespace
