// Every input the fuzzers ever crashed on (fuzz/regressions/<harness>/) and
// every seed (fuzz/corpus/<harness>/), replayed through the harnesses' own
// entry points in the normal build. Each input runs in a child process, so a
// crash names its file and the others still run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries/ad_settings_entry.hpp"
#include "fuzz/entries/button_args_entry.hpp"
#include "fuzz/entries/save_open_entry.hpp"
#include "fuzz/entries/track_file_entry.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz";

struct Harness {
    const char* name;
    void (*entry)(const uint8_t*, size_t);
};

const Harness kHarnesses[] = {
    {"ad_settings", berm_fuzz::adSettingsInput},
    {"save_open", berm_fuzz::saveOpenInput},
    {"button_args", berm_fuzz::buttonArgsInput},
    {"track_file", berm_fuzz::trackFileInput},
};

std::vector<fs::path> inputsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string().front() != '.')
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const Harness& h, const fs::path& file) {
    SCOPED_TRACE(file.string());
    // Scratch files of a crashing input go with this folder.
    reliability::ScratchDir scratch;
    setenv("BERM_FUZZ_SCRATCH", scratch.path().c_str(), 1);
    const std::string bytes = readAll(file);
    EXPECT_EXIT(
        {
            h.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            std::exit(0); // static destructors run: the scratch folders go
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

TEST(FuzzRegressions, EveryCrashInputFoundSoFarRunsClean) {
    for (const Harness& h : kHarnesses)
        for (const fs::path& file : inputsIn(kFuzzDir / "regressions" / h.name))
            replay(h, file);
}

TEST(FuzzRegressions, EverySeedRunsClean) {
    for (const Harness& h : kHarnesses) {
        SCOPED_TRACE(h.name);
        const auto seeds = inputsIn(kFuzzDir / "corpus" / h.name);
        EXPECT_FALSE(seeds.empty()) << "no seeds in fuzz/corpus/" << h.name;
        for (const fs::path& file : seeds)
            replay(h, file);
    }
}
