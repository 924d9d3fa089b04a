#pragma once
// A save file holding arbitrary bytes, opened as the game opens its save: the
// store comes up (the file's own values, or a fresh save holding what could
// still be read, the unusable file
// kept aside byte for byte), says what happened at most once, and takes writes
// that survive a reopen.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/entries/check.hpp"
#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"

namespace berm_fuzz {

namespace save_open_detail {

// One scratch folder for the whole process, emptied before each input; in
// memory when the system has /dev/shm, so the journal's syncs cost nothing;
// BERM_FUZZ_SCRATCH chooses another parent folder.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const char* chosen = std::getenv("BERM_FUZZ_SCRATCH"); // the replay test's own folder
        const std::filesystem::path base = chosen && *chosen ? std::filesystem::path(chosen)
                                           : std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "berm-fuzz-save-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        return std::filesystem::path(pattern);
    }();
    // Removed when the process ends normally.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace save_open_detail

inline void saveOpenInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    using namespace save_open_detail;
    const fs::path& dir = scratch();
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    const fs::path path = dir / "save.db";
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary);
        out << original;
    }

    berm::Log log;
    auto sink = std::make_shared<berm::CaptureSink>();
    log.addSink(sink);
    std::unique_ptr<berm::PreferenceStore> store;
    try {
        store = berm::PreferenceStore::open(path.string(), &log);
    } catch (const std::exception& e) {
        fail(std::string("opening the save threw: ") + e.what());
    }
    check(store->persistent(), "a save in a writable folder is always usable after opening");
    check(sink->lines.size() <= 1, "opening says what happened at most once");

    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("save.db.corrupt-", 0) != 0 || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        movedAside = true;
        check(readAll(entry.path()) == original, "the unusable file is kept aside unchanged");
    }
    check(movedAside == !sink->lines.empty(), "a file is moved aside exactly when it is reported");
    // A damaged save of the game's own keeps what could still be read (checked
    // below to survive the reopen); another program's file gives nothing.

    const auto before = store->entries();
    store->SetInt("fuzz written", 7);
    check(store->lastWriteSaved(), "a write to an opened save reaches the disk");
    store.reset();

    auto reopened = berm::PreferenceStore::open(path.string(), &log);
    check(reopened->persistent() && reopened->GetInt("fuzz written") == 7,
          "the write survives a reopen");
    for (const auto& [key, value] : before)
        if (key != "fuzz written")
            check(reopened->HasKey(key) && reopened->entries().find(key)->second == value,
                  "every loaded value survives a reopen: " + key);
}

} // namespace berm_fuzz
