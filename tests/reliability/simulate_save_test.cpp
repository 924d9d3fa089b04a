// `berm simulate --save` on a save in trouble: every problem is said once on
// standard error and listed in the report's "save_errors", and only what
// reached the save is reported as changed. A won race on a balance at the top
// of the int range leaves it there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/simulator/simulator.hpp"
#include "tests/reliability/berm_process.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace {

using Json = nlohmann::ordered_json;
using reliability::Finished;
using reliability::occurrences;
using reliability::runBerm;
using reliability::ScratchDir;

// Runs one race inside the test process with nothing but the save path set, so a test can look at
// the result's fields directly. The tests that use runBerm go through the command instead.
content::SimulateResult raceOn(const std::string& save) {
    content::SimulateOptions o;
    o.save = save;
    return content::simulate(o);
}

} // namespace

TEST(SimulateSave, AHealthySaveHasNoSaveErrorsAndReportsWhatItWrote) {
    ScratchDir dir;
    // Nothing exists at this path yet, so the run also has to create the save without counting
    // that as a problem.
    const content::SimulateResult r = raceOn(dir.file("save.db"));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_TRUE(r.saveErrors.empty());
    EXPECT_TRUE(r.report.at("save_errors").empty());
    EXPECT_EQ(r.report.at("prefs").at("levelTwo"), 1);
}

TEST(SimulateSave, EverySaveProblemIsListedAndOnlySavedPrefsAreReportedChanged) {
    struct Case {
        const char* name;
        // Called with the case's own scratch folder, so the path it returns lies in a folder that
        // is removed when the case ends.
        std::function<std::string(ScratchDir&)> save; // prepares it, returns its path
        const char* says;
        bool written; // the race's progress reaches a file
    };
    const Case cases[] = {
        {"a damaged save, moved aside",
         [](ScratchDir& d) {
             // 3000 letters do not begin with SQLite's file header, so this is no database. The
             // run moves it aside and carries on in a fresh save, which is why progress still
             // counts as written.
             reliability::writeBytes(d.file("save.db"), std::string(3000, 'x'));
             return d.file("save.db");
         },
         "moved it to", true},
        {"a save that cannot be created",
         [](ScratchDir& d) {
             // A plain file stands where the path needs a folder, so creating the save fails even
             // for root, whom permission bits would not stop.
             reliability::writeBytes(d.file("blocker"), "");
             return d.file("blocker/save.db");
         },
         "could not be opened", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string save = c.save(dir);
        const content::SimulateResult r = raceOn(save);
        // A save in trouble does not fail the race: the exit code stays 0 and the trouble shows in
        // the error lists alone.
        ASSERT_EQ(r.exitCode, 0) << r.error;
        ASSERT_EQ(r.saveErrors.size(), 1u);
        EXPECT_NE(r.saveErrors[0].find(c.says), std::string::npos) << r.saveErrors[0];
        ASSERT_EQ(r.report.at("save_errors").size(), 1u);
        EXPECT_EQ(r.report.at("save_errors")[0], r.saveErrors[0]);
        EXPECT_EQ(r.report.at("prefs").contains("levelTwo"), c.written);
        if (!c.written) {
            EXPECT_TRUE(r.report.at("prefs").empty()) << r.report.at("prefs").dump();
        }
        EXPECT_NE(content::describeSimulation(r.report).find("save errors:"), std::string::npos);
    }
}

// A save its player may read but not write: the race runs on its progress and
// reports nothing as changed. Root writes anything, so the race runs as an
// unprivileged user in a child process.
TEST(SimulateSave, AReadOnlySaveRacesOnItsProgressAndChangesNothing) {
    ScratchDir dir;
    const std::string save = dir.file("save.db");
    ASSERT_EQ(
        runBerm({"prefs", "set", "PLAYER_CASH", "int", "70", "--save", save}, dir.file("e")).code,
        0);
    const bool root = geteuid() == 0;
    // Looked up before the child process starts, because the test can be skipped from here but not
    // from inside the child.
    const passwd* pw = root ? getpwnam("nobody") : nullptr;
    if (root && !pw)
        GTEST_SKIP() << "running as root and there is no unprivileged user to test as";
    chmod(save.c_str(), 0444);
    // The scratch folder is made with mode 0700, which would keep the unprivileged user out
    // altogether. As root it is opened for reading with 0755. Otherwise 0555 takes the owner's own
    // write permission away, so no new file can be made beside the save.
    chmod(dir.path().c_str(), root ? 0755 : 0555);
    // The group is changed before the user, since a process that has given up root may no longer
    // change its group. Exit code 5 tells a failed switch from a failed check, which gives 1.
    EXPECT_EXIT(
        {
            if (root && (setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0))
                std::_Exit(5);
            const content::SimulateResult r = raceOn(save);
            const bool ok = r.exitCode == 0 && r.saveErrors.size() == 1 &&
                            r.saveErrors[0].find("will not be saved") != std::string::npos &&
                            r.report.at("prefs").empty() && r.report.at("result") == "won";
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Write permission has to come back before the scratch folder is deleted, or its files could
    // not be removed by an ordinary user.
    chmod(dir.path().c_str(), 0700);
    chmod(save.c_str(), 0644);
    EXPECT_EQ(runBerm({"prefs", "get", "PLAYER_CASH", "--save", save}, dir.file("e")).out, "70\n");
}

TEST(SimulateSave, TheCommandSaysEachProblemOnceOnStandardError) {
    ScratchDir dir;
    const std::string save = dir.file("save.db");
    reliability::writeBytes(save, std::string(3000, 'x'));
    const Finished f = runBerm({"simulate", "--json", "--save", save}, dir.file("stderr"));
    ASSERT_EQ(f.code, 0) << f.err;
    EXPECT_EQ(occurrences(f.err, "moved it to"), 1) << f.err;
    const Json report = Json::parse(f.out);
    ASSERT_EQ(report.at("save_errors").size(), 1u);
    EXPECT_NE(f.err.find(report.at("save_errors")[0].get<std::string>()), std::string::npos);
}

TEST(SimulateSave, AWonRaceOnTheLargestBalanceLeavesItThere) {
    ScratchDir dir;
    const std::string save = dir.file("save.db");
    ASSERT_EQ(
        runBerm({"prefs", "set", "PLAYER_CASH", "int", "2147483647", "--save", save}, dir.file("e"))
            .code,
        0);
    // 2147483520 is 2^31 - 128, the largest float below 2^31, as floats of this size lie 128
    // apart. One step up would already be outside the int range.
    ASSERT_EQ(runBerm({"prefs", "set", "TotalScore", "float", "2147483520", "--save", save},
                      dir.file("e"))
                  .code,
              0);
    // The balance is compared as the command prints it, so the test does not depend on how a float
    // is formatted.
    const std::string balance =
        runBerm({"prefs", "get", "TotalScore", "--save", save}, dir.file("e")).out;
    const content::SimulateResult r = raceOn(save);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    // A race that was not won might pay nothing, and unchanged balances would then prove nothing.
    ASSERT_EQ(r.report.at("result"), "won");
    EXPECT_EQ(runBerm({"prefs", "get", "PLAYER_CASH", "--save", save}, dir.file("e")).out,
              "2147483647\n");
    EXPECT_EQ(runBerm({"prefs", "get", "TotalScore", "--save", save}, dir.file("e")).out, balance);
}
