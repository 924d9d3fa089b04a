// Every built-in level starts and reaches an end on the simulated clock: the
// ten racing levels in each of the four race types, the championship cups,
// the league races and the ten stunt levels; and a level whose track file is
// broken is refused with a clear log line instead of starting a broken race.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "content/tracks/track_data.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_game_manager.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using content_test::GameRig;

// One row per race to play. allCases() fills it by position, and seven neighbouring fields are
// ints, so a reordered field would still compile and set the wrong preference.
struct LevelCase {
    std::string scene;
    int level = 0;
    int gameMode = 0;
    int champ = 0, international = 0, stunt = 0;
    int cup = 0, league = 0;
    std::string label;
};

// Gives 60 cases: 10 levels times 4 types, 4 cups, 6 leagues and 10 stunt levels. Stored numbers
// count from 0, labels from 1.
std::vector<LevelCase> allCases() {
    std::vector<LevelCase> out;
    // The index, not the text, goes into the GameMode preference; type 2 is labelled "TimeAttack".
    // The names only reach the label.
    static const char* types[] = {"Curcuit", "Elimination", "TimeAttack", "LapElimination"};
    for (int level = 0; level < 10; ++level)
        for (int type = 0; type < 4; ++type)
            out.push_back({"Race", level, type, 0, 0, 0, 0, 0,
                           fmt::format("racing level {} {}", level + 1, types[type])});
    for (int cup = 0; cup < 4; ++cup)
        out.push_back({"Race", 0, 0, 1, 0, 0, cup, 0, fmt::format("championship cup {}", cup + 1)});
    for (int league = 0; league < 6; ++league)
        out.push_back(
            {"Race", 0, 0, 0, 1, 0, 0, league, fmt::format("league race {}", league + 1)});
    for (int level = 0; level < 10; ++level)
        out.push_back(
            {"StuntRace", level, 0, 0, 0, 1, 0, 0, fmt::format("stunt level {}", level + 1)});
    return out;
}

// The boot scene hands over to the splash; after that the ad manager leaves the scenes alone.
void pastBoot(GameRig& g) {
    ASSERT_TRUE(g.waitScene("Splash", 15));
}

// The stand-in ad networks may fail a load; that is theirs to report, not the level's.
bool fromAds(const std::string& line) {
    // The spaces in " ad " keep words like "loaded" from matching and hiding a real error of the
    // level.
    for (const char* mark : {"ADMOB", "LUMENADS", " ad ", "Lumen Ads"})
        if (line.find(mark) != std::string::npos)
            return true;
    return false;
}

// An empty string means the race is still running, so this serves both as the stop condition and
// as the outcome in the summary. The first panel shown in this order names the end.
std::string endOf(GameRig& g) {
    if (g.shown("ChampionshipResultPanel"))
        return "championship result";
    if (g.shown("LevelCompletePanel"))
        return "results";
    if (g.shown("LevelFailedPanel"))
        return "failed";
    if (g.shown("TimesUpPanel"))
        return g.text("TimesUpText");
    return {};
}

// One rig plays all cases in turn, so each case writes every mode preference, zeros included, or
// the previous case's choice would leak into it.
TEST(AllLevels, EveryLevelStartsAndReachesAnEndWithinTenMinutesSlow) {
    GameRig g;
    pastBoot(g);
    std::ostringstream summary;
    for (const LevelCase& c : allCases()) {
        SCOPED_TRACE(c.label);
        berm::PreferenceStore& prefs = g.rt.prefs();
        prefs.SetInt(PrefKeys::GameMode, c.gameMode);
        prefs.SetInt(PrefKeys::Champ, c.champ);
        prefs.SetInt(PrefKeys::International, c.international);
        prefs.SetInt(PrefKeys::StuntMode, c.stunt);
        prefs.SetInt(PrefKeys::Championship, c.cup);
        prefs.SetInt(PrefKeys::Leauge, c.league);
        prefs.SetInt(PrefKeys::Stage, 0);
        // Keeps the opponent within 1 to 3: cups 0, 1, 2, 3 give 1, 2, 3, 1.
        prefs.SetInt(PrefKeys::Opponent, 1 + c.cup % 3);
        VKT_PlayerPositionManager::currentLevel = c.level;
        // The log keeps growing over the cases; this mark, taken before the load, makes each case
        // answer for its own lines, loading errors included.
        const std::size_t logStart = g.log->lines.size();
        ASSERT_TRUE(g.rt.loadSceneNow(c.scene));
        g.run.frames(1);
        ASSERT_NE(VKT_GameManager::instance.get(), nullptr) << "no race in " << c.label;
        if (!c.stunt) {
            ASSERT_TRUE(g.click("StartButton"));
            g.run.seconds(0.5);
        }
        // Must follow the scene load, since it collects the rider line from the objects of the
        // current scene and aims past the point nearest the bike.
        g.startAutopilot();
        const double start = g.rt.time().time();
        // 600 s allows 36000 steered frames, with the end checked before each and once after the
        // last. A miss is not fatal, so the remaining levels still run.
        const bool ended = g.rideUntil([&] { return !endOf(g).empty(); }, 600);
        EXPECT_TRUE(ended) << c.label << " did not end within ten minutes";
        summary << c.label << ": " << (ended ? endOf(g) : "no end") << " after "
                << static_cast<int>(g.rt.time().time() - start) << " s\n";
        for (std::size_t k = logStart; k < g.log->lines.size(); ++k)
            if (g.log->lines[k].level == berm::LogLevel::Error && !fromAds(g.log->lines[k].text))
                ADD_FAILURE() << c.label << ": " << g.log->lines[k].text;
    }
    std::cout << summary.str();
}

// A copy of the built-in tracks with one file broken, as the content folder.
struct BrokenContent {
    std::filesystem::path dir;
    explicit BrokenContent(const std::string& broken) {
        dir = std::filesystem::temp_directory_path() /
              fmt::format("berm_broken_content_{}",
                          ::testing::UnitTest::GetInstance()->random_seed());
        // The folder name can repeat between runs, and copy_file fails on a file that already
        // exists, so leftovers go first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "tracks");
        for (const auto& e : std::filesystem::directory_iterator(content::tracksDirectory()))
            std::filesystem::copy_file(e.path(), dir / "tracks" / e.path().filename());
        // Still valid JSON: only the type of "points" is wrong, so the refusal has a field to
        // name. The temporary stream closes at the end of this statement, which puts the text on
        // disk before the folder is used.
        std::ofstream(dir / "tracks" / broken, std::ios::trunc)
            << R"({"name": "Broken", "width": 8, "points": "not a list"})";
        setenv("BERM_CONTENT_DIR", dir.c_str(), 1);
    }
    // Also runs when an ASSERT leaves the test early, so later tests do not inherit the broken
    // folder.
    ~BrokenContent() {
        unsetenv("BERM_CONTENT_DIR");
        std::filesystem::remove_all(dir);
    }
};

TEST(AllLevels, ALevelWithABrokenTrackFileIsRefusedWithAClearLogLine) {
    GameRig g;
    pastBoot(g);
    // Made after the boot, so only the race load below meets the broken track.
    BrokenContent content("flat_oval.json");
    // With all three flags at 0 the race is a plain racing level, picked by currentLevel.
    g.rt.prefs().SetInt(PrefKeys::StuntMode, 0);
    g.rt.prefs().SetInt(PrefKeys::Champ, 0);
    g.rt.prefs().SetInt(PrefKeys::International, 0);
    VKT_PlayerPositionManager::currentLevel = 0; // "Oval Sprint" on flat_oval
    ASSERT_TRUE(g.rt.loadSceneNow("Race"));
    g.run.frames(2);
    bool refused = false;
    // One single error line has to meet every condition; rfind with position 0 tests that the text
    // starts with the prefix.
    for (const auto& l : g.log->lines)
        refused |= l.level == berm::LogLevel::Error && l.text.rfind("Level refused: ", 0) == 0 &&
                   l.text.find("flat_oval.json") != std::string::npos &&
                   l.text.find("points") != std::string::npos;
    EXPECT_TRUE(refused) << "no refusal naming the file and the field";
    EXPECT_EQ(g.rt.findObjectOfType<VKT_GameManager>(), nullptr) << "no race is started";
    EXPECT_TRUE(g.shown("LevelRefusedPanel"));
    // The refusal must also leave the player a way out, back to the level selection.
    ASSERT_TRUE(g.click("LevelRefusedBackButton"));
    EXPECT_TRUE(g.waitScene("LevelSelection", 5));
}

} // namespace
