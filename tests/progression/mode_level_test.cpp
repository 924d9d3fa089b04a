// The mode screen, the level screen with its locks and carousel, the race
// type, the challenger draw and the older family's menus and level list.
#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "platform/kits/scroll_snap.hpp"
#include "platform/kits/tween.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/environment.hpp"
#include "platform/sdk/firebase.hpp"
#include "progression/challange_manager.hpp"
#include "progression/difficuilty_controller.hpp"
#include "progression/game_mode.hpp"
#include "progression/game_mode_cotroller.hpp"
#include "progression/level_controller.hpp"
#include "progression/mode_manager.hpp"
#include "progression/vkt_level_lock_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_player_position_manager.hpp"

using namespace berm;

namespace {

// The tests build small scenes in code, seed the preference store, advance frames without a
// display and then check active flags, operable buttons, stored preferences and logged messages.
// The larger fixtures create their objects inside a build scope, so part of the start-up work is
// already visible when a constructor returns, while the rest needs a frame. Operations are mostly
// called by name with an argument. Starting values are often chosen to differ from the expected
// result, so that a write which did not happen shows up.
constexpr int kLevels = 10;

// The object is created first and hidden afterwards, so a later activeSelf() of true proves that
// the code being tested showed it.
GameObject& inactive(Runtime& rt, const std::string& name) {
    GameObject& o = rt.createObject(name);
    o.setActive(false);
    return o;
}

// A button with its lock badge as first child and a caption as second child.
struct LevelButton {
    GameObject* object = nullptr;
    Button* button = nullptr;
    // The badge is held by Ref while the others are plain pointers, because unlocking destroys it.
    // Tests ask the Ref whether the object still exists; a plain pointer would dangle after that.
    Ref<GameObject> badge;
    GameObject* caption = nullptr;
};

LevelButton makeButton(Runtime& rt, const std::string& name, bool shown) {
    LevelButton b;
    b.object = &rt.createObject(name);
    b.button = &b.object->addComponent<Button>();
    // The badge must be created before the caption: child order follows creation order, and the
    // lock pass treats the first child as the badge. The badge itself starts active even when the
    // button is created hidden.
    b.badge = rt.createObject(name + " lock", &b.object->transform()).ref();
    b.caption = &rt.createObject(name + " caption", &b.object->transform());
    b.object->setActive(shown);
    return b;
}

// The fixture must add the sink to its runtime's log before count() means anything. Shared
// ownership lets the log and the test hold the same sink. Lines below error level are kept too, so
// contains() can find a message while count() remains 0.
struct Errors {
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
    int count() const {
        int n = 0;
        for (const LogLine& l : sink->lines)
            n += l.level == LogLevel::Error;
        return n;
    }
};

// ---- mode screen ----

struct ModeScreen {
    // The runtime has to stay the first member: the environment and the runner are built from it,
    // and members are destroyed in reverse order, so it also outlives them.
    Runtime rt;
    sdk::SdkEnvironment env{rt};
    HeadlessRunner run{rt};
    Game_Mode* mode = nullptr;
    Button *champ = nullptr, *league = nullptr;
    GameObject *champBadge = nullptr, *leagueBadge = nullptr;
    GameObject *levelLoading = nullptr, *backLoading = nullptr;
    GameObject *current = nullptr, *race = nullptr, *stunt = nullptr;

    ModeScreen(int level, int champAt, int leagueAt) {
        // Preferences are stored before the screen exists, so it finds them whenever it reads
        // them. GameMode starts at 3 so that a later 0 shows that opening the screen wrote it.
        rt.prefs().SetInt(PrefKeys::Level, level);
        rt.prefs().SetInt(PrefKeys::GameMode, 3);
        // The scope lasts until the constructor returns. This matters because the references of
        // the mode screen are assigned after addComponent, and all of them must be in place before
        // the scene starts.
        Runtime::BuildScope build(rt);
        // The editor leaves both buttons operable with their badges hidden,
        // so a button the screen does not touch is easy to tell.
        GameObject& c = rt.createObject("Championship");
        champ = &c.addComponent<Button>();
        champBadge = &rt.createObject("lock", &c.transform());
        champBadge->setActive(false);
        GameObject& l = rt.createObject("League");
        league = &l.addComponent<Button>();
        leagueBadge = &rt.createObject("lock", &l.transform());
        leagueBadge->setActive(false);
        levelLoading = &inactive(rt, "Level loading");
        backLoading = &inactive(rt, "Back loading");
        current = &rt.createObject("Choice panel");
        race = &inactive(rt, "Race panel");
        stunt = &inactive(rt, "Stunt panel");
        mode = &rt.createObject("Mode screen").addComponent<Game_Mode>();
        mode->championshipbtn = c.ref();
        mode->Leaugebtn = l.ref();
        mode->unlockechampnbr = champAt;
        mode->unlockLeaugenbr = leagueAt;
        mode->levelSelectionLoading = levelLoading->ref();
        mode->backLoading = backLoading->ref();
        mode->currentPanel = current->ref();
        mode->racePanel = race->ref();
        mode->stuntPanel = stunt->ref();
    }
};

} // namespace

TEST(ModeScreen, ChampionshipAndLeagueOpenAtTheirThresholds) {
    struct Case {
        int level, champAt, leagueAt;
        bool champOperable, champBadge, leagueOperable;
    };
    // The league badge is never shown by the screen; a button whose
    // threshold is not met while the other's is keeps its editor state.
    const Case cases[] = {
        {0, 2, 4, false, true, false}, // fresh install: both locked
        {1, 2, 4, false, true, false},
        {2, 2, 4, true, false, true}, // championship open, league as the editor left it
        {4, 2, 4, true, false, true}, // both open
        {5, 6, 4, true, false, true}, // league open, championship as the editor left it
        {0, 0, 0, true, false, true}, // thresholds of 0 are met at once
        {3, 4, 3, true, false, true},
    };
    // Reaching a threshold exactly is enough: level 2 with the championship at 2 opens it, while
    // level 1 locks both buttons because 1 is below 2 and 4. Locking needs both thresholds to be
    // unmet, which is why level 5 with thresholds 6 and 4 leaves the championship operable.
    for (const Case& c : cases) {
        SCOPED_TRACE(
            fmt::format("level {} champ at {} league at {}", c.level, c.champAt, c.leagueAt));
        ModeScreen s(c.level, c.champAt, c.leagueAt);
        s.run.frames(1);
        EXPECT_EQ(s.champ->interactable, c.champOperable);
        EXPECT_EQ(s.champBadge->activeSelf(), c.champBadge);
        EXPECT_EQ(s.league->interactable, c.leagueOperable);
        EXPECT_FALSE(s.leagueBadge->activeSelf());
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::GameMode), 0) << "opening the screen";
    }
}

TEST(ModeScreen, EachModeButtonWritesAllThreeFlagsThenReportsTheChoice) {
    struct Case {
        const char* op;
        int champ, international, stunt;
        const char* event;
        const char* parameter;
    };
    const Case cases[] = {
        {"racingMode", 0, 0, 0, "Game_Mode", "RacingMode"},
        {"championshipmode", 1, 0, 0, "RacingMode", "Championship_Mode"},
        {"Leaugemode", 0, 1, 0, "RacingMode", "IL_Mode"},
        {"stuntmode", 0, 0, 1, "Game_Mode", "StuntMode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        ModeScreen s(0, 0, 0);
        s.run.frames(1);
        // All three flags start at 1, so a button that set its own flag but forgot to clear the
        // other two would fail. For championshipmode the expected result is 1, 0, 0.
        for (auto key : {PrefKeys::Champ, PrefKeys::International, PrefKeys::StuntMode})
            s.rt.prefs().SetInt(key, 1);
        ASSERT_TRUE(s.mode->call(c.op));
        EXPECT_TRUE(s.levelLoading->activeSelf());
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::Champ), c.champ);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::International), c.international);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::StuntMode), c.stunt);
        auto events = s.env.analytics().events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, c.event);
        // The value is the text "1", not a number: std::get throws if the parameter holds another
        // type, and at() throws if the name is absent. The same name must also appear among the
        // user properties.
        EXPECT_EQ(std::get<std::string>(events[0].params.at(c.parameter)), "1");
        EXPECT_EQ(s.env.analytics().userProperties().at(c.parameter), "1");
    }
}

TEST(ModeScreen, TimeAttackOnlyMarksTheChoiceAndThePanelsSwap) {
    ModeScreen s(0, 2, 4);
    s.run.frames(1);
    s.mode->Timeattack();
    // Unlike the four mode buttons, this one neither shows the loading screen nor reports an
    // event, so the player stays on the screen with just the flag stored.
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TimeMode), 1);
    EXPECT_FALSE(s.levelLoading->activeSelf());
    EXPECT_TRUE(s.env.analytics().events().empty());

    // The panel calls share one screen on purpose: each has to hide what the call before it
    // showed. Going from race to stunt, for instance, must switch the race panel off again.
    s.mode->racingPanel();
    EXPECT_TRUE(s.race->activeSelf());
    EXPECT_FALSE(s.stunt->activeSelf());
    EXPECT_FALSE(s.current->activeSelf());
    s.mode->Stuntpanel();
    EXPECT_TRUE(s.stunt->activeSelf());
    EXPECT_FALSE(s.race->activeSelf());
    s.mode->previousbtn();
    EXPECT_TRUE(s.current->activeSelf());
    EXPECT_FALSE(s.stunt->activeSelf());
    EXPECT_FALSE(s.race->activeSelf());
    s.mode->back();
    EXPECT_TRUE(s.backLoading->activeSelf());
}

// ---- level screen ----

namespace {

// A level screen with ten race buttons, ten stunt buttons and an outline for each. The lists are
// indexed from 0, whereas shown(), lit() and operable() answer with level numbers from 1, so index
// 3 is reported as level 4.
struct LevelScreen {
    Runtime rt;
    HeadlessRunner run{rt};
    Errors errors;
    VKT_LevelLockManager* screen = nullptr;
    std::vector<LevelButton> buttons, stunts;
    std::vector<GameObject*> outlines, stuntOutlines;
    GameObject *levelMenu = nullptr, *champMenu = nullptr, *leagueMenu = nullptr,
               *stuntMenu = nullptr;
    GameObject *loading = nullptr, *stuntLoading = nullptr, *backLoading = nullptr;
    TweenAnimation* tween = nullptr;

    // Members left out of the braces keep their defaults, so an empty initialiser stands for a
    // fresh install. The stunt flag also decides which set of keys receives level and unlocked.
    struct Save {
        int champ = 0, international = 0, stunt = 0;
        int level = 0;             // "level" or "S_level"
        std::vector<int> unlocked; // level numbers 2 … 10 with their flag set
        int stage = 0;
    };

    explicit LevelScreen(const Save& save) {
        rt.log().addSink(errors.sink);
        // This value is static and outlives the runtime, so without the reset a level started by
        // an earlier test would still be visible here.
        VKT_PlayerPositionManager::currentLevel = 0;
        PreferenceStore& p = rt.prefs();
        p.SetInt(PrefKeys::Champ, save.champ);
        p.SetInt(PrefKeys::International, save.international);
        p.SetInt(PrefKeys::StuntMode, save.stunt);
        // The level is an index from 0, but the unlock flags are named by level number. A save
        // with level 2 and flags 2 and 3 therefore has level 3 as its newest, which is index 2.
        p.SetInt(save.stunt ? PrefKeys::StuntLevel : PrefKeys::Level, save.level);
        for (int n : save.unlocked)
            p.SetInt(save.stunt ? PrefKeys::stuntLevelUnlock(n) : PrefKeys::levelUnlock(n), 1);
        p.SetInt(PrefKeys::Stage, save.stage);
        // SetMode stores values from 0 to 3, so finding 7 afterwards means that a refused name
        // left the preference alone.
        p.SetInt(PrefKeys::GameMode, 7);

        Runtime::BuildScope build(rt);
        levelMenu = &rt.createObject("Levels");
        champMenu = &rt.createObject("Championship");
        leagueMenu = &inactive(rt, "League");
        stuntMenu = &inactive(rt, "Stunt levels");
        loading = &inactive(rt, "Race loading");
        stuntLoading = &inactive(rt, "Stunt loading");
        backLoading = &inactive(rt, "Back loading");
        tween = &rt.createObject("Carousel tween").addComponent<TweenAnimation>();
        screen = &rt.createObject("Level screen").addComponent<VKT_LevelLockManager>();
        screen->LevelseletionMenu = levelMenu->ref();
        screen->ChampionShipMenu = champMenu->ref();
        screen->interenationalLeague = leagueMenu->ref();
        screen->stuntlevels = stuntMenu->ref();
        screen->loading = loading->ref();
        screen->stuntloading = stuntLoading->ref();
        screen->backLoading = backLoading->ref();
        // The editor shows level 1 only.
        for (int k = 0; k < kLevels; ++k) {
            buttons.push_back(makeButton(rt, fmt::format("Level {}", k + 1), k == 0));
            stunts.push_back(makeButton(rt, fmt::format("Stunt {}", k + 1), k == 0));
            // Outlines are created active, so a single lit outline later proves that the screen
            // switched the other nine off, not merely that it lit one.
            outlines.push_back(&rt.createObject(fmt::format("Outline {}", k + 1)));
            stuntOutlines.push_back(&rt.createObject(fmt::format("Stunt outline {}", k + 1)));
            screen->buttons.push_back(buttons.back().object->ref());
            screen->stunt_btns.push_back(stunts.back().object->ref());
            screen->Outlines.push_back(outlines.back()->ref());
            screen->stunt_outline.push_back(stuntOutlines.back()->ref());
        }
    }

    // Reads the object's own flag, so a hidden parent does not change the answer. The numbers come
    // out in ascending order, which lets tests compare them directly with a list.
    std::vector<int> shown(const std::vector<LevelButton>& list) const {
        std::vector<int> out;
        for (int k = 0; k < kLevels; ++k)
            if (list[static_cast<size_t>(k)].object->activeSelf())
                out.push_back(k + 1);
        return out;
    }
    std::vector<int> lit(const std::vector<GameObject*>& list) const {
        std::vector<int> out;
        for (int k = 0; k < kLevels; ++k)
            if (list[static_cast<size_t>(k)]->activeSelf())
                out.push_back(k + 1);
        return out;
    }
    // Hidden buttons count as well, since being operable and being shown are separate: levels 1 to
    // 4 can be operable while the carousel shows level 4 alone.
    std::vector<int> operable(const std::vector<LevelButton>& list) const {
        std::vector<int> out;
        for (int k = 0; k < kLevels; ++k)
            if (list[static_cast<size_t>(k)].button->interactable)
                out.push_back(k + 1);
        return out;
    }
};

using Levels = std::vector<int>;

} // namespace

TEST(LevelScreen, AFreshInstallOpensOnLevelOneWithTheOthersLocked) {
    LevelScreen s({});
    s.run.frames(1);
    EXPECT_EQ(s.shown(s.buttons), Levels{1});
    EXPECT_EQ(s.operable(s.buttons), Levels{1});
    EXPECT_EQ(s.operable(s.stunts), Levels{1});
    EXPECT_EQ(s.lit(s.outlines), Levels{1});
    EXPECT_EQ(s.lit(s.stuntOutlines), Levels{1});
    // Starts at index 1 because level 1 is open from the beginning. For the other nine the badge
    // must still exist, since a locked level keeps it.
    for (int k = 1; k < kLevels; ++k)
        EXPECT_TRUE(s.buttons[static_cast<size_t>(k)].badge) << "level " << k + 1;
    EXPECT_EQ(s.screen->i, 0);
    EXPECT_EQ(s.errors.count(), 0);
}

TEST(LevelScreen, TheLockPassOpensTheNewestLevelAndTheCarouselWalksBackToLevelOne) {
    LevelScreen s({.level = 3, .unlocked = {2, 3, 4}});
    s.run.frames(1);
    EXPECT_EQ(s.shown(s.buttons), Levels{4});
    EXPECT_EQ(s.shown(s.stunts), Levels{4});
    EXPECT_EQ(s.lit(s.outlines), Levels{4});
    EXPECT_EQ(s.operable(s.buttons), (Levels{1, 2, 3, 4}));
    // The count covers the three flags for levels 2, 3 and 4. Level 1 has no flag and is not
    // included, although it is operable.
    EXPECT_EQ(s.screen->howManyUnlockedlevels, 3);
    // The badges of levels 2 to 4 are gone at the end of the frame; the
    // destruction is deferred, so each was still the first child that the
    // next position hid, and the captions behind them were never touched.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(s.buttons[static_cast<size_t>(k)].badge) << "level " << k + 1;
        EXPECT_TRUE(s.buttons[static_cast<size_t>(k)].caption->activeSelf()) << "level " << k + 1;
    }
    // Level 1's badge is hidden but still exists, unlike those of levels 2 to 4. Level 5 is the
    // first locked one, so its badge must be both alive and visible.
    EXPECT_FALSE(s.buttons[0].badge->activeSelf());
    EXPECT_TRUE(s.buttons[4].badge && s.buttons[4].badge->activeSelf());
    ASSERT_EQ(s.screen->i, 3);

    struct Step {
        const char* op;
        int i;
        int restarts; // of the carousel tween, in total
    };
    const Step walk[] = {
        {"preLEVEL", 2, 1},
        {"preLEVEL", 1, 2},
        {"preLEVEL", 0, 3},
        {"preLEVEL", 0, 3}, // a fourth press does nothing
    };
    // Each press moves the index and restarts the tween once: from 3 to 2, 1 and 0 makes three
    // restarts. The total stays at 3 on the fourth press, which shows that the press was ignored
    // completely and did not replay the animation.
    for (const Step& step : walk) {
        s.screen->call(step.op);
        EXPECT_EQ(s.screen->i, step.i);
        EXPECT_EQ(s.shown(s.buttons), Levels{step.i + 1});
        EXPECT_EQ(s.shown(s.stunts), Levels{step.i + 1});
        EXPECT_EQ(s.tween->restarts(), step.restarts);
    }
    EXPECT_EQ(s.lit(s.outlines), Levels{4}) << "the highlight stays where it opened";
    // The walk ended at index 0, so nine presses lead to index 9, the last button, and the press
    // after that has nowhere to go. The index message is logged below error level, as the error
    // count stays 0.
    for (int k = 0; k < kLevels - 1; ++k)
        s.screen->NEXTLEVEL();
    EXPECT_EQ(s.screen->i, 9);
    EXPECT_TRUE(s.errors.sink->contains("Level index9"));
    s.screen->NEXTLEVEL();
    EXPECT_EQ(s.screen->i, 9) << "next stops at the last button";
    EXPECT_EQ(s.shown(s.buttons), Levels{10});
    EXPECT_EQ(s.errors.count(), 0);
}

TEST(LevelScreen, ThePanelFollowsTheModeFlagsAndEnteringResetsTheStage) {
    struct Case {
        int champ, international, stunt;
        bool levels, championship, league, stuntLevels;
    };
    // Editor state: levels and championship panels shown, the others hidden.
    const Case cases[] = {
        {0, 0, 0, true, false, false, false}, {1, 0, 0, false, true, false, false},
        {0, 1, 0, true, false, true, false},  {0, 0, 1, false, true, false, true},
        {1, 1, 1, false, true, false, false}, // the first match wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            fmt::format("champ {} international {} stunt {}", c.champ, c.international, c.stunt));
        // No frame is run in this test: the panels and the stage must already be right when the
        // fixture's build scope has closed. The stage is saved as 2 so that the 0 below cannot be
        // a default.
        LevelScreen s(
            {.champ = c.champ, .international = c.international, .stunt = c.stunt, .stage = 2});
        EXPECT_EQ(s.levelMenu->activeSelf(), c.levels);
        EXPECT_EQ(s.champMenu->activeSelf(), c.championship);
        EXPECT_EQ(s.leagueMenu->activeSelf(), c.league);
        EXPECT_EQ(s.stuntMenu->activeSelf(), c.stuntLevels);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::Stage), 0) << "even if the player goes back";
    }
}

TEST(LevelScreen, StuntModeReadsTheStuntFlagsAndStartsAStuntLevelAtOnce) {
    LevelScreen s({.stunt = 1, .level = 2, .unlocked = {2, 3}});
    // The race keys are given values that would show if they were read: race level 6 would open
    // button 7, and the flag of level 5 would set levelLocks[3].
    s.rt.prefs().SetInt(PrefKeys::Level, 6);
    s.rt.prefs().SetInt(PrefKeys::levelUnlock(5), 1); // race progress plays no part
    s.run.frames(1);
    EXPECT_EQ(s.screen->currentunlocked, 2);
    // levelLocks begins with level 2, so slot n belongs to level n + 2. Slots 0 and 1 match the
    // saved stunt flags 2 and 3, and slot 3 stays 0 for level 5.
    EXPECT_EQ(s.screen->levelLocks[0], 1);
    EXPECT_EQ(s.screen->levelLocks[1], 1);
    EXPECT_EQ(s.screen->levelLocks[3], 0);
    EXPECT_EQ(s.shown(s.stunts), Levels{3});
    EXPECT_TRUE(s.errors.sink->contains("Stunt Mode Level 2"));
    // startLevel takes the button index from 0, so 2 is the third button, the one now shown. In
    // stunt mode there is no race type to choose and the loading screen appears in the same call.
    s.screen->call("startLevel", 2);
    EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 2);
    EXPECT_TRUE(s.stuntLoading->activeSelf());
    EXPECT_FALSE(s.loading->activeSelf());
}

TEST(LevelScreen, ARaceLevelWaitsForItsRaceType) {
    LevelScreen s({.level = 1, .unlocked = {2}});
    s.run.frames(1);
    s.screen->call("startLevel", 1);
    // The choice is remembered, but neither loading screen opens. In race mode the loading screen
    // is shown by SetMode, once the race type is known.
    EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 1);
    EXPECT_FALSE(s.stuntLoading->activeSelf());
    EXPECT_FALSE(s.loading->activeSelf());
}

TEST(LevelScreen, SetModeKnowsExactlyTheFourRaceTypeNames) {
    struct Case {
        const char* name;
        int gameMode; // -1: nothing happens
    };
    // The match is exact to the character, including case and blanks. The first name is accepted
    // as Curcuit and not as Circuit, so whatever passes these names must use the same spelling.
    const Case cases[] = {
        {"Curcuit", 0},       {"Elimination", 1}, {"TimeAttack", 2},  {"LapElimination", 3},
        {"Circuit", -1},      {"curcuit", -1},    {"Timeattack", -1}, {"LapElimination ", -1},
        {"Elimination2", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScreen s({});
        s.run.frames(1);
        s.screen->call("SetMode", std::string(c.name));
        EXPECT_EQ(s.loading->activeSelf(), c.gameMode >= 0);
        // A refused name has three effects to check together: no loading screen, the fixture's 7
        // still stored, and exactly one error in the log.
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::GameMode), c.gameMode >= 0 ? c.gameMode : 7);
        EXPECT_EQ(s.errors.count(), c.gameMode >= 0 ? 0 : 1);
    }
}

TEST(LevelScreen, ALevelIndexWithoutAButtonIsLoggedAndChangesNothing) {
    // The range is 0 to 9, so -1 and 10 are the nearest values outside it. Stunt mode is used
    // because a valid index would show the loading screen at once, which makes its absence
    // meaningful. The 4 set below serves as a mark that must survive.
    for (int bad : {-1, kLevels, 99}) {
        SCOPED_TRACE(bad);
        LevelScreen s({.stunt = 1});
        s.run.frames(1);
        VKT_PlayerPositionManager::currentLevel = 4;
        s.screen->call("startLevel", bad);
        EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 4);
        EXPECT_FALSE(s.stuntLoading->activeSelf());
        EXPECT_EQ(s.errors.count(), 1);
    }
}

TEST(LevelScreen, UnlockingALevelWritesItsFlagAndRefreshesTheLocksLater) {
    LevelScreen s({});
    s.run.frames(1);
    // The argument counts from level 2: 0 unlocks level 2 and 8 unlocks level 10. The flag is
    // stored during the call, but the buttons keep their old state until the delayed lock pass
    // runs.
    s.screen->call("unlockLevels", 0);
    EXPECT_EQ(s.rt.prefs().GetInt("levelTwo"), 1);
    EXPECT_FALSE(s.buttons[1].button->interactable) << "the refresh comes 0.2 to 0.4 s later";
    // Half a second is longer than the largest delay of 0.4 s, so the refresh has run whatever
    // delay was drawn.
    s.run.seconds(0.5);
    EXPECT_EQ(s.screen->levelLocks[0], 1);
    EXPECT_EQ(s.operable(s.buttons), (Levels{1, 2}));
    EXPECT_FALSE(s.buttons[1].badge) << "level 2's badge is gone";
    s.screen->call("unlockLevels", 8);
    EXPECT_EQ(s.rt.prefs().GetInt("levelTen"), 1);
    EXPECT_EQ(s.errors.count(), 0);
}

TEST(LevelScreen, AnUnlockNumberOutsideLevelsTwoToTenIsLoggedAndChangesNothing) {
    for (int bad : {-1, 9, 1000}) {
        SCOPED_TRACE(bad);
        LevelScreen s({});
        s.run.frames(1);
        // This is a copy of the whole store, so the comparison catches a write to an unexpected
        // key as well as one to a level flag. Argument 9 would mean level 11, and -1 would mean
        // level 1, which has no flag.
        const auto before = s.rt.prefs().entries();
        s.screen->call("unlockLevels", bad);
        EXPECT_EQ(s.rt.prefs().entries(), before);
        // A refused number must not schedule the delayed refresh either.
        EXPECT_FALSE(s.screen->IsInvoking("lockUnlock"));
        EXPECT_EQ(s.errors.count(), 1);
    }
}

TEST(LevelScreen, ADamagedNewestLevelOpensTheNearestLevelInsteadOfFailing) {
    LevelScreen s({.level = 42});
    s.run.frames(1);
    // The saved 42 is brought down to 9, the index of the last button, and reported once. Without
    // that limit the index would reach past the ten buttons.
    EXPECT_EQ(s.screen->currentunlocked, kLevels - 1);
    EXPECT_EQ(s.lit(s.outlines), Levels{10});
    EXPECT_EQ(s.errors.count(), 1);
}

// ---- challenger and the older family's menus ----

TEST(ChallengeScreen, TheChallengerIsDrawnFromZeroToTwoAndSaved) {
    std::set<int> seen;
    // Each seed gets its own runtime, so the draws are repeatable and do not depend on each other.
    // The range is checked per seed, and the set proves at the end that 0, 1 and 2 all occur
    // within the thirty draws.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RuntimeOptions o;
        o.seed = seed;
        Runtime rt(std::move(o));
        GameObject& next = inactive(rt, "Next loading");
        auto& c = rt.createObject("Challenge").addComponent<ChallangeManager>();
        c.Nextloading = next.ref();
        HeadlessRunner(rt).frames(1);
        ASSERT_GE(c.xyz, 0);
        ASSERT_LE(c.xyz, 2);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::Challangernbr), c.xyz);
        seen.insert(c.xyz);
        c.call("playgame");
        EXPECT_TRUE(next.activeSelf());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(OlderMenus, ModeRaceTypeAndDifficultyButtons) {
    Runtime rt;
    Errors errors;
    rt.log().addSink(errors.sink);
    auto& modes = rt.createObject("Modes").addComponent<MODE_MANAGER>();
    GameObject& freeLoading = inactive(rt, "Free");
    GameObject& levelLoading = inactive(rt, "Levels");
    GameObject& backLoading = inactive(rt, "Back");
    modes.freeModeLoading = freeLoading.ref();
    modes.levelSelectionLoading = levelLoading.ref();
    modes.backLoading = backLoading.ref();
    struct Case {
        const char* op;
        GameObject* loading;
    };
    for (Case c : {Case{"freeMode", &freeLoading}, Case{"racingMode", &levelLoading},
                   Case{"back", &backLoading}}) {
        ASSERT_TRUE(modes.call(c.op));
        EXPECT_TRUE(c.loading->activeSelf()) << c.op;
    }

    auto& types = rt.createObject("Types").addComponent<GameModeCotroller>();
    // The order of these calls matters: a missing integer preference reads as 0, so the mode that
    // stores 0 comes last, where it has to replace the 2 written just before.
    types.call("TeamGameMode");
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::GameMode), 1);
    types.call("QuickRaceGameMode");
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::GameMode), 2);
    types.call("AloneGameMode");
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::GameMode), 0);

    auto& difficulty = rt.createObject("Difficulty").addComponent<DifficuiltyController>();
    struct Pick {
        int index, stored;
    };
    // The valid picks end with 1, and the two invalid ones follow it, so 3 and -1 must both leave
    // that 1 in place. Moving them to the front would weaken the check.
    for (Pick p : {Pick{2, 2}, Pick{0, 0}, Pick{1, 1}, Pick{3, 1}, Pick{-1, 1}}) {
        difficulty.call("GameDifficulty", p.index);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::Difficulty), p.stored) << p.index;
    }
    // One error for each of the two refused indices. As the count covers the whole test, it also
    // shows that the menu and race type calls logged none.
    EXPECT_EQ(errors.count(), 2);
}

// ---- the older family's level list ----

namespace {

// The older level list with its panels, pager and ten pages, each page holding a button whose lock
// image is a child. It seeds no preferences itself: tests write them between construction and the
// first frame, which is when the list reads its unlock counts.
struct LevelList {
    Runtime rt;
    HeadlessRunner run{rt};
    Errors errors;
    LevelController* list = nullptr;
    HorizontalScrollSnap* pager = nullptr;
    std::vector<Button*> buttons;
    std::vector<GameObject*> locks;
    GameObject *levelPanel = nullptr, *difficultyPanel = nullptr, *weaponPanel = nullptr;

    explicit LevelList(int maxLevel = kLevels) {
        rt.log().addSink(errors.sink);
        Runtime::BuildScope build(rt);
        levelPanel = &rt.createObject("Level panel");
        difficultyPanel = &inactive(rt, "Difficulty panel");
        weaponPanel = &inactive(rt, "Weapon panel");
        GameObject& pages = rt.createObject("Pages", &levelPanel->transform());
        pager = &pages.addComponent<HorizontalScrollSnap>();
        list = &levelPanel->addComponent<LevelController>();
        list->LevelSelecPanel = levelPanel->ref();
        list->GameDifficultyPanel = difficultyPanel->ref();
        list->WeaponSelectionPanel = weaponPanel->ref();
        list->MaxLevel = maxLevel;
        list->levelPager = pager->ref<HorizontalScrollSnap>();
        for (int k = 0; k < kLevels; ++k) {
            GameObject& page = rt.createObject(fmt::format("Page {}", k + 1), &pages.transform());
            GameObject& b = rt.createObject(fmt::format("Level {}", k + 1), &page.transform());
            buttons.push_back(&b.addComponent<Button>());
            locks.push_back(&rt.createObject(fmt::format("Lock {}", k + 1), &b.transform()));
            list->LevelButtons.push_back(b.ref());
            list->LockImages.push_back(locks.back()->ref());
        }
    }
    // Counts the operable buttons and also checks, for each one, that its lock image is hidden
    // exactly when the button is operable. A mismatch fails the calling test even if the count is
    // right.
    int open() const {
        int n = 0;
        for (int k = 0; k < kLevels; ++k) {
            bool operable = buttons[static_cast<size_t>(k)]->interactable;
            EXPECT_EQ(operable, !locks[static_cast<size_t>(k)]->activeSelf()) << "level " << k + 1;
            n += operable;
        }
        return n;
    }
};

} // namespace

TEST(LevelList, TheFirstRunOpensLevelOneOfEveryDifficulty) {
    LevelList s;
    s.run.frames(2);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::DontRepeate), 1);
    // The first run must fill in the counts of all three difficulties, not just the chosen one, so
    // that switching difficulty later still finds level 1 open.
    for (auto key :
         {PrefKeys::EasyLevelUnlock, PrefKeys::MediamLevelUnlock, PrefKeys::HardLevelUnlock})
        EXPECT_EQ(s.rt.prefs().GetInt(key), 1) << key;
    EXPECT_TRUE(s.errors.sink->contains("DontRepeate=1"));
    EXPECT_EQ(s.list->levelID, 1);
    EXPECT_EQ(s.open(), 1);
    // Pages count from 0, so an unlock count of 1 means page 0.
    EXPECT_EQ(s.pager->CurrentPage(), 0);
    EXPECT_EQ(s.errors.count(), 0);
}

TEST(LevelList, TheDifficultyChoosesTheUnlockCountAndMaxLevelCapsIt) {
    struct Case {
        int difficulty, easy, medium, hard, maxLevel;
        int open, levelID;
    };
    const Case cases[] = {
        {0, 3, 5, 7, kLevels, 3, 3},
        {1, 3, 5, 7, kLevels, 5, 5},
        {2, 3, 5, 4, 3, 4, 3}, // the display uses 4, then levelID is capped at 3
        {2, 3, 5, 10, kLevels, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("difficulty {}", c.difficulty));
        LevelList s(c.maxLevel);
        PreferenceStore& p = s.rt.prefs();
        // Marks the first run as done. Otherwise the first frame would put 1 into the three unlock
        // counts and overwrite the values of the case.
        p.SetInt(PrefKeys::DontRepeate, 1);
        p.SetInt(PrefKeys::Difficulty, c.difficulty);
        p.SetInt(PrefKeys::EasyLevelUnlock, c.easy);
        p.SetInt(PrefKeys::MediamLevelUnlock, c.medium);
        p.SetInt(PrefKeys::HardLevelUnlock, c.hard);
        s.run.frames(1);
        EXPECT_EQ(s.open(), c.open);
        EXPECT_EQ(s.list->levelID, c.levelID);
        // The logged case number is the stored difficulty plus one, so difficulty 2 is reported as
        // case 3.
        EXPECT_TRUE(s.errors.sink->contains(fmt::format("case=={}", c.difficulty + 1)));
    }
}

TEST(LevelList, ThePagerStartsOnTheNewestUnlockedLevel) {
    Runtime rt;
    // This test does not use the fixture because the preferences must be stored before the build
    // scope closes: the starting page is fixed at that moment, earlier than the first frame.
    rt.prefs().SetInt(PrefKeys::DontRepeate, 1);
    rt.prefs().SetInt(PrefKeys::EasyLevelUnlock, 3);
    HorizontalScrollSnap* pager = nullptr;
    {
        Runtime::BuildScope build(rt);
        GameObject& pages = rt.createObject("Pages");
        pager = &pages.addComponent<HorizontalScrollSnap>();
        for (int k = 0; k < kLevels; ++k)
            rt.createObject(fmt::format("Page {}", k + 1), &pages.transform());
        auto& list = rt.createObject("List").addComponent<LevelController>();
        list.levelPager = pager->ref<HorizontalScrollSnap>();
        list.MaxLevel = kLevels;
    }
    // Three unlocked levels give page index 2. The value is checked before a frame has run, and
    // the frame that follows must make it the current page.
    EXPECT_EQ(pager->StartingScreen, 2);
    HeadlessRunner(rt).frames(1);
    EXPECT_EQ(pager->CurrentPage(), 2);
}

TEST(LevelList, LevelsThreeToEightGrantTheirWeapon) {
    struct Case {
        int level;
        const char* weaponKey; // nullptr: no grant
        int selectedFirst, selectedSecond;
    };
    // Before each choice the player has equipped weapon 9; a second choice of
    // levels 6 to 8 leaves that alone, levels 3 to 5 equip theirs again.
    const Case cases[] = {
        {1, nullptr, 9, 9},    {2, nullptr, 9, 9},    {3, "Weapon_2", 2, 2}, {4, "Weapon_3", 3, 3},
        {5, "Weapon_4", 4, 4}, {6, "Weapon_5", 5, 9}, {7, "Weapon_6", 6, 9}, {8, "Weapon_7", 7, 9},
        {9, nullptr, 9, 9},    {10, nullptr, 9, 9},
    };
    // For levels 3 to 8 the weapon number is the level minus one: level 6 grants Weapon_5 and
    // equips 5. The granted numbers run from 2 to 7, so the 9 equipped beforehand cannot be
    // confused with a grant.
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("level {}", c.level));
        LevelList s;
        s.run.frames(1);
        PreferenceStore& p = s.rt.prefs();
        // Counted before the weapon selection is first stored, so that key is one of the two
        // expected additions, and LevelNumber is the other. A third key would mean that a level
        // without a weapon granted something.
        const size_t keysBefore = p.entries().size();
        p.SetInt(PrefKeys::SlectedWeaponIndex, 9);
        s.list->call("LevelIndex", c.level);
        EXPECT_EQ(p.GetInt(PrefKeys::LevelNumber), c.level);
        EXPECT_TRUE(s.weaponPanel->activeSelf());
        EXPECT_FALSE(s.levelPanel->activeSelf());
        EXPECT_EQ(p.GetInt(PrefKeys::SlectedWeaponIndex), c.selectedFirst);
        if (c.weaponKey)
            EXPECT_EQ(p.GetInt(c.weaponKey), 1);
        else
            EXPECT_EQ(p.entries().size(), keysBefore + 2) << "LevelNumber and the selection only";
        // Puts 9 back to imitate a player who changed weapons. The grant is already stored by now,
        // so level 6 leaves the 9 alone while level 3 goes back to 2. The component sits on the
        // panel that the first call hid, and the second call still reaches it.
        p.SetInt(PrefKeys::SlectedWeaponIndex, 9);
        s.list->call("LevelIndex", c.level);
        EXPECT_EQ(p.GetInt(PrefKeys::SlectedWeaponIndex), c.selectedSecond);
    }
}

TEST(LevelList, ALevelThatIsNotInTheListIsLoggedAndChangesNothing) {
    // Levels count from 1 here, unlike the index of startLevel, so 0 is refused and 10 is the last
    // valid number. The stored LevelNumber of 2 must survive the refused call.
    for (int bad : {0, -3, kLevels + 1}) {
        SCOPED_TRACE(bad);
        LevelList s;
        s.run.frames(1);
        s.rt.prefs().SetInt(PrefKeys::LevelNumber, 2);
        s.list->call("LevelIndex", bad);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::LevelNumber), 2);
        EXPECT_FALSE(s.weaponPanel->activeSelf());
        EXPECT_TRUE(s.levelPanel->activeSelf());
        EXPECT_EQ(s.errors.count(), 1);
    }
    // A new list is used because the back button needs no earlier frame or level choice: it swaps
    // the level panel for the difficulty panel directly.
    LevelList s;
    s.list->BackButton();
    EXPECT_FALSE(s.levelPanel->activeSelf());
    EXPECT_TRUE(s.difficultyPanel->activeSelf());
}
