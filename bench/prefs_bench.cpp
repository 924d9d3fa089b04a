// Cost of the preference store's reads (from memory) and writes (committed to
// SQLite before they return).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/runtime/prefs.hpp"

namespace {

// Gives each benchmark a new directory for its database and deletes it with everything in it
// afterwards. The benchmarks declare a TempSave before the store, so the store is destroyed first
// and the directory after it.
struct TempSave {
    TempSave() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "berm-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // own writable buffer.
        dir = mkdtemp(pattern.data());
        path = (dir / "save.db").string();
    }
    ~TempSave() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

void BM_PrefsReadInt(benchmark::State& state) {
    TempSave save;
    auto store = berm::PreferenceStore::open(save.path);
    // Fills the store before timing, so that key117 is found among 200 entries.
    for (int i = 0; i < 200; ++i)
        store->SetInt("key" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("key117"));
}
BENCHMARK(BM_PrefsReadInt);

void BM_PrefsWriteInt(benchmark::State& state) {
    TempSave save;
    auto store = berm::PreferenceStore::open(save.path);
    // Counts up so that no write repeats the value before it.
    int i = 0;
    for (auto _ : state)
        store->SetInt("TotalSpinTurns", ++i);
}
BENCHMARK(BM_PrefsWriteInt);

void BM_PrefsWriteString(benchmark::State& state) {
    TempSave save;
    auto store = berm::PreferenceStore::open(save.path);
    const std::string name(32, 'n');
    for (auto _ : state)
        store->SetString("Player_Name", name);
}
BENCHMARK(BM_PrefsWriteString);

} // namespace
