// Saves whose damage only shows when SQLite reads their schema or takes a
// write: they are told apart from a machine in trouble, moved aside byte for
// byte, and what could still be read goes on in a fresh save that takes
// writes. A good save on a machine short of memory is left where it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"
#include "tests/reliability/save_scratch.hpp"

namespace fs = std::filesystem;

namespace {

using berm::PreferenceStore;
using berm::PrefValue;
using reliability::readBytes;
using reliability::ScratchDir;

const fs::path kRegressions =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz/regressions/save_open";

// A save of the game made by hand with SQL, so that its table can be altered.
void makeSaveWithSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

struct DamagedSave {
    const char* name;
    // Fills the file at the path.
    void (*make)(const std::string& path);
    std::map<std::string, PrefValue> readable; // what is carried over
};

const DamagedSave kDamaged[] = {
    {"an index that fails every write (fuzz input)",
     [](const std::string& path) {
         fs::copy_file(kRegressions / "crash-590acf9d0b29a262e3f9fc735b00a35dff431caf", path);
     },
     {{"level", 3}, {"TotalScore", 250.5f}, {"Player_Name", std::string("Kai")}, {"fuzz ", 1}}},
    {"a schema SQLite cannot read, reported as out of memory (fuzz input)",
     [](const std::string& path) {
         fs::copy_file(kRegressions / "crash-9a697814b1c56a93b0cff708982fe7c7371aa5f8", path);
     },
     {}},
    {"a table with an extra NOT NULL column",
     [](const std::string& path) {
         makeSaveWithSql(path, "PRAGMA application_id = 1113944685;"
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                               " type TEXT NOT NULL, value, owner TEXT NOT NULL);"
                               "INSERT INTO prefs VALUES ('level', 'int', 4, 'me');"
                               "INSERT INTO prefs VALUES ('Player_Name', 'string', 'Ana', 'me');");
     },
     {{"level", 4}, {"Player_Name", std::string("Ana")}}},
    {"a trigger that refuses every write",
     [](const std::string& path) {
         makeSaveWithSql(path, "PRAGMA application_id = 1113944685;"
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                               " type TEXT NOT NULL, value);"
                               "INSERT INTO prefs VALUES ('stage', 'int', 2);"
                               "CREATE TRIGGER no BEFORE INSERT ON prefs"
                               " BEGIN SELECT RAISE(ABORT, 'no'); END;");
     },
     {{"stage", 2}}},
};

} // namespace

TEST(SaveRepair, ASaveThatCannotTakeWritesIsMovedAsideAndWhatItHoldsGoesOn) {
    for (const DamagedSave& c : kDamaged) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        c.make(path);
        const std::string original = readBytes(path);
        berm::Log log;
        auto sink = std::make_shared<berm::CaptureSink>();
        log.addSink(sink);
        {
            auto store = PreferenceStore::open(path, &log);
            ASSERT_EQ(store->access(), berm::SaveAccess::Writable);
            ASSERT_EQ(sink->lines.size(), 1u) << "the move is said once";
            EXPECT_NE(sink->lines[0].text.find("moved it to"), std::string::npos)
                << sink->lines[0].text;
            EXPECT_EQ(store->problems().size(), 1u);
            const auto aside = dir.setAside();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(readBytes(dir.file(aside[0])) == original) << "kept aside unchanged";
            EXPECT_EQ(store->entries().size(), c.readable.size());
            for (const auto& [key, value] : c.readable)
                EXPECT_TRUE(store->HasKey(key) && store->entries().find(key)->second == value)
                    << key;
            store->SetInt("LevelNumber", 9);
            EXPECT_TRUE(store->lastWriteSaved()) << "the fresh save takes writes";
        }
        auto reopened = PreferenceStore::open(path, &log);
        EXPECT_EQ(sink->lines.size(), 1u) << "the fresh save opens without a word";
        EXPECT_EQ(reopened->GetInt("LevelNumber"), 9);
        for (const auto& [key, value] : c.readable)
            EXPECT_TRUE(reopened->HasKey(key)) << key << " did not reach the fresh save";
        EXPECT_EQ(reliability::integrityCheck(path), "ok");
    }
}

// When SQLite itself has no memory left, "out of memory" is the machine's
// fault, not the file's: a fresh database fails as well, so the good save
// stays in place for the next run.
TEST(SaveRepair, AGoodSaveIsLeftInPlaceWhenSqliteHasNoMemory) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    PreferenceStore::open(path)->SetInt("level", 5);
    const std::string before = readBytes(path);
    EXPECT_EXIT(
        {
            // Far less than a connection needs: every allocation of SQLite fails.
            sqlite3_hard_heap_limit64(1);
            auto store = PreferenceStore::open(path);
            const bool left = store->access() == berm::SaveAccess::Unavailable &&
                              store->problems().size() == 1 &&
                              store->problems()[0].find("could not be opened") != std::string::npos;
            std::_Exit(left ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(dir.setAside().empty()) << "a good save was taken for damaged";
    EXPECT_TRUE(readBytes(path) == before);
    EXPECT_EQ(PreferenceStore::open(path)->GetInt("level"), 5);
}
