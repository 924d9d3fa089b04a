// Career sequences played with the race simulator on one save, as a player
// plays them race after race: the three stages of a cup meet the opponent
// drawn for each, and replaying an early level keeps the progress made since.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/simulator/simulator.hpp"
#include "content/content.hpp"
#include "content/riders/riders.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/prefs.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/environment.hpp"
#include "race/pref_keys.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using content::SimulateOptions;
using Json = nlohmann::ordered_json;

// A save file in a directory of its own (unique, so that runs of the tests
// side by side never share it), removed with the fixture.
struct Save {
    std::filesystem::path dir;
    std::string path;
    explicit Save(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("berm-career-" + name + "-XXXXXX")).string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "no scratch directory under " << pattern;
        dir = made ? made : pattern;
        path = (dir / "save.db").string();
    }
    ~Save() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    int readInt(std::string_view key) const {
        auto prefs = berm::PreferenceStore::open(path, nullptr);
        return prefs->GetInt(key);
    }
};

Json run(SimulateOptions o, const Save& save) {
    o.save = save.path;
    const content::SimulateResult r = content::simulate(o);
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return r.report;
}

const Json* rival(const Json& report) {
    for (const auto& rider : report.at("riders"))
        if (!rider.at("player").get<bool>())
            return &rider;
    return nullptr;
}

// The mode screen opened on the save: which career buttons can be pressed.
struct ModeUnlocks {
    bool championship = false, league = false;
    bool operator==(const ModeUnlocks&) const = default;
};

ModeUnlocks modeScreen(const Save& save) {
    berm::RuntimeOptions ro;
    ro.prefs = berm::PreferenceStore::open(save.path, nullptr);
    berm::Runtime rt(std::move(ro));
    auto sdk = content::prepareGame(rt);
    EXPECT_TRUE(rt.loadSceneNow(content::scenes::kModes));
    berm::HeadlessRunner run(rt);
    run.frames(2);
    auto button = [&](const char* name) {
        berm::GameObject* o = rt.find(name);
        berm::Button* b = o ? o->getComponent<berm::Button>() : nullptr;
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    // The racing panel holds the career buttons.
    if (berm::Button* racing = button("RacingButton"))
        racing->click();
    run.frames(1);
    auto pressable = [&](const char* name) {
        berm::Button* b = button(name);
        return b && b->interactable;
    };
    return ModeUnlocks{pressable("ChampionshipButton"), pressable("LeagueButton")};
}

} // namespace

// berm simulate --mode championship --cup 1 --stage N for N = 1, 2, 3 on one
// save: each stage races the opponent the bracket drew for it, under that
// opponent's name, and the record ranked is the bike that rides.
TEST(CareerSequence, EachChampionshipStageNamesTheOpponentDrawnForIt) {
    Save save("cup");
    std::set<std::string> names;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        SimulateOptions o;
        o.mode = "championship";
        o.cup = 1;
        o.stage = stage;
        const Json report = run(o, save);
        ASSERT_EQ(report.at("riders").size(), 2u);
        const Json* other = rival(report);
        ASSERT_NE(other, nullptr);
        const int drawn = save.readInt(PrefKeys::Opponent);
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 3);
        const std::string& name = content::opponents()[static_cast<std::size_t>(drawn - 1)].name;
        EXPECT_EQ(other->at("name"), name);
        // The opponents' bikes carry their riders' first names.
        const std::string first = name.substr(0, name.find(' '));
        EXPECT_NE(other->at("bike").get<std::string>().find("(" + first + ")"), std::string::npos)
            << other->at("bike");
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u) << "three different opponents across the cup";
}

// Win levels 1, 2 and 3, then level 1 again, on one save: "level" keeps its
// highest value and the mode screen opens the same career modes as before.
TEST(CareerSequence, ReplayingTheFirstLevelKeepsTheProgressMadeSince) {
    Save save("replay");
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        SimulateOptions o;
        o.mode = "curcuit";
        o.level = level;
        const Json report = run(o, save);
        ASSERT_EQ(report.at("result"), "won");
        EXPECT_EQ(save.readInt(PrefKeys::Level), level);
    }
    const ModeUnlocks before = modeScreen(save);
    EXPECT_TRUE(before.championship);
    EXPECT_TRUE(before.league);

    SimulateOptions again;
    again.mode = "curcuit";
    again.level = 1;
    const Json report = run(again, save);
    ASSERT_EQ(report.at("result"), "won");
    EXPECT_FALSE(report.at("prefs").contains("level")) << report.at("prefs");
    EXPECT_EQ(save.readInt(PrefKeys::Level), 3);
    EXPECT_EQ(save.readInt(PrefKeys::levelUnlock(4)), 1);
    EXPECT_EQ(modeScreen(save), before);
}

// A championship stage's race scene: the starting grid and the standings'
// list name the opponent drawn for the stage, not the first of the three.
TEST(ChampionshipRace, TheGridAndTheStandingsNameTheDrawnOpponent) {
    content_test::GameRig g;
    ASSERT_TRUE(g.waitScene("Splash", 15));
    berm::PreferenceStore& prefs = g.rt.prefs();
    prefs.SetInt(PrefKeys::Champ, 1);
    prefs.SetInt(PrefKeys::Championship, 0);
    prefs.SetInt(PrefKeys::Stage, 2);
    prefs.SetInt(PrefKeys::Opponent, 3);
    ASSERT_TRUE(g.rt.loadSceneNow("Race"));
    g.run.frames(2);
    berm::GameObject* slot = g.object("GridSlot2");
    ASSERT_NE(slot, nullptr);
    const berm::Text* name = slot->getComponentInChildren<berm::Text>(true);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Axel Kade");
    // Their own portrait beside the player's, not a plain one.
    auto pictureOf = [&](const char* slotName) {
        const berm::GameObject* s = g.object(slotName);
        const berm::Image* p = s ? s->getComponentInChildren<berm::Image>(true) : nullptr;
        return p && p->sprite ? p->sprite->name : std::string("<none>");
    };
    EXPECT_EQ(pictureOf("GridSlot1"), "player picture");
    EXPECT_EQ(pictureOf("GridSlot2"), content::opponents()[2].picture);
    ASSERT_TRUE(g.click("StartButton"));
    g.run.seconds(1);
    const std::string list = g.text("StandingsText");
    EXPECT_NE(list.find("Axel Kade"), std::string::npos) << list;
    EXPECT_EQ(list.find("Rico Vance"), std::string::npos) << list;
}
