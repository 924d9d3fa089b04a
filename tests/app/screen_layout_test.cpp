// Every screen of the game, at 1280 × 720 and at the smallest window, 960 × 540,
// and at 1280 × 720 on a touch screen: nothing the player sees overlaps
// anything else, no banner or riding button covers any of it
// and nothing reaches out of the window. The screens are every scene (in each
// way of entering it: fresh or played save, each race mode) and every panel
// the player can open from there by pressing the buttons the pointer reaches,
// plus the ends of races and missions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "opponents/check_point.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "screens/game_manager.hpp"
#include "screens/gameplay_ui_controller.hpp"
#include "screens/time_manager.hpp"
#include "tests/app/screen_rig.hpp"
#include "tests/content/mission_statics.hpp"

namespace {

using screen_test::ScreenRig;

struct Step {
    std::string label;
    std::function<bool(ScreenRig&)> act; // false: the step could not be taken
};

// Presses a button once it can be pressed (an objective's OK comes once the
// objective is typed out).
Step press(const std::string& name) {
    return {name, [name](ScreenRig& r) {
                return r.run.until([&] { return r.canPress(name); }, 15) && r.press(name);
            }};
}
Step call(const std::string& label, std::function<void(ScreenRig&)> f) {
    return {label, [f = std::move(f)](ScreenRig& r) {
                f(r);
                return true;
            }};
}

using Prefs = std::vector<std::pair<std::string, int>>;

// A way into a scene: the save it is entered with and the steps taken first.
struct Entry {
    std::string name;
    std::string scene;
    Prefs prefs;
    std::vector<Step> steps;
    int depth = 3; // presses explored from there
};

Prefs prefs(std::initializer_list<std::pair<std::string_view, int>> values) {
    Prefs p;
    for (const auto& [key, value] : values)
        p.emplace_back(std::string(key), value);
    return p;
}

// A save that has played for a while: named, every racing and stunt level
// open, help pages seen, a few missions won; then `more`.
Prefs played(const Prefs& more = {}) {
    Prefs p = prefs({{PrefKeys::RepeatOnce, 1},
                     {PrefKeys::Level, 9},
                     {PrefKeys::StuntLevel, 9},
                     {PrefKeys::FirstTime, 1},
                     {PrefKeys::EasyLevelUnlock, 4}});
    for (int level = 2; level <= 10; ++level) {
        p.emplace_back(PrefKeys::levelUnlock(level), 1);
        p.emplace_back(PrefKeys::stuntLevelUnlock(level), 1);
    }
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

// The start pressed and the lights gone out: the controls are on the screen.
Step raceUnderWay() {
    return {"StartButton", [](ScreenRig& r) {
                if (!r.press("StartButton"))
                    return false;
                r.run.frames(2); // the lights take the controls away until they go out
                return r.run.until([&] { return r.canPress("PauseButton"); }, 12);
            }};
}
Step race(const std::string& label, void (VKT_GameManager::*end)()) {
    return call(label, [end](ScreenRig&) {
        if (VKT_GameManager* g = VKT_GameManager::instance.get())
            (g->*end)();
    });
}
Step mission(const std::string& label, void (GameManager::*end)()) {
    return call(label, [end](ScreenRig&) {
        if (GameManager* g = GameManager::instance.get())
            (g->*end)();
    });
}
Step missionScreens(const std::string& label, void (GamePlayUIController::*end)()) {
    return call(label, [end](ScreenRig&) {
        if (GamePlayUIController* u = GamePlayUIController::share.get())
            (u->*end)();
    });
}

std::vector<Entry> entries() {
    using G = VKT_GameManager;
    std::vector<Entry> e;
    e.push_back({"splash", "Splash", {}, {}, 0});
    e.push_back({"menu, first run", "startMenu", {}, {}, 3});
    e.push_back({"menu", "startMenu", played(), {}, 3});
    e.push_back({"modes", "ModeSelection", played(), {}, 3});
    e.push_back({"modes, fresh", "ModeSelection", {}, {}, 2});
    e.push_back({"levels, fresh", "LevelSelection", {}, {}, 2});
    e.push_back({"levels, racing", "LevelSelection", played(), {}, 2});
    e.push_back(
        {"levels, stunt", "LevelSelection", played(prefs({{PrefKeys::StuntMode, 1}})), {}, 2});
    e.push_back({"levels, cups", "LevelSelection", played(prefs({{PrefKeys::Champ, 1}})), {}, 2});
    e.push_back({"levels, leagues",
                 "LevelSelection",
                 played(prefs({{PrefKeys::International, 1}})),
                 {},
                 2});
    e.push_back({"garage, fresh", "Garage", {}, {}, 3});
    e.push_back({"garage", "Garage", played(), {}, 3});
    for (int stage : {0, 1, 2})
        e.push_back(
            {"bracket, stage " + std::to_string(stage),
             "ChampionshipBracket",
             played(prefs(
                 {{PrefKeys::Champ, 1}, {PrefKeys::Championship, 1}, {PrefKeys::Stage, stage}})),
             {},
             0});
    const std::vector<std::pair<std::string, Prefs>> races = {
        {"circuit", played(prefs({{PrefKeys::GameMode, 0}}))},
        {"elimination", played(prefs({{PrefKeys::GameMode, 1}}))},
        {"time attack", played(prefs({{PrefKeys::GameMode, 2}}))},
        {"lap elimination", played(prefs({{PrefKeys::GameMode, 3}}))},
        {"championship",
         played(
             prefs({{PrefKeys::Champ, 1}, {PrefKeys::Championship, 1}, {PrefKeys::Opponent, 1}}))},
        {"league", played(prefs({{PrefKeys::International, 1}, {PrefKeys::Leauge, 1}}))},
    };
    for (const auto& [name, prefs] : races) {
        e.push_back({"race " + name, "Race", prefs, {}, 1});
        e.push_back({"race " + name + ", under way", "Race", prefs, {raceUnderWay()}, 2});
        for (auto [label, end] :
             {std::pair{"won", &G::levelComplete}, std::pair{"lost", &G::levelFailed},
              std::pair{"out of time", &G::TimeUP}, std::pair{"knocked out", &G::knockout}})
            e.push_back({"race " + name + ", " + label,
                         "Race",
                         prefs,
                         {raceUnderWay(), race(label, end)},
                         1});
    }
    const auto stunt = played(prefs({{PrefKeys::StuntMode, 1}}));
    e.push_back({"stunt", "StuntRace", stunt, {}, 2});
    e.push_back({"stunt, won", "StuntRace", stunt, {race("won", &G::levelComplete)}, 2});
    e.push_back({"stunt, lost", "StuntRace", stunt, {race("lost", &G::levelFailed)}, 1});
    e.push_back({"missions, fresh", "MissionSelection", {}, {}, 4});
    e.push_back({"missions, back from a won level",
                 "MissionSelection",
                 played(prefs({{PrefKeys::ShowLevels, 1}})),
                 {},
                 2});
    for (int mode : {0, 1, 2}) {
        const std::string m = "mission " + std::to_string(mode);
        const Prefs first = prefs({{PrefKeys::GameMode, mode}, {PrefKeys::LevelNumber, 1}});
        const auto again = played(first);
        e.push_back({m + ", first run", "MissionLevel", first, {}, 3});
        e.push_back({m, "MissionLevel", again, {}, 2});
        // A solo run has no starting grid: the objective's OK starts it.
        std::vector<Step> started = {press("ObjectiveOkButton")};
        if (mode != 1)
            started.push_back(press("StartButton"));
        e.push_back({m + ", under way", "MissionLevel", again, started, 2});
        auto ended = [&](Step end) {
            std::vector<Step> s = started;
            s.push_back(std::move(end));
            return s;
        };
        e.push_back({m + ", won", "MissionLevel", again,
                     ended(mission("won", &GameManager::levelComplete)), 2});
        e.push_back({m + ", lost", "MissionLevel", again,
                     ended(mission("lost", &GameManager::levelFailed)), 1});
        e.push_back({m + ", mission complete", "MissionLevel", again,
                     ended(missionScreens("complete", &GamePlayUIController::LevelUpMethod)), 1});
        e.push_back({m + ", mission failed", "MissionLevel", again,
                     ended(missionScreens("failed", &GamePlayUIController::LevelFailMethod)), 1});
    }
    return e;
}

struct Finding {
    std::string where;
    std::vector<std::string> problems;
};

// Enters `entry` afresh, takes `presses` after its steps; false when a step
// could not be taken or the scene was left on the way.
bool replay(ScreenRig& r, const Entry& entry, const std::vector<std::string>& presses,
            std::string& where) {
    ScreenRig::resetStatics();
    content_test::MissionStatics::reset();
    r.rt.app().quitRequested = false;
    r.resetSave();
    for (const auto& [key, value] : entry.prefs)
        r.rt.prefs().SetInt(key, value);
    // Enough coins for the garage's prices to be met; none on a fresh save.
    if (!entry.prefs.empty())
        r.rt.prefs().SetFloat(PrefKeys::TotalScore, 20000);
    if (!r.rt.loadSceneNow(entry.scene))
        return false;
    where = entry.scene + " (" + entry.name + ")";
    if (!r.settle())
        return false;
    for (const Step& s : entry.steps) {
        where += " > " + s.label;
        if (!s.act(r) || !r.settle())
            return false;
    }
    for (const std::string& p : presses) {
        where += " > " + p;
        if (!r.press(p) || r.rt.app().quitRequested || !r.settle())
            return false;
    }
    return true;
}

std::vector<Finding> explore(int width, int height, bool touch, int& screens) {
    std::vector<Finding> findings;
    for (const Entry& entry : entries()) {
        // A fresh game for each way in: its save holds only what the entry sets.
        ScreenRig r(width, height, touch);
        std::set<std::string> seen;
        std::deque<std::vector<std::string>> queue{{}};
        while (!queue.empty()) {
            const std::vector<std::string> presses = queue.front();
            queue.pop_front();
            std::string where;
            if (!replay(r, entry, presses, where)) {
                if (std::getenv("BERM_SHOW_SCREENS"))
                    std::cout << "  not reached: " << where << "\n";
                continue;
            }
            if (!seen.insert(r.signature()).second)
                continue;
            ++screens;
            if (std::getenv("BERM_SHOW_SCREENS"))
                std::cout << "  screen: " << where << "\n";
            if (auto problems = r.problems(); !problems.empty())
                findings.push_back({where, std::move(problems)});
            if (static_cast<int>(presses.size()) >= entry.depth)
                continue;
            std::set<std::string> names;
            for (berm::Button* b : r.pressable())
                if (names.insert(b->gameObject().name()).second) {
                    std::vector<std::string> next = presses;
                    next.push_back(b->gameObject().name());
                    queue.push_back(std::move(next));
                }
        }
    }
    return findings;
}

struct Window {
    int width, height;
    bool touch; // a touch screen: the riding buttons are on the screen too
};

class ScreenLayout : public ::testing::TestWithParam<Window> {};

TEST_P(ScreenLayout, NothingOverlapsAndNoBannerCoversAnythingOnAnyScreen) {
    const auto [width, height, touch] = GetParam();
    int screens = 0;
    const std::vector<Finding> findings = explore(width, height, touch, screens);
    EXPECT_GT(screens, 100) << "the walk reached too few screens to mean much";
    for (const Finding& f : findings) {
        std::string all;
        for (const auto& p : f.problems)
            all += "\n    " + p;
        ADD_FAILURE() << f.where << ":" << all;
    }
    RecordProperty("screens", screens);
}

// The first scene, while the ad framework starts up (the walk above starts
// after it): its loading screen, with whatever banners are up by then.
TEST_P(ScreenLayout, TheFirstScenesLoadingScreenIsClearOfItsBanners) {
    const auto [width, height, touch] = GetParam();
    berm::Runtime rt;
    rt.app().platform = berm::RuntimePlatform::Android;
    rt.app().touchScreen = touch;
    rt.app().screenWidth = width;
    rt.app().screenHeight = height;
    auto sdk = content::prepareGame(rt, screen_test::unattended());
    ASSERT_TRUE(rt.loadSceneNow(content::firstSceneName()));
    berm::HeadlessRunner run(rt);
    // Its loading screen fills its bars for 10 s; looked at now and then.
    for (int second = 1; second <= 9; second += 4) {
        run.seconds(second == 1 ? 1 : 4);
        ASSERT_EQ(rt.activeSceneIndex(), 0);
        const auto banners =
            app::shownBanners(*sdk, static_cast<float>(width), static_cast<float>(height));
        const auto problems =
            app::layoutProblems(screen_test::windowLayout(rt, *sdk, width, height), banners);
        EXPECT_TRUE(problems.empty()) << second << " s: " << ::testing::PrintToString(problems);
    }
    sdk.reset();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenLayout,
                         ::testing::Values(Window{1280, 720, false}, Window{960, 540, false},
                                           Window{1280, 720, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.touch ? "Touch" : "");
                         });

} // namespace
