// Real berm processes on one save. The game holding the save is the only
// writer: a second game plays on a copy and says so once, `berm prefs set` and
// `berm simulate` refuse, `berm prefs get` still reads; no write a process
// acknowledged is lost, and a holder killed with SIGKILL leaves the save to
// the next run. The holder is paused with SIGSTOP once it has said that it
// runs (it opens the save before), so nothing depends on timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/berm_process.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace {

using reliability::BermProcess;
using reliability::Finished;
using reliability::occurrences;
using reliability::runBerm;
using reliability::ScratchDir;

class SaveSharing : public testing::Test {
protected:
    Finished berm(const std::vector<std::string>& args) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--save", save_});
        return runBerm(all, dir_.file("stderr-" + std::to_string(runs_++)));
    }
    std::string get(const std::string& key) {
        const Finished f = berm({"prefs", "get", key});
        EXPECT_EQ(f.code, 0) << f.err;
        return f.out;
    }
    // A game that holds the save, paused once it runs.
    std::unique_ptr<BermProcess> holdSave() {
        auto game =
            std::make_unique<BermProcess>(std::vector<std::string>{"play", "--headless", "--frames",
                                                                   "100000000", "--save", save_},
                                          dir_.file("holder-stderr"));
        EXPECT_TRUE(game->waitForLine("berm: running the scene")) << game->out;
        EXPECT_TRUE(game->pause()) << "the holder ended before it was paused";
        return game;
    }

    ScratchDir dir_;
    std::string save_ = dir_.file("save.db");
    int runs_ = 0;
};

} // namespace

TEST_F(SaveSharing, OnlyTheHolderWritesAndAKilledHolderLeavesTheSaveFree) {
    ASSERT_EQ(berm({"prefs", "set", "Player_Name", "string", "Kai"}).code, 0);
    ASSERT_EQ(berm({"prefs", "set", "PLAYER_CASH", "int", "100"}).code, 0);
    auto holder = holdSave();
    const std::string holderPid = std::to_string(holder->pid());

    // A second game reads the save's progress, says once that it saves
    // nothing, and does not.
    const Finished second = berm({"play", "--headless", "--seconds", "2"});
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(occurrences(second.err, "in use by another Berm process (process " + holderPid), 1)
        << second.err;
    EXPECT_NE(second.err.find(save_), std::string::npos) << "the message names the save";

    const Finished set = berm({"prefs", "set", "Player_Name", "string", "Zed"});
    EXPECT_EQ(set.code, 1) << "a write the holder would overwrite is refused";
    EXPECT_NE(set.err.find(save_), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("in use"), std::string::npos) << set.err;

    const Finished race = berm({"simulate", "--json"});
    EXPECT_EQ(race.code, 3) << "a race whose rewards would be lost does not start";
    EXPECT_NE(race.err.find("in use by another Berm process"), std::string::npos) << race.err;
    EXPECT_EQ(occurrences(race.err, save_), 1) << race.err;

    EXPECT_EQ(get("Player_Name"), "Kai\n") << "the save is still read while held";
    EXPECT_EQ(get("PLAYER_CASH"), "100\n");

    ASSERT_TRUE(holder->killHard());
    const Finished after = berm({"prefs", "set", "Player_Name", "string", "Zed"});
    EXPECT_EQ(after.code, 0) << "the dead holder's lock is taken over: " << after.err;
    EXPECT_TRUE(after.err.empty()) << after.err;
    EXPECT_EQ(get("Player_Name"), "Zed\n");
    EXPECT_EQ(get("PLAYER_CASH"), "100\n") << "the second game wrote nothing";
}

// Two simulations started together on one save: each either runs (and its
// reward is in the save) or refuses with exit 3; the save ends with exactly
// the cash of the races that ran, as if they had run one after the other.
TEST_F(SaveSharing, TwoSimulationsAtOnceLoseNoReward) {
    ScratchDir other;
    const std::string sequential = other.file("sequential.db");
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(runBerm({"simulate", "--save", sequential}, other.file("e")).code, 0);
    const std::string afterOne = [&] {
        const std::string one = other.file("one.db");
        EXPECT_EQ(runBerm({"simulate", "--save", one}, other.file("e")).code, 0);
        return runBerm({"prefs", "get", "PLAYER_CASH", "--save", one}, other.file("e")).out;
    }();
    const std::string afterTwo =
        runBerm({"prefs", "get", "PLAYER_CASH", "--save", sequential}, other.file("e")).out;
    ASSERT_NE(afterOne, afterTwo) << "a won race pays cash";

    BermProcess a({"simulate", "--json", "--save", save_}, dir_.file("a-stderr"));
    BermProcess b({"simulate", "--json", "--save", save_}, dir_.file("b-stderr"));
    int ran = 0;
    for (BermProcess* p : {&a, &b}) {
        const Finished f = p->finish();
        ASSERT_TRUE(f.code == 0 || f.code == 3) << f.code << ": " << f.err;
        if (f.code == 0)
            ++ran;
        else
            EXPECT_NE(f.err.find("in use by another Berm process"), std::string::npos) << f.err;
    }
    ASSERT_GE(ran, 1);
    EXPECT_EQ(get("PLAYER_CASH"), ran == 2 ? afterTwo : afterOne)
        << ran << " race(s) ran; their cash must all be in the save";
}
