// The older level family: the level controller's unlock table, rewards, result
// boards and objectives, the level clock, the finish zone and the first-run help.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opponents/find_position.hpp"
#include "opponents/my_position.hpp"
#include "platform/kits/star_effects.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "screens/destination_manager.hpp"
#include "screens/game_manager.hpp"
#include "screens/time_manager.hpp"
#include "screens/tutorial.hpp"

namespace {

using berm::GameObject;
using berm::Runtime;
using berm::Text;

// The family's statics outlive a runtime: every test starts from known values
// and leaves them as it found them.
struct SavedStatics {
    // The member initialisers copy the statics at the moment of construction, so this object has
    // to exist before anything in the test changes them.
    int level = PlayerPositionManager::currentLevel;
    bool paused = TimeManager::isTimerPaused;
    float time = TimeManager::maxTime;
    int truck = TruckSwitchManager::SELECTED_TRUCK;
    ~SavedStatics() {
        TruckSwitchManager::SELECTED_TRUCK = truck;
        PlayerPositionManager::currentLevel = level;
        TimeManager::isTimerPaused = paused;
        TimeManager::maxTime = time;
    }
};

// Tests fill this with designated initialisers, which must follow the declaration order, so a new
// field has to go where the existing calls still name their fields in sequence. The defaults
// describe mode 0 on level 0 with an empty balance, no help pages and no physics.
struct Options {
    int gameMode = 0;
    int level = 0;
    int firstTime = 0;
    int challenger = 0;
    float balance = 0;
    bool tutorial = false;
    int pages = 3;
    bool physics = false;
};

// Both tables are indexed by the zero-based level: level 0 has 60 seconds and pays 100, level 9
// has 330 seconds and pays 1000. Index 10 is the first one outside, which several tests use as the
// bad level. Expected times, star limits and balances below are worked out from these numbers.
const std::vector<int> kLevelTimes{60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
const std::vector<int> kLevelCash{100, 150, 200, 250, 300, 350, 400, 450, 500, 1000};

// An older-family level scene: the controller with its panels and boards, the
// wallet, the clock, the race tracker's riders inside the level container and,
// on request, the help pages.
struct OlderLevel {
    // Declared first, so the statics are copied before the constructor body overwrites them and
    // are put back last, after the runtime and its components have been destroyed.
    SavedStatics saved;
    Runtime rt;
    // The runner is bound to rt, so rt must stay declared above it.
    berm::HeadlessRunner run{rt};
    // The sink is shared with the runtime's log and collects lines from the start of the
    // constructor, so messages written while the scene is being built can be checked too.
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    // These raw pointers do not own anything; the objects belong to the runtime and go with it. A
    // test that destroys an object, as the star test does with the clock's, must not use its
    // pointer afterwards.
    Data_Store* wallet = nullptr;
    GameManager* gm = nullptr;
    TimeManager* clock = nullptr;
    tutorial* help = nullptr;
    findPosition* tracker = nullptr;
    berm::StarEffects* stars = nullptr;
    berm::Canvas* canvas = nullptr;
    berm::Camera* vfx = nullptr;
    // Riders, rows, pages and highlights are filled in index order, so the same index here and in
    // the controller's, tracker's or tutorial's own list means the same object.
    std::vector<GameObject*> riders, rows, pages, highlights, banners;
    std::vector<Text*> names, failNames, quickNames, quickFailNames;
    GameObject *startPanel = nullptr, *pause = nullptr, *failedMenu = nullptr,
               *completeMenu = nullptr, *multiResults = nullptr, *quickResults = nullptr,
               *multiFail = nullptr, *quickFail = nullptr, *toMenu = nullptr, *restart = nullptr,
               *nextLoader = nullptr, *nextBtn = nullptr, *congo = nullptr, *cashPanel = nullptr,
               *claim = nullptr, *levelUpBtns = nullptr, *container = nullptr,
               *startCamera = nullptr, *ok = nullptr, *skipButton = nullptr, *helpPanel = nullptr,
               *realControl = nullptr;
    Text *levelCashText = nullptr, *totalCashText = nullptr, *resetsLeft = nullptr;

    // The order matters: statics and preferences are set before any component exists, so start-up
    // code reads the values of this test. The components are then made and wired inside one build
    // scope. After construction the clock already holds its level's time and the objectives are
    // already laid out, which the tests rely on without running a frame.
    explicit OlderLevel(Options o = {}) {
        rt.log().addSink(log);
        if (o.physics)
            berm::PhysicsWorld::install(rt);
        // The level goes into the static as given, even when it is outside the tables, because
        // some tests build a scene for level 10 or 12 on purpose.
        PlayerPositionManager::currentLevel = o.level;
        TimeManager::isTimerPaused = true;
        // A known starting time that differs from level 0's 60 and level 1's 90. It survives if
        // the clock finds no time for the level, which is how the test for level 10 sees that
        // nothing was written.
        TimeManager::maxTime = 120;
        auto& prefs = rt.prefs();
        prefs.SetInt(PrefKeys::GameMode, o.gameMode);
        prefs.SetInt(PrefKeys::FirstTime, o.firstTime);
        prefs.SetInt(PrefKeys::Challangernbr, o.challenger);
        prefs.SetFloat(PrefKeys::TotalScore, o.balance);

        // The scope lasts until the constructor ends, so fields assigned after addComponent are in
        // place before start-up uses them. AllLevelTime, for one, is set after its TimeManager is
        // added and still decides the starting time.
        Runtime::BuildScope build(rt);
        wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
        auto& clockObject = rt.createObject("Clock");
        clock = &clockObject.addComponent<TimeManager>();
        clock->AllLevelTime = makeGAMENOTE(kLevelTimes);

        auto& gmObject = rt.createObject("GameManager");
        gm = &gmObject.addComponent<GameManager>();
        gm->StartRace_Panel = (startPanel = &panel("start panel"))->ref();
        // One rig for each of the ten levels, in level order. Only the rig of the chosen level is
        // remembered; for a level outside 0 to 9 startCamera stays null.
        for (int level = 0; level < 10; ++level) {
            GameObject& rig = panel("start rig " + std::to_string(level));
            if (level == o.level)
                startCamera = &rig;
            gm->allStartingCameras.push_back(rig.ref());
        }
        // The multi-rider boards have four lines and the quick-race boards two, one line for each
        // rider who can be shown.
        board(names, gm->playernames, "place", 4);
        board(failNames, gm->levelfailnbrs, "fail place", 4);
        board(quickNames, gm->Quickracenbrs, "quick place", 2);
        board(quickFailNames, gm->Quickfailnbr, "quick fail place", 2);
        // Banners exist for the first three places only, so a stored place of 3 has none to show.
        for (int k = 0; k < 3; ++k) {
            banners.push_back(&panel("banner " + std::to_string(k)));
            gm->playerpositions.push_back(banners.back()->ref());
        }
        for (int k = 0; k < 4; ++k) {
            GameObject& row = rt.createObject("objective row " + std::to_string(k));
            // The rows start 50 units apart, at y 0, -50, -100 and -150. The quick-race test reads
            // the first two of these positions to see that the chosen rows have moved up.
            row.transform().setPosition({0, -50.0f * static_cast<float>(k), 0});
            // The number must be the row's first child, since rowText reads child 0.
            rt.createObject("number", &row.transform()).addComponent<Text>().text = "?";
            rows.push_back(&row);
            gm->objectivegrids.push_back(row.ref());
        }
        gm->multiplayerresultspanal = (multiResults = &panel("multi results"))->ref();
        gm->Quickraceresultspanal = (quickResults = &panel("quick results"))->ref();
        gm->multiplayerfailpanal = (multiFail = &panel("multi fail"))->ref();
        gm->Quickracefailpanal = (quickFail = &panel("quick fail"))->ref();
        gm->pauseMenu = (pause = &panel("pause"))->ref();
        gm->levelFailedMenu = (failedMenu = &panel("failed"))->ref();
        gm->levelCompleteMenu = (completeMenu = &panel("complete"))->ref();
        gm->BackToMainLoadig = (toMenu = &panel("to menu"))->ref();
        gm->LoadingPanelRESTART = (restart = &panel("restart"))->ref();
        gm->LoadinNextlevel = (nextLoader = &panel("next level"))->ref();
        // This one starts active, unlike the other panels, so that a test can see it being
        // switched off after the last level.
        gm->nextBtn = (nextBtn = &panel("next button", true))->ref();
        gm->congo = (congo = &panel("congo"))->ref();
        gm->Level_Cash = (levelCashText = &text("level cash"))->ref<Text>();
        gm->Total_Cash = (totalCashText = &text("total cash"))->ref<Text>();
        gm->levelCash = kLevelCash;
        gm->howManyLevels = 10;
        gm->CashPanel = (cashPanel = &panel("cash panel"))->ref();
        gm->ClaimBtn = (claim = &panel("claim"))->ref();
        gm->LevelUpBtns = (levelUpBtns = &panel("level up buttons"))->ref();
        GameObject& starObject = panel("stars");
        stars = &starObject.addComponent<berm::StarEffects>();
        gm->starEffects = stars->ref<berm::StarEffects>();
        GameObject& vfxObject = panel("vfx camera");
        vfx = &vfxObject.addComponent<berm::Camera>();
        gm->vfxCamera = vfx->ref<berm::Camera>();
        canvas = &rt.createObject("canvas").addComponent<berm::Canvas>();
        // Starts in camera mode so that the change to overlay during the first frame, and the
        // change back when the reward is claimed, can both be observed.
        canvas->renderMode = berm::RenderMode::ScreenSpaceCamera;
        gm->mainCanvas = canvas->ref<berm::Canvas>();
        gm->ResetCount_Txt = (resetsLeft = &text("resets left"))->ref<Text>();

        // The level container: the race tracker on its first child, the riders under it.
        container = &rt.createObject("level container");
        // Created before the riders so that it stays the container's first child; the riders added
        // below become its later siblings.
        GameObject& trackerObject = rt.createObject("tracker", &container->transform());
        tracker = &trackerObject.addComponent<findPosition>();
        tracker->setEnabled(false); // the tests set the places themselves
        // Index 3 is the player and 0 to 2 are the opponents. The objective rows use the same
        // numbering, and the challenger preference picks one of the first three.
        for (int k = 0; k < 4; ++k) {
            GameObject& rider = rt.createObject(k == 3 ? "You" : "Rider" + std::to_string(k),
                                                &container->transform());
            rider.addComponent<myPosition>();
            riders.push_back(&rider);
            // The controller gets its riders from this array when hideObjective runs, so the order
            // here decides the order of gm->allplayers.
            tracker->allPlayers[static_cast<size_t>(k)] = rider.transform().ref();
        }
        gm->LevelContainer = container->ref();

        if (o.tutorial) {
            auto& helpObject = rt.createObject("tutorial");
            help = &helpObject.addComponent<tutorial>();
            help->ok = (ok = &panel("ok"))->ref();
            help->skipButton = (skipButton = &panel("skip"))->ref();
            help->panel = (helpPanel = &panel("help panel", true))->ref();
            help->realControl = (realControl = &panel("controls", true))->ref();
            // Each page has a highlight with the same index, and the tutorial is expected to
            // switch the two together.
            for (int k = 0; k < o.pages; ++k) {
                pages.push_back(&panel("page " + std::to_string(k)));
                help->tutorialPages.push_back(pages.back()->ref());
                highlights.push_back(&panel("highlight " + std::to_string(k)));
                help->allButtons.push_back(highlights.back()->ref());
            }
        }
    }

    // Panels are inactive unless asked otherwise, so a later check that one is active shows that
    // the code under test switched it on.
    GameObject& panel(const std::string& name, bool active = false) {
        GameObject& o = rt.createObject(name);
        o.setActive(active);
        return o;
    }
    Text& text(const std::string& name) { return rt.createObject(name).addComponent<Text>(); }
    // Adds each text both to the test's list and to the controller's field in the same order, so
    // into[k] is the line the controller writes for place k. The object names count from 1.
    void board(std::vector<Text*>& into, std::vector<berm::Ref<Text>>& field,
               const std::string& name, int size) {
        for (int k = 0; k < size; ++k) {
            into.push_back(&text(name + " " + std::to_string(k + 1)));
            field.push_back(into.back()->ref<Text>());
        }
    }

    // The riders as the start button hands them to the controller, with their places.
    void ridersPlaced(const std::vector<int>& places) {
        // The list is sized first, then hideObjective puts the tracker's riders into it, and the
        // places are written last. Two places therefore give a two-rider race with riders 0 and 1.
        // The call also has the start button's other effects, such as hiding the start panel.
        gm->allplayers.resize(places.size());
        gm->hideObjective();
        for (size_t k = 0; k < places.size(); ++k)
            riders[k]->getComponent<myPosition>()->cPosition = places[k];
    }
    std::string rowText(int row) const {
        return rows[static_cast<size_t>(row)]
            ->transform()
            .child(0)
            .gameObject()
            .getComponent<Text>()
            ->text;
    }
    // Looks through everything logged since the scene was built, so an error from start-up counts
    // as well as one from the call just made.
    bool errorLogged() const {
        for (const auto& line : log->lines)
            if (line.level == berm::LogLevel::Error)
                return true;
        return false;
    }
};

// ---- unlocking by "GameMode" ----

TEST(OlderLevelUnlock, WritesTheFlagAndTheHighestLevelOfTheMode) {
    // The mode is written to the preferences through the scene's options, while the finished level
    // is passed to unlockLevels directly.
    struct Case {
        int gameMode;
        int level;
        const char* flag;
        const char* highestKey;
        int highest;
    };
    // The finished level is a zero-based index and the flag names the next level counted from one,
    // so the word is index plus two: finishing index 0 marks levelTwo, finishing 8 marks levelTen.
    // The highest-level key stores the next index, so 0 gives 1 and 8 gives 9.
    const Case cases[] = {
        {0, 0, "levelTwo", "level", 1},
        {0, 8, "levelTen", "level", 9},
        {1, 5, "R_levelSeven", "S_level", 6},
        {1, 0, "R_levelTwo", "S_level", 1},
        {2, 5, "Q_levelSeven", "Q_level", 6}, // level seven is marked like the others
        {2, 3, "Q_levelFive", "Q_level", 4},
        {3, 1, "Q_levelThree", "Q_level", 2}, // any other mode uses the quick-race marks
    };
    const char* highestKeys[] = {"level", "S_level", "Q_level"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "GameMode " << c.gameMode << " level " << c.level);
        OlderLevel scene({.gameMode = c.gameMode, .level = c.level});
        scene.gm->unlockLevels(c.level);
        auto& prefs = scene.rt.prefs();
        EXPECT_EQ(prefs.GetInt(c.flag), 1);
        EXPECT_EQ(prefs.GetInt(c.highestKey), c.highest);
        // The keys of the other two modes must not even exist, which is a stronger check than
        // reading 0, the value a missing key could also give.
        for (const char* other : highestKeys) {
            if (std::string(other) != c.highestKey) {
                EXPECT_FALSE(prefs.HasKey(other)) << other;
            }
        }
        EXPECT_FALSE(prefs.HasKey("S_levelSeven")) << "stunt marks belong to the level screen";
    }
}

TEST(OlderLevelUnlock, ReplayingAnEarlyLevelKeepsTheHigherLevelsOpen) {
    // The highest-level keys are the level screens' too: a mission level must
    // not take back racing or stunt levels opened since.
    struct Case {
        int gameMode;
        const char* highestKey;
    };
    for (const Case c : {Case{0, "level"}, Case{1, "S_level"}, Case{2, "Q_level"}}) {
        SCOPED_TRACE(c.highestKey);
        OlderLevel scene({.gameMode = c.gameMode, .level = 1});
        // With 6 stored, finishing level 1 would write 2, so the larger value has to win.
        // Finishing level 7 then gives 8, which is above 6 and is written. The second call also
        // shows that the argument counts and not the scene's current level, which is 1.
        scene.rt.prefs().SetInt(c.highestKey, 6);
        scene.gm->unlockLevels(1);
        EXPECT_EQ(scene.rt.prefs().GetInt(c.highestKey), 6);
        scene.gm->unlockLevels(7);
        EXPECT_EQ(scene.rt.prefs().GetInt(c.highestKey), 8);
    }
}

TEST(OlderLevelUnlock, LevelsWithoutANextLevelWriteNothing) {
    // Level 9 is the last of ten, 12 lies past the end and -1 is no level. None of them may create
    // a key, but only the negative one is reported; running off the upper end is silent.
    for (int level : {9, 12, -1}) {
        SCOPED_TRACE(level);
        OlderLevel scene({.gameMode = 1, .level = level});
        scene.gm->unlockLevels(level);
        for (const char* key : {"level", "S_level", "Q_level"})
            EXPECT_FALSE(scene.rt.prefs().HasKey(key)) << key;
        EXPECT_EQ(scene.log->contains("has no level to unlock"), level < 0);
    }
}

// ---- rewards through the wallet ----

TEST(OlderLevelReward, CashEarnedPaysAValidLevelAndRefusesAnyOther) {
    struct Case {
        int index;
        float balanceAfter;
        bool error;
    };
    // From a balance of 500, index 0 adds 100 and index 9 adds 1000. Indices 10 and -1 are just
    // outside the ten rewards, so the balance stays at 500 and an error is logged.
    const Case cases[] = {{0, 600, false}, {9, 1500, false}, {10, 500, true}, {-1, 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        OlderLevel scene({.balance = 500});
        scene.run.frames(1);
        scene.gm->cashEarned(c.index);
        EXPECT_FLOAT_EQ(scene.wallet->totalScore, c.balanceAfter);
        // The stored balance must change together with the wallet's own field, without a further
        // frame or an explicit save.
        EXPECT_FLOAT_EQ(scene.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        EXPECT_FALSE(scene.rt.prefs().HasKey(PrefKeys::PlayerCash)) << "the older family leaves it";
        EXPECT_EQ(scene.errorLogged(), c.error);
    }
}

// Follows one finish from start to end: the first frame, the payment, the cash count, the claim
// button and the stars. Each stage depends on the state left by the one before, so the steps
// cannot be reordered.
TEST(OlderLevelReward, SingleLevelCountsTheRewardAndTheWholeBalanceThenRatesWithStars) {
    OlderLevel scene({.gameMode = 1, .level = 2, .balance = 500});
    scene.run.frames(1);
    EXPECT_EQ(scene.resetsLeft->text, "3") << "the resets left show on the first frame";
    EXPECT_EQ(scene.canvas->renderMode, berm::RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(scene.startPanel->activeSelf()) << "no objectives in a single level";

    // Payment and unlocking happen inside this call, before the count on screen starts: 500 plus
    // level 2's reward of 200 gives 700, and the next level's index, 3, is stored.
    scene.gm->levelComplete();
    EXPECT_TRUE(scene.completeMenu->activeSelf());
    EXPECT_TRUE(scene.cashPanel->activeSelf());
    EXPECT_FALSE(scene.container->activeSelf());
    EXPECT_FALSE(scene.multiResults->activeSelf());
    EXPECT_FLOAT_EQ(scene.wallet->totalScore, 700);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 3);
    EXPECT_EQ(scene.rt.prefs().GetInt("R_levelFour"), 1);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::StuntLevel), 3);
    EXPECT_TRUE(scene.log->contains("Code In Coins Amount"));

    // The count takes longer than half a second and is done by 1.1 seconds. The claim button stays
    // hidden until then, so the reward cannot be claimed while the numbers are still moving.
    scene.run.seconds(0.5);
    EXPECT_FALSE(scene.gm->coinEnd);
    EXPECT_FALSE(scene.claim->activeSelf());
    scene.run.seconds(0.6);
    EXPECT_EQ(scene.levelCashText->text, "200");
    EXPECT_EQ(scene.totalCashText->text, "700") << "the whole balance, this reward included";
    EXPECT_TRUE(scene.gm->coinEnd);
    EXPECT_TRUE(scene.claim->activeSelf());

    TimeManager::maxTime = 100; // well over half of level 2's 120 seconds
    scene.gm->CalimBtn();
    EXPECT_FALSE(scene.cashPanel->activeSelf());
    EXPECT_FALSE(scene.claim->activeSelf());
    EXPECT_TRUE(scene.vfx->gameObject().activeSelf());
    EXPECT_EQ(scene.canvas->renderMode, berm::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(scene.canvas->worldCamera.get(), scene.vfx);
    // Here the star effect's currentLevel holds the number of stars, not a game level: 100 seconds
    // left is above the 60 that level 2 needs for three.
    EXPECT_EQ(scene.stars->currentLevel, 3);
    EXPECT_TRUE(scene.stars->isPlaying());
    EXPECT_FALSE(scene.levelUpBtns->activeSelf());
    // The level-up buttons come up about a second after the claim, so they are checked as hidden
    // before this wait and as shown after it.
    scene.run.seconds(1.05);
    EXPECT_TRUE(scene.levelUpBtns->activeSelf());
    EXPECT_FALSE(scene.errorLogged());
}

TEST(OlderLevelReward, ASecondFinishShowsThePanelsAgainButPaysAndUnlocksOnce) {
    // All three modes are tried because each writes its own set of marks, while the reward is
    // guarded in the same way.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        OlderLevel scene({.gameMode = mode, .level = 4, .balance = 50});
        scene.run.frames(1);
        scene.gm->levelComplete();
        // Sets the marks that finishing level 4 can write back to 0. If the second call unlocked
        // again, one of them would return to 1 and the checks below would catch it.
        scene.rt.prefs().SetInt(PrefKeys::markedLevelUnlock(PrefKeys::QuickMarkPrefix, 6), 0);
        scene.rt.prefs().SetInt(PrefKeys::levelUnlock(6), 0);
        scene.rt.prefs().SetInt("R_levelSix", 0);
        // Hidden by hand so that seeing it active again can only come from the second call.
        scene.completeMenu->setActive(false);

        scene.gm->levelComplete(); // the finish zone's collision after its trigger
        EXPECT_TRUE(scene.completeMenu->activeSelf()) << "the panels show as often as called";
        // 50 plus the 300 of level 4 is 350; a second payment would make it 650.
        EXPECT_FLOAT_EQ(scene.wallet->totalScore, 350) << "one finish pays levelCash[4] once";
        EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::levelUnlock(6)), 0);
        EXPECT_EQ(scene.rt.prefs().GetInt("R_levelSix"), 0);
        EXPECT_EQ(scene.rt.prefs().GetInt("Q_levelSix"), 0);
        EXPECT_TRUE(scene.gm->rewardGiven());
    }
}

TEST(OlderLevelReward, ALevelOutsideTheRewardsPaysNothingButStillUnlocks) {
    OlderLevel scene({.gameMode = 0, .level = 3, .balance = 10});
    // Replaced after the scene is built, which works because the controller looks the reward up
    // when the level is finished.
    scene.gm->levelCash = {100, 150}; // fewer rewards than levels
    scene.run.frames(1);
    scene.gm->levelComplete();
    EXPECT_FLOAT_EQ(scene.wallet->totalScore, 10);
    EXPECT_TRUE(scene.log->contains("GameManager: level 3 is outside levelCash (size 2)"));
    // A missing reward must not hold the player back: level index 3 still marks levelFive and
    // stores 4 as the highest level.
    EXPECT_EQ(scene.rt.prefs().GetInt("levelFive"), 1);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::Level), 4);
}

// ---- star rating ----

TEST(OlderLevelStars, GradeFromTheTimeLeftAgainstTheLevelsFullTime) {
    struct Case {
        int level;
        float remaining;
        bool clock;
        int stars;
    };
    // More than half of the full time left gives three stars, more than a third gives two and
    // anything else one. Level 0 has 60 seconds, so the limits are 30 and 20, and a value exactly
    // on a limit falls to the lower grade. Level 3 has 150 and needs more than 75; level 4 has
    // 180, so 90.5 is enough. With no clock or no entry for the level, any time above zero earns
    // three and zero earns one.
    const Case cases[] = {
        {0, 31, true, 3},    {0, 30, true, 2}, {0, 21, true, 2}, {0, 20, true, 1},
        {0, -4, true, 1},    {3, 76, true, 3}, {3, 75, true, 2}, {4, 90.5f, true, 3},
        {0, 0.5f, false, 3}, {0, 0, false, 1}, {12, 5, true, 3}, // no full time known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " left " << c.remaining);
        OlderLevel scene({.gameMode = 1, .level = c.level});
        if (!c.clock)
            scene.clock->gameObject().destroy();
        scene.run.frames(1);
        // Set after the frame and directly before the rating, so nothing that runs in the frame
        // can change the value being graded.
        TimeManager::maxTime = c.remaining;
        EXPECT_EQ(TimeManager::givingStars(), c.stars);
        scene.gm->checkStars(c.level);
        // Checks that the controller hands the rating on to the star effect unchanged.
        EXPECT_EQ(scene.stars->currentLevel, c.stars);
    }
}

// ---- the level clock ----

TEST(OlderLevelClock, TakesTheLevelsTimeAndCountsOnlyWhileAllowed) {
    struct Case {
        const char* name;
        int level;
        bool paused;
        float timeScale;
        float startAt; // < 0: keep the level's time
        double seconds;
        float expected;
    };
    // Level 1 starts at 90 and loses one second only when neither the pause switch nor the time
    // scale holds it. A clock that passes zero goes on counting, so 0.5 less two seconds is -1.5,
    // while one that starts at exactly 0 stays there.
    const Case cases[] = {
        {"running", 1, false, 1, -1, 1.0, 89},
        {"paused", 1, true, 1, -1, 1.0, 90},
        {"time scale 0", 1, false, 0, -1, 1.0, 90},
        {"runs below zero", 0, false, 1, 0.5f, 2.0, -1.5f},
        {"exactly zero stays", 0, false, 1, 0, 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OlderLevel scene({.level = c.level});
        // Checked before the case changes anything, so it proves that start-up replaced the
        // fixture's 120 with the level's own time.
        EXPECT_FLOAT_EQ(TimeManager::maxTime, static_cast<float>(kLevelTimes[c.level]));
        EXPECT_EQ(TimeManager::_instance.get(), scene.clock);
        if (c.startAt >= 0)
            TimeManager::maxTime = c.startAt;
        TimeManager::isTimerPaused = c.paused;
        scene.rt.time().setTimeScale(c.timeScale);
        scene.run.seconds(c.seconds);
        EXPECT_NEAR(TimeManager::maxTime, c.expected, 1e-3);
        // Passing zero neither completes nor fails the level; the clock counts and leaves that
        // decision to others.
        EXPECT_FALSE(scene.completeMenu->activeSelf());
        EXPECT_FALSE(scene.failedMenu->activeSelf());
    }
}

TEST(OlderLevelClock, ALevelWithoutATimeKeepsThePreviousOne) {
    OlderLevel scene({.level = 10});
    // 120 is the value the fixture stored before the clock started, so finding it here means the
    // static was not touched.
    EXPECT_FLOAT_EQ(TimeManager::maxTime, 120);
    EXPECT_TRUE(scene.log->contains(
        "TimeManager: level 10 is outside levelTimes (size 10); the level time is unchanged"));
}

TEST(OlderLevelClock, FormatsHoursMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are dropped, so 75.5 shows 15 seconds, but 59.9996 is close enough to a whole
    // minute to show as one. 3725 is one hour, two minutes and five seconds. A negative time gets
    // a leading minus, unless it comes out as zero: -0.4 has no sign.
    const Case cases[] = {{0, "00:00:00"},        {75.5f, "00:01:15"}, {3725, "01:02:05"},
                          {59.9996f, "00:01:00"}, {-65, "-00:01:05"},  {-0.4f, "00:00:00"}};
    OlderLevel scene;
    for (const Case& c : cases) {
        EXPECT_EQ(scene.clock->timeFormater(c.seconds), c.text) << c.seconds;
        // The formatter also leaves its result in str, so code that reads the field sees the text
        // of the latest call.
        EXPECT_EQ(scene.clock->str, c.text);
    }
}

// ---- objectives, start button, result boards ----

TEST(OlderLevelObjectives, QuickRaceShowsTheChallengerFirstAndThePlayerSecond) {
    for (int challenger : {0, 1, 2}) {
        SCOPED_TRACE(challenger);
        OlderLevel scene({.gameMode = 2, .challenger = challenger});
        // The two rows are moved to the top positions wherever they began. With challenger 2, row
        // 2 goes from y -100 to 0 and row 3 from -150 to -50, and the two rows not racing are
        // hidden.
        const berm::Vec3 first{0, 0, 0}, second{0, -50, 0};
        EXPECT_TRUE(scene.startPanel->activeSelf());
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(scene.rows[row]->activeSelf(), row == challenger || row == 3) << row;
        EXPECT_EQ(scene.rowText(challenger), "1");
        EXPECT_EQ(scene.rowText(3), "2");
        EXPECT_EQ(scene.rows[challenger]->transform().position(), first);
        EXPECT_EQ(scene.rows[3]->transform().position(), second);
    }
}

TEST(OlderLevelObjectives, OtherModesAndBadChallengers) {
    struct Case {
        int gameMode;
        int challenger;
        bool panel;
        bool error;
    };
    // Mode 0 shows the panel and leaves its rows alone, and mode 1 shows no panel. In mode 2 the
    // challenger must be 0 to 2, because 3 is the player's own row; with 3 or -1 the panel still
    // opens, the rows stay as they were and an error is logged.
    const Case cases[] = {
        {0, 0, true, false}, {1, 0, false, false}, {2, 3, true, true}, {2, -1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.gameMode << " challenger " << c.challenger);
        OlderLevel scene({.gameMode = c.gameMode, .challenger = c.challenger});
        EXPECT_EQ(scene.startPanel->activeSelf(), c.panel);
        for (int row = 0; row < 4; ++row) {
            EXPECT_TRUE(scene.rows[row]->activeSelf()) << "rows unchanged";
            EXPECT_EQ(scene.rowText(row), "?");
        }
        EXPECT_EQ(scene.errorLogged(), c.error);
    }
}

TEST(OlderLevelObjectives, StartButtonActivatesTheLevelsRigAndTakesTheTrackersRiders) {
    OlderLevel scene({.gameMode = 0, .level = 2});
    // Room for the riders is made first, as ridersPlaced does, and hideObjective then fills the
    // four entries from the tracker.
    scene.gm->allplayers.resize(4);
    // Time is stopped beforehand so that the check for 1 proves the start button sets the scale
    // itself.
    scene.rt.time().setTimeScale(0);
    scene.gm->hideObjective();
    EXPECT_FALSE(scene.startPanel->activeSelf());
    EXPECT_EQ(scene.rt.time().timeScale(), 1);
    EXPECT_TRUE(scene.startCamera->activeSelf());
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(scene.gm->allplayers[k].get(), scene.riders[k]);
}

TEST(OlderLevelBoards, NamesGoToTheBoardsByPlace) {
    struct Case {
        int gameMode;
        std::vector<int> places;
        std::vector<std::string> board; // multi-rider board, or the quick board
    };
    // places[k] is the zero-based place of rider k, and board lists the names from first place
    // down. In the first case Rider0 has place 2 and so stands on the third line. A place of 7 has
    // no line and takes the last one. A quick race has two lines, so place 2 is left out and the
    // second line stays empty.
    const Case cases[] = {
        {0, {2, 0, 1, 3}, {"Rider1", "Rider2", "Rider0", "You"}},
        {0, {0, 1, 2, 7}, {"Rider0", "Rider1", "Rider2", "You"}}, // other places go last
        {2, {1, 0}, {"Rider1", "Rider0"}},
        {2, {2, 0}, {"Rider1", ""}}, // a third place is not shown in a quick race
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.gameMode);
        // Winning and losing fill separate boards with the same ordering, so each case runs once
        // for each in a fresh scene.
        for (bool won : {true, false}) {
            OlderLevel scene({.gameMode = c.gameMode});
            scene.ridersPlaced(c.places);
            const auto& texts = c.gameMode == 0 ? (won ? scene.names : scene.failNames)
                                                : (won ? scene.quickNames : scene.quickFailNames);
            if (won)
                scene.gm->levelComplete();
            else
                scene.gm->levelFailed();
            for (size_t k = 0; k < c.board.size(); ++k)
                EXPECT_EQ(texts[k]->text, c.board[k]) << (won ? "won " : "lost ") << k;
            EXPECT_EQ((c.gameMode == 0 ? scene.multiResults : scene.quickResults)->activeSelf(),
                      won);
            EXPECT_EQ((c.gameMode == 0 ? scene.multiFail : scene.quickFail)->activeSelf(), !won);
            EXPECT_EQ(scene.failedMenu->activeSelf(), !won);
            EXPECT_FALSE(scene.container->activeSelf());
        }
    }
}

TEST(OlderLevelBoards, RidersLeftOutOfAQuickRaceTakeNoEntry) {
    // The quick race switches off every rider but the challenger; the others
    // keep the place they started with and must not reach the board.
    OlderLevel scene({.gameMode = 2, .challenger = 1});
    // Riders 0, 2 and 3 all hold place 0 here. Once riders 0 and 2 are switched off, the player is
    // the one left in first place, and the challenger keeps second.
    scene.ridersPlaced({0, 1, 0, 0});
    scene.riders[0]->setActive(false);
    scene.riders[2]->setActive(false);
    scene.gm->levelComplete();
    EXPECT_EQ(scene.quickNames[0]->text, "You");
    EXPECT_EQ(scene.quickNames[1]->text, "Rider1");
}

TEST(OlderLevelBoards, MultiRiderLineAndPlaceBanner) {
    struct Case {
        int stored; // "1st" as the finish checkpoint stores it
        int banner; // -1: none
    };
    // The stored place is used directly as the banner's index: 0 shows the first banner and 2 the
    // last. Place 3 is past the end, so no banner shows and an error is logged.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        OlderLevel scene({.gameMode = 0});
        scene.rt.prefs().SetInt(PrefKeys::First, c.stored);
        scene.ridersPlaced({1, 0, 2, 3});
        scene.gm->levelComplete();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(scene.banners[k]->activeSelf(), k == c.banner) << k;
        // The log line gives the rider's index, then the place, then the name. Its spacing, with
        // two blanks before the place, is part of the text being matched.
        EXPECT_TRUE(scene.log->contains("player position of 0 is  1 playername is Rider0"));
        EXPECT_TRUE(scene.log->contains("player position of 3 is  3 playername is You"));
        EXPECT_EQ(scene.errorLogged(), c.banner < 0);
    }
}

// ---- pause and leave ----

TEST(OlderLevelLeave, NextLevelAndAllLevelsDone) {
    struct Case {
        int level;
        int gameMode;
        bool loads;
    };
    // With ten levels, index 9 is the last, so 3 and 8 still have a next level to load and 9 leads
    // to the congratulations instead.
    const Case cases[] = {{3, 0, true}, {8, 1, true}, {9, 0, false}, {9, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " mode " << c.gameMode);
        OlderLevel scene({.gameMode = c.gameMode, .level = c.level});
        scene.completeMenu->setActive(true);
        // Started first so that the check on isPlaying can tell a stop from never having run. The
        // effect goes on only when a next level loads outside mode 1; on the last level, or in
        // mode 1, it is stopped.
        scene.stars->PlayStarEffect();
        scene.rt.time().setTimeScale(0);
        scene.gm->nextLevel();
        EXPECT_EQ(scene.nextLoader->activeSelf(), c.loads);
        EXPECT_FALSE(scene.completeMenu->activeSelf());
        EXPECT_EQ(scene.congo->activeSelf(), !c.loads);
        EXPECT_EQ(scene.nextBtn->activeSelf(), c.loads);
        EXPECT_EQ(scene.rt.time().timeScale(), 1);
        EXPECT_EQ(scene.stars->isPlaying(), c.loads && c.gameMode != 1);

        // A second scene, because nextLevel has already changed the panels that AllLevelComplete
        // is checked on.
        OlderLevel again({.gameMode = c.gameMode, .level = c.level});
        // Switched off first, so that finding it active after an early level shows that
        // AllLevelComplete turned it on, not just that it left it alone.
        again.nextBtn->setActive(false);
        again.gm->AllLevelComplete();
        EXPECT_EQ(again.nextBtn->activeSelf(), c.loads);
        EXPECT_EQ(again.congo->activeSelf(), !c.loads);
        EXPECT_EQ(again.completeMenu->activeSelf(), !c.loads);
    }
}

TEST(OlderLevelLeave, PauseStopsTimeAndEveryWayOutRestoresIt) {
    OlderLevel scene;
    scene.gm->pauseGame();
    EXPECT_TRUE(scene.pause->activeSelf());
    EXPECT_EQ(scene.rt.time().timeScale(), 0);
    EXPECT_TRUE(TimeManager::isTimerPaused) << "pausing here leaves the switch alone";
    scene.gm->resumeGame();
    EXPECT_FALSE(scene.pause->activeSelf());
    EXPECT_EQ(scene.rt.time().timeScale(), 1);
    // The game is paused again before each way out, so both start from a time scale of 0 and each
    // has to restore it by itself.
    for (auto leave : {&GameManager::restartGame, &GameManager::backToMain}) {
        scene.gm->pauseGame();
        (scene.gm->*leave)();
        EXPECT_EQ(scene.rt.time().timeScale(), 1);
    }
    EXPECT_TRUE(scene.restart->activeSelf());
    EXPECT_TRUE(scene.toMenu->activeSelf());
}

// ---- resets left through the bike switch ----

TEST(OlderLevelLives, TheBikeSwitchResetRefreshesTheControllersCount) {
    OlderLevel scene({.gameMode = 1});
    GameObject* bike = nullptr;
    {
        // A second build scope, so that the holder, the safe point and the bike list are all wired
        // before the new components start.
        Runtime::BuildScope build(scene.rt);
        auto& holder = scene.rt.createObject("holder");
        bike = &scene.rt.createObject("bike 0", &holder.transform());
        auto& reset = bike->addComponent<BMX_Reset>();
        reset.PlayerHolder = holder.ref();
        auto& safe = scene.rt.createObject("safe point");
        safe.transform().setPosition({5, 0, 0});
        reset.ClosestPoint = safe.transform().ref();
        auto& bikes = scene.rt.createObject("bike switch").addComponent<TruckSwitchManager>();
        bikes.AllPlayers.push_back(bike->ref());
    }
    // The switch resets the bike this index selects, and the list holds only one. The scene's
    // saved statics put the old selection back afterwards.
    TruckSwitchManager::SELECTED_TRUCK = 0;
    scene.run.frames(1);
    EXPECT_EQ(scene.resetsLeft->text, "3");
    TruckSwitchManager::instance->CallReset();
    EXPECT_EQ(scene.wallet->TotalLives, 2);
    // Checked without running another frame, so the text has to be refreshed by the reset call
    // itself and not by a later update.
    EXPECT_EQ(scene.resetsLeft->text, "2");
}

// ---- the finish zone ----

struct Finish {
    // The whole level scene is a member, so its statics, runtime and controller outlive the use of
    // every pointer declared below it.
    OlderLevel scene;
    DestinationManager* zone = nullptr;
    GameObject *rider = nullptr, *fireWorks = nullptr, *carCamera = nullptr,
               *destinationCamera = nullptr;
    berm::Rigidbody* body = nullptr;

    // The tag decides whether the zone accepts the rider, and the trigger flag decides whether
    // contact is reported as a trigger or as a collision. The level is 1 and the balance 0, so one
    // finish leaves exactly 150 in the wallet.
    explicit Finish(const std::string& riderTag, bool trigger = true)
        : scene({.gameMode = 1, .level = 1, .balance = 0, .physics = true}) {
        Runtime& rt = scene.rt;
        {
            Runtime::BuildScope build(rt);
            auto& zoneObject = rt.createObject("destination");
            zoneObject.transform().setPosition({0, 0, 10});
            auto& box = zoneObject.addComponent<berm::BoxCollider>();
            // The zone is 4 deep around z 10, so it spans z 8 to 12. The rider is a unit cube
            // starting at the origin and moving at 6 units a second, so it makes contact with its
            // centre near z 7.5, after about 1.25 seconds. That is well inside the 3 seconds the
            // tests allow.
            box.size = {10, 10, 4};
            box.isTrigger = trigger;
            zone = &zoneObject.addComponent<DestinationManager>();
            zone->Tag = "Player";
            // The fireworks and both cameras are created active, so any that are hidden afterwards
            // were switched off by the zone when it started.
            zone->fireWorks = (fireWorks = &rt.createObject("fireworks"))->ref();
            zone->carCamra = (carCamera = &rt.createObject("bike camera"))->ref();
            zone->DestinationCamra = (destinationCamera = &rt.createObject("finish camera"))->ref();

            rider = &rt.createObject("BMX_Red");
            rider->setTag(riderTag);
            rider->addComponent<berm::BoxCollider>().size = {1, 1, 1};
            body = &rider->addComponent<berm::Rigidbody>();
            // Without gravity the rider keeps its height and travels straight along z into the
            // zone.
            body->setUseGravity(false);
        }
        // Set after the scope has closed, so the body has gone through start-up before it begins
        // to move.
        body->setVelocity({0, 0, 6});
    }
};

TEST(OlderLevelFinish, ZoneHidesItsViewsUntilTheRiderArrives) {
    Finish finish("Player");
    EXPECT_FALSE(finish.fireWorks->activeSelf());
    EXPECT_FALSE(finish.destinationCamera->activeSelf());
    EXPECT_TRUE(finish.carCamera->activeSelf());
}

// The waits are counted from the moment the fireworks appear, not from the start of the run, so
// the rider's travel time does not affect them.
TEST(OlderLevelFinish, ArrivalStopsTheRiderAfterOneSecondAndCompletesAfterSeven) {
    Finish finish("Player");
    ASSERT_TRUE(finish.scene.run.until([&] { return finish.fireWorks->activeSelf(); }, 3));
    EXPECT_TRUE(finish.scene.log->contains("inside the triggerEnterBMX_Red"));
    EXPECT_TRUE(finish.destinationCamera->activeSelf());
    EXPECT_FALSE(finish.carCamera->activeSelf());
    EXPECT_EQ(finish.zone->playerRigidbody.get(), finish.body);

    // 0.9 and then 1.1 seconds after arrival lie on either side of the one-second stop.
    finish.scene.run.seconds(0.9);
    EXPECT_FALSE(finish.body->isKinematic());
    finish.scene.run.seconds(0.2);
    EXPECT_TRUE(finish.body->isKinematic());
    const berm::Vec3 stopped = finish.rider->transform().position();
    // 0.9, 0.2 and 5.7 add up to 6.8 seconds, just short of the seven. The next 0.3 takes it to
    // 7.1, by which time the level must be complete.
    finish.scene.run.seconds(5.7); // 6.8 s after arriving
    EXPECT_EQ(finish.rider->transform().position(), stopped) << "the rider stops dead";
    EXPECT_FALSE(finish.scene.completeMenu->activeSelf());
    finish.scene.run.seconds(0.3);
    EXPECT_TRUE(finish.scene.completeMenu->activeSelf());
    EXPECT_FLOAT_EQ(finish.scene.wallet->totalScore, 150);

    // The zone's solid side reporting the same rider afterwards pays nothing more.
    berm::Collision hit;
    hit.collider = finish.rider->getComponent<berm::BoxCollider>();
    hit.rigidbody = finish.body;
    finish.zone->OnCollisionEnter(hit);
    EXPECT_TRUE(finish.scene.log->contains("inside the CollsionEnterBMX_Red"));
    EXPECT_FLOAT_EQ(finish.scene.wallet->totalScore, 150);
}

// On a collision there is no show and no delay: the level is completed straight away, so the
// fireworks stay hidden.
TEST(OlderLevelFinish, ASolidZoneCompletesAtOnce) {
    Finish finish("Player", false);
    ASSERT_TRUE(finish.scene.run.until([&] { return finish.scene.completeMenu->activeSelf(); }, 3));
    EXPECT_TRUE(finish.scene.log->contains("inside the CollsionEnterBMX_Red"));
    EXPECT_FALSE(finish.fireWorks->activeSelf());
    EXPECT_FLOAT_EQ(finish.scene.wallet->totalScore, 150);
}

TEST(OlderLevelFinish, OtherRidersPassThrough) {
    Finish finish("Opponent1");
    // In 8 seconds the rider covers about 48 units, far past the zone's end at z 12. An accepted
    // rider would have started the fireworks on contact and become kinematic a second later.
    finish.scene.run.seconds(8);
    EXPECT_FALSE(finish.fireWorks->activeSelf());
    EXPECT_FALSE(finish.body->isKinematic());
    EXPECT_FALSE(finish.scene.completeMenu->activeSelf());
}

// ---- first-run help ----

TEST(OlderLevelTutorial, FirstRunStepsThroughThePagesThenStartsTheClock) {
    OlderLevel scene({.gameMode = 0, .tutorial = true});
    // Mode 0 shows the objectives at start-up, so the panel is hidden here to prove that closing
    // the help brings it back.
    scene.startPanel->setActive(false);
    // A value other than 0, so the check below can see that the first run resets it.
    scene.rt.prefs().SetInt(PrefKeys::CurrentUnlock, 7);
    scene.run.frames(1);
    EXPECT_EQ(tutorial::instance.get(), scene.help);
    EXPECT_EQ(scene.help->max, 3);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 0);
    EXPECT_FALSE(scene.realControl->activeSelf());
    EXPECT_TRUE(scene.ok->activeSelf());
    EXPECT_TRUE(scene.skipButton->activeSelf());

    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // The first frame has already opened page 0, so next is called only for pages 1 and 2.
        if (page > 0)
            scene.help->next();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(scene.pages[k]->activeSelf(), k == page);
            EXPECT_EQ(scene.highlights[k]->activeSelf(), k == page);
        }
        EXPECT_TRUE(TimeManager::isTimerPaused);
    }
    scene.run.seconds(1);
    // Level 0 starts with 60 seconds, and a full second has passed without any being taken off.
    EXPECT_FLOAT_EQ(TimeManager::maxTime, 60) << "no clock while the help is up";

    scene.help->next(); // past the last page
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(scene.pages[k]->activeSelf());
        EXPECT_FALSE(scene.highlights[k]->activeSelf());
    }
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::FirstTime), 1);
    EXPECT_FALSE(TimeManager::isTimerPaused);
    EXPECT_FALSE(scene.helpPanel->activeSelf());
    EXPECT_FALSE(scene.ok->activeSelf());
    EXPECT_FALSE(scene.skipButton->activeSelf());
    EXPECT_TRUE(scene.startPanel->activeSelf()) << "the objectives show";
    EXPECT_FALSE(scene.realControl->activeSelf()) << "nothing here shows the controls again";
    scene.run.seconds(1);
    // The clock begins when the help closes, so one second of play leaves 59 of the 60.
    EXPECT_NEAR(TimeManager::maxTime, 59, 1e-3);
    EXPECT_FALSE(scene.errorLogged());

    // The index stops at 3, the number of pages, so further calls log a message and cannot run
    // past the end.
    scene.help->next(); // nothing after the end
    EXPECT_EQ(scene.help->index, 3);
    EXPECT_TRUE(scene.log->contains("tutorial: no page after page 3"));
}

TEST(OlderLevelTutorial, SecondRunClosesItselfAfterTwoSeconds) {
    // A stored first-time value of 1 marks the help as already seen. The challenger is a valid
    // one, so the objectives that follow can be laid out.
    OlderLevel scene({.gameMode = 2, .firstTime = 1, .challenger = 1, .tutorial = true});
    scene.startPanel->setActive(false);
    scene.rt.prefs().SetInt(PrefKeys::CurrentUnlock, 4);
    scene.run.frames(1);
    EXPECT_FALSE(scene.realControl->activeSelf());
    EXPECT_FALSE(scene.ok->activeSelf()) << "no help on a second run";
    // 1.9 and then 2.1 seconds lie on either side of the two-second delay. Until it ends the help
    // panel stays up and the clock stays stopped at 60.
    scene.run.seconds(1.9);
    EXPECT_TRUE(TimeManager::isTimerPaused);
    EXPECT_TRUE(scene.helpPanel->activeSelf());
    EXPECT_FLOAT_EQ(TimeManager::maxTime, 60);
    scene.run.seconds(0.2);
    EXPECT_FALSE(TimeManager::isTimerPaused);
    EXPECT_FALSE(scene.helpPanel->activeSelf());
    EXPECT_TRUE(scene.startPanel->activeSelf());
    // Unlike the first run, this one keeps the stored unlock value.
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::CurrentUnlock), 4);
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::FirstTime), 1);
}

TEST(OlderLevelTutorial, SkipClosesAtOnceAndPagesOutsideTheHelpAreRefused) {
    OlderLevel scene({.gameMode = 0, .tutorial = true});
    scene.run.frames(1);
    scene.help->skip();
    EXPECT_FALSE(TimeManager::isTimerPaused);
    EXPECT_FALSE(scene.helpPanel->activeSelf());
    EXPECT_EQ(scene.rt.prefs().GetInt(PrefKeys::FirstTime), 0)
        << "skipping does not mark the help as seen";

    // 4 and -1 are refused, but 3 is not listed because it is the index next() reaches when it
    // ends the help. Page 0 still counts as active after the skip, since skip hides the panel and
    // does not switch off the single pages.
    for (int k : {4, -1}) {
        SCOPED_TRACE(k);
        scene.help->show(k);
        EXPECT_TRUE(scene.pages[0]->activeSelf()) << "pages unchanged";
        EXPECT_TRUE(scene.log->contains("tutorial: page " + std::to_string(k) +
                                        " is outside tutorialPages (0 to 2)"));
    }
}

} // namespace
