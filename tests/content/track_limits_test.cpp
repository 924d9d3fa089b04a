// What the track loader refuses before it costs the game: contents beyond
// generous limits, anything but a regular file, a level naming a file outside
// the tracks folder, a content folder without tracks. Each refusal reads
// "file: field: reason"; a track at every limit still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/tracks/level_data.hpp"
#include "content/tracks/track_data.hpp"
#include "content/tracks/track_levels.hpp"
#include "tests/content/limit_track.hpp"
#include "tests/reliability/berm_process.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Found from the path the compiler was given for this source file, so the source tree must still
// be on disk when the test runs.
const fs::path kData = fs::path(__FILE__).parent_path() / "data";

// Gives the outcome as one string, "ok" or the full message, so a single comparison checks both
// whether the track loaded and what was said. The name "limits.json" is only a label for messages;
// no file of that name is read.
std::string load(const json& track) {
    const content::TrackLoad l = content::parseTrack(track.dump(), "limits.json");
    return l.ok() ? std::string("ok") : l.error.message();
}

} // namespace

// The baseline for the cases below. They start from this same track and change one thing, so a
// refusal there can be put down to that change only while this test passes.
TEST(TrackLimits, ATrackAtEveryLimitLoads) {
    const json track = content_testing::limitTrack();
    EXPECT_EQ(load(track), "ok");
    // A file holding the fullest track has to fit under the byte limit too, or no file could ever
    // reach the other limits.
    EXPECT_LT(track.dump().size(), content::kTrackLimits.maxFileBytes);
}

// The expected messages spell out the numbers, so a changed limit, or a changed count in
// limitTrack(), needs new texts here.
TEST(TrackLimits, ContentsBeyondTheLimitsAreRefusedNamingTheField) {
    const content::TrackLimits& l = content::kTrackLimits;
    struct Case {
        const char* name;
        // A std::function and not a plain function pointer, because one of the lambdas captures.
        std::function<void(json&)> change;
        const char* says; // the message from the field on
    };
    const Case cases[] = {
        {"one point too many",
         [](json& t) {
             json& p = t["points"];
             // The extra point lies 1 to the side and 5 along from the first one at the same
             // height, so it differs from its neighbour, and the count goes from 2000 to 2001.
             p.insert(p.begin() + 1,
                      json::array({p[0][0].get<double>() - 1, p[0][1], p[0][2].get<double>() + 5}));
         },
         "points: has 2001 points; at most 2000"},
        {"one furniture piece too many",
         [](json& t) {
             // A checkpoint carries no coins, so only the count of pieces rises, from 500 to 501.
             t["furniture"].push_back({{"kind", "checkpoint"}, {"s", 19500}});
         },
         "furniture: has 501 pieces; at most 500"},
        {"a coin chain too long",
         [&](json& t) { t["furniture"][0]["count"] = l.maxCoinsPerChain + 1; },
         "furniture[0].count: must be at most 50"},
        {"too many coins in all",
         [](json& t) {
             // Index 2000 / 50 = 40 is the piece after the chains that use up the 2000 coins. It
             // is replaced, not appended, so the track stays at 500 pieces and the one extra coin
             // is what breaks a limit.
             t["furniture"][l.maxCoins / 50] = {{"kind", "coins"}, {"s", 19400}, {"count", 1}};
         },
         "furniture[40].count: brings the track to 2001 coins; at most 2000 in all"},
        {"one start grid too many",
         [](json& t) {
             t["starts"].push_back({{"id", "extra"}, {"s", 900}});
         },
         "starts: has 17 start grids; at most 16"},
        {"a point beyond the world's edge", [](json& t) { t["points"][0][0] = 5001; },
         "points[0][0]: must be at most 5000"},
        {"a point above the world",
         [](json& t) {
             // This point is written as an object with x, y and z, so the message names the field
             // "points[3].y" where the array form above gives "points[0][0]".
             t["points"][3] = {{"x", 10}, {"y", 1200}, {"z", 3}};
         },
         "points[3].y: must be at most 1000"},
        {"the ground below the world", [](json& t) { t["ground"] = -1001; },
         "ground: must be at least -1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh track for each case, so that changes do not pile up and an earlier one cannot
        // cause the refusal.
        json track = content_testing::limitTrack();
        c.change(track);
        EXPECT_EQ(load(track), std::string("limits.json: ") + c.says);
    }
}

TEST(TrackLimits, TheCoinFloodOfAReportedTrackIsRefused) {
    // The reported file had 2,000 chains of 50 coins in one spot, and a race
    // on it never finished; 45 of its chains are past the limit already.
    const content::TrackLoad l = content::loadTrackFile(kData / "flat_oval_too_many_coins.json");
    // At 50 coins a chain, 40 chains make exactly 2000 and the 41st goes over, so a file cut down
    // to 45 still shows the refusal.
    ASSERT_FALSE(l.ok());
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test. The index of the refused chain is left open.
    EXPECT_EQ(l.error.message().rfind("flat_oval_too_many_coins.json: furniture[", 0), 0u)
        << l.error.message();
    EXPECT_NE(l.error.message().find("at most 2000 in all"), std::string::npos);
}

TEST(TrackLimits, OnlyRegularFilesOfAtMostTheSizeLimitAreRead) {
    reliability::ScratchDir dir;
    const std::string fifo = dir.file("fifo.json");
    // Opening a pipe for reading normally waits for a writer, and this one has none. A loader that
    // simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.path() / "folder.json");
    {
        // A valid track padded past the size limit.
        std::ofstream big(dir.file("big.json"));
        // Blanks after a JSON document are still valid JSON, so size is the one thing wrong with
        // this file. The enclosing braces close the stream, and so flush it, before the loader
        // reads the file.
        big << content_testing::limitTrack().dump()
            << std::string(content::kTrackLimits.maxFileBytes, ' ');
    }
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"fifo.json", "fifo.json: is not a regular file"},
        {"folder.json", "folder.json: is a folder, not a file"},
        {"missing.json", "missing.json: cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        const content::TrackLoad l = content::loadTrackFile(dir.path() / c.file);
        ASSERT_FALSE(l.ok()) << c.file;
        // The loader is given a full path, but the message has only the file's name in it.
        EXPECT_EQ(l.error.message(), c.says);
    }
    const content::TrackLoad big = content::loadTrackFile(dir.path() / "big.json");
    ASSERT_FALSE(big.ok());
    // The actual size is left out of the check, as it depends on how long the dumped track is; the
    // limit that follows it is 1024 * 1024 = 1048576.
    EXPECT_EQ(big.error.message().rfind("big.json: is ", 0), 0u) << big.error.message();
    EXPECT_NE(big.error.message().find("bytes; at most 1048576"), std::string::npos);
}

TEST(TrackLimits, ALevelNamesOnlyAFileInTheTracksFolder) {
    reliability::ScratchDir dir;
    for (const auto& e : fs::directory_iterator(content::tracksDirectory()))
        if (e.path().extension() == ".json")
            fs::copy_file(e.path(), dir.path() / e.path().filename());
    // A track outside the folder that would load if it were followed.
    fs::create_directories(dir.path() / "outside");
    // A copy of a track that loads, so "outside/escape" points at a sound file and its refusal
    // must come from the name itself.
    fs::copy_file(dir.path() / "flat_oval.json", dir.path() / "outside" / "escape.json");
    std::ifstream in(dir.path() / "levels.json");
    // Parsed once before the loop, because the loop overwrites this same file. Each name then goes
    // into a fresh copy of the unchanged table.
    const json table = json::parse(in);
    for (const char* name : {"../outside/escape", "outside/escape", "/etc/passwd", "..", "a.b"}) {
        SCOPED_TRACE(name);
        json changed = table;
        changed["racing"][2]["track"] = name;
        // The stream is a temporary that ends with this statement, so the file is written out and
        // closed before loadLevelTable() opens it.
        std::ofstream(dir.path() / "levels.json", std::ios::trunc) << changed.dump();
        const content::LevelTableLoad l =
            content::loadLevelTable(dir.path() / "levels.json", dir.path());
        ASSERT_FALSE(l.ok());
        EXPECT_EQ(l.error.message().rfind("levels.json: racing[2].track: ", 0), 0u)
            << l.error.message();
        EXPECT_NE(l.error.message().find("is not the name of a file in the tracks folder"),
                  std::string::npos);
    }
}

TEST(TrackLimits, AContentFolderWithoutTracksIsAnError) {
    reliability::ScratchDir dir;
    // Changes the environment of the whole test process. The three calls that depend on it store
    // their results, and the checks come after unsetenv, so a failing ASSERT cannot leave the
    // variable set for later tests.
    setenv("BERM_CONTENT_DIR", dir.path().c_str(), 1);
    const std::optional<std::string> problem = content::contentDirectoryProblem();
    std::string tableError;
    const bool table = content::builtInLevels(&tableError).has_value();
    const reliability::Finished race =
        reliability::runBerm({"simulate", "--max-seconds", "1"}, dir.file("stderr"));
    unsetenv("BERM_CONTENT_DIR");
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, "BERM_CONTENT_DIR " + dir.path().string() + " has no tracks folder");
    EXPECT_FALSE(table) << "the built-in tracks were used instead";
    EXPECT_NE(tableError.find("has no tracks folder"), std::string::npos) << tableError;
    EXPECT_EQ(race.code, 2);
    // The game has to print exactly the text contentDirectoryProblem() gave, with its own prefix,
    // and nothing else on that stream.
    EXPECT_EQ(race.err, "berm: " + *problem + "\n");
    // Asking again after unsetenv also shows that the earlier answer was not kept.
    EXPECT_FALSE(content::contentDirectoryProblem().has_value()) << "unset, nothing is wrong";
}
