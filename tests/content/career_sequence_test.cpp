// Career sequences played with the race simulator on one save, as a player
// plays them race after race: the three stages of a cup meet the opponent
// drawn for each, and replaying an early level keeps the progress made since.
#include <gtest/gtest.h>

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

// A save file of its own, removed with the fixture.
struct Save {
    std::filesystem::path dir;
    std::string path;
    explicit Save(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / ("berm_career_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "save.db").string();
    }
    ~Save() { std::filesystem::remove_all(dir); }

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
    ASSERT_TRUE(g.click("StartButton"));
    g.run.seconds(1);
    const std::string list = g.text("StandingsText");
    EXPECT_NE(list.find("Axel Kade"), std::string::npos) << list;
    EXPECT_EQ(list.find("Rico Vance"), std::string::npos) << list;
}
