// Runs the berm executable's prefs tool the way a player or designer would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    // The code starts at -1, a value no normal exit gives, so a failed popen or a death by signal
    // cannot pass for an expected 0, 1 or 2.
    int exitCode = -1;
    std::string out;
};

// Runs `berm prefs ARGS --save FILE`, capturing standard output.
Result prefs(const std::string& save, const std::string& args) {
    // The arguments go in unquoted so that the shell splits them into words; a value with a space
    // therefore needs its own quotes, as 'Ana Ruiz' has below. The save path is quoted here.
    std::string command =
        std::string(BERM_EXE) + " prefs " + args + " --save '" + save + "' 2>/dev/null";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, which has to be unpacked and exists only
    // after a normal exit.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class PrefsTool : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "berm-tool-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so the pattern must be a mutable
        // string.
        dir_ = mkdtemp(pattern.data());
        save_ = (dir_ / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string save_;
};

} // namespace

TEST_F(PrefsTool, SetThenListPrintsSortedTypedLines) {
    EXPECT_EQ(prefs(save_, "set TotalScore float 12.5").exitCode, 0);
    EXPECT_EQ(prefs(save_, "set level int 3").exitCode, 0);
    EXPECT_EQ(prefs(save_, "set Player_Name string 'Ana Ruiz'").exitCode, 0);
    auto list = prefs(save_, "list");
    EXPECT_EQ(list.exitCode, 0);
    // The order is by byte, so capitals sort before small letters and level comes last.
    EXPECT_EQ(list.out, "Player_Name\tstring\tAna Ruiz\nTotalScore\tfloat\t12.5\nlevel\tint\t3\n");
    auto get = prefs(save_, "get level");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "3\n");
}

TEST_F(PrefsTool, BadArgumentsPrintUsageAndExitTwo) {
    for (const char* args :
         {"", "frobnicate", "get", "set level int", "set level int 1.5",
          "set level int 99999999999", "set x float abc", "set x bool 1", "list extra"}) {
        EXPECT_EQ(prefs(save_, args).exitCode, 2) << args;
    }
    // Nothing was written by any of them.
    EXPECT_EQ(prefs(save_, "list").out, "");
}

TEST_F(PrefsTool, GetOfAnAbsentKeyFails) {
    // Exit code 1 tells a missing key apart from the 2 of a malformed command.
    EXPECT_EQ(prefs(save_, "get nothing").exitCode, 1);
}
