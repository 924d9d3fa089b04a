// The berm executable's command lines as a player types them: no arguments
// plays, every --help prints its usage and exits 0, and a bad argument (an
// unknown scene, a number that is not finite or outside the game's range, an
// empty save name) exits 2 with a message saying which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/reliability/berm_process.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace {

using reliability::Finished;
using reliability::runBerm;
using reliability::ScratchDir;

// Each test gets its own fixture, and so its own scratch directory object. The settings reach berm
// through environment variables, which must be in place before the first run.
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        // Never the player's own save, and never a window.
        setenv("BERM_SAVE", dir_.file("default.db").c_str(), 1);
        // With both display variables gone and SDL held to its x11 driver, SDL has no display
        // server to connect to, whatever desktop the tests are started from.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // This runs before dir_ is destroyed, so BERM_SAVE does not outlive the object its path came
    // from.
    void TearDown() override {
        unsetenv("BERM_SAVE");
        unsetenv("SDL_VIDEODRIVER");
    }
    Finished berm(const std::vector<std::string>& args) {
        return runBerm(args, dir_.file("stderr"));
    }
    ScratchDir dir_;
};

} // namespace

TEST_F(CommandLine, NoArgumentsPlaysTheGame) {
    const Finished f = berm({});
    EXPECT_EQ(f.code, 0) << f.err;
    EXPECT_NE(f.out.find("berm: running the scene 'Boot'"), std::string::npos) << f.out;
}

// Help has to win wherever it stands: after another option, as in play --headless --help, and in
// prefs set -h, where the operands are left out.
TEST_F(CommandLine, EveryHelpPrintsItsUsageAndExitsZero) {
    const std::vector<std::vector<std::string>> helps = {
        {"--help"},
        {"play", "--help"},
        {"play", "--headless", "--help"},
        {"screenshot", "--help"},
        {"simulate", "--help"},
        {"prefs", "--help"},
        {"prefs", "set", "-h"},
    };
    for (const auto& args : helps) {
        const Finished f = berm(args);
        // Two words are enough to tell the cases apart; the lone --help has no second word to
        // read.
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        EXPECT_EQ(f.code, 0) << f.err;
        // Leaving off the first letter matches both "Usage" and "usage".
        EXPECT_NE(f.out.find("sage"), std::string::npos) << f.out;
        EXPECT_EQ(f.err.find("caught in your main"), std::string::npos) << f.err;
    }
}

TEST_F(CommandLine, BadArgumentsExitTwoSayingWhich) {
    struct Case {
        std::vector<std::string> args;
        // A fragment that stderr must contain. Most name the option together with the rejected
        // value, so a failure over some other argument does not pass by accident.
        const char* says;
    };
    // The long seed is beyond 64 bits and must be quoted back as typed, not wrapped or cut to a
    // number. An empty save name is tried both as a separate argument and as --save=, since the
    // two forms are parsed differently.
    const Case cases[] = {
        {{"play", "--scene", "Nowhere"}, "no scene named 'Nowhere'"},
        {{"play", "--headless", "--scene", "X"}, "no scene named 'X'"},
        {{"play", "--seconds", "nan"}, "--seconds nan"},
        {{"play", "--headless", "--seconds", "inf"}, "--seconds"},
        {{"play", "--frames", "-3"}, "--frames -3"},
        {{"play", "--size", "10x10"}, "--size '10x10'"},
        {{"play", "--save", ""}, "--save needs a file name"},
        {{"screenshot", "--scene", "Race", "--out", "x.png", "--save", ""},
         "--save needs a file name"},
        {{"simulate", "--save", ""}, "--save needs a file name"},
        {{"simulate", "--seed", "-1"}, "--seed '-1'"},
        {{"simulate", "--seed", "99999999999999999999999"}, "--seed '99999999999999999999999'"},
        {{"simulate", "--level", "0"}, "--level 0"},
        {{"simulate", "--level", "999"}, "--level 999"},
        {{"simulate", "--mode", "championship", "--cup", "99"}, "--cup 99"},
        {{"simulate", "--mode", "league", "--league", "7"}, "--league 7"},
        {{"simulate", "--mode", "stunt", "--level", "11"}, "--level 11"},
        {{"simulate", "--stage", "4"}, "--stage 4"},
        {{"simulate", "--max-seconds", "nan"}, "--max-seconds"},
        {{"prefs", "set", "F", "float", "nan"}, "'nan' is not a finite float"},
        {{"prefs", "set", "F", "float", "inf"}, "'inf' is not a finite float"},
        {{"prefs", "set", "F", "float", "-inf"}, "'-inf' is not a finite float"},
        {{"prefs", "list", "--save", ""}, "--save needs a file name"},
        {{"prefs", "set", "F", "int", "1", "--save="}, "--save needs a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Finished f = berm(c.args);
        EXPECT_EQ(f.code, 2) << f.out << f.err;
        EXPECT_NE(f.err.find(c.says), std::string::npos) << f.err;
    }
    // None of them wrote the default save.
    const Finished list = berm({"prefs", "list"});
    // With no --save given, this lists the file BERM_SAVE names. The last case above carries a
    // valid int, so had its empty save name been ignored, F would have been stored and would show
    // up here.
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
}

// The frame limit ends the run by itself. The line checked reports the scene at the stop, so it
// shows both that startMenu was loaded and that it was still current after 30 frames.
TEST_F(CommandLine, HeadlessPlayStartsInTheSceneAskedFor) {
    const Finished f = berm({"play", "--headless", "--scene", "startMenu", "--frames", "30"});
    EXPECT_EQ(f.code, 0) << f.err;
    EXPECT_NE(f.out.find("stopped in scene 'startMenu' after 30 frames"), std::string::npos)
        << f.out;
}
