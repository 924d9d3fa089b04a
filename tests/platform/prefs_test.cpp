/*
 * Tests a store of typed preferences that answers reads from memory and commits each write to an
 * SQLite file. A test opens a store on a path in its own temporary folder, writes, and then checks
 * the result through a second store, a separate SQLite connection or the raw bytes on disk. Other
 * tests spoil the path, limit the file size or kill the process, and expect the values to stay
 * readable for the run and failures to be logged. Logs and counters are declared before the store
 * that uses them, so they outlive it.
 */
#include "platform/runtime/prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/log.hpp"

namespace fs = std::filesystem;
using berm::PreferenceStore;

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp() replaces the trailing Xs in place, so it needs this writable string and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "berm-prefs-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Lists bare names of the top level, in no particular order, without descending into folders.
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(path_))
            out.push_back(e.path().filename());
        return out;
    }

private:
    fs::path path_;
};

// Collects what a store logs. The sink is shared between the log and this struct, so its lines can
// be read while the store is still open.
struct Captured {
    berm::Log log;
    std::shared_ptr<berm::CaptureSink> sink = std::make_shared<berm::CaptureSink>();
    Captured() { log.addSink(sink); }
    // Counts lines of level Error alone; lines of other levels stay visible through sink->lines.
    int errors() const {
        int n = 0;
        for (const auto& l : sink->lines)
            n += l.level == berm::LogLevel::Error;
        return n;
    }
};

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a store opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the first column of the first row as text, through a read-only connection that shares
// nothing with the store under test. Numbers arrive as text too, so a count of one is "1". Without
// a row, or if the statement does not compile, the result is an empty string.
std::string sqliteScalar(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The statement has to go first: sqlite3_close() refuses a connection that still has one open.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(PreferenceStore, AbsentKeysReadTheirTypeDefault) {
    TempDir dir;
    for (auto& store : {PreferenceStore::inMemory(), PreferenceStore::open(dir.file("save.db"))}) {
        EXPECT_EQ(store->GetInt("Sound"), 0);
        EXPECT_EQ(store->GetFloat("TotalScore"), 0.0f);
        EXPECT_EQ(store->GetString("Player_Name"), "");
        // The reads above must not have created the key they asked for.
        EXPECT_FALSE(store->HasKey("Sound"));
        EXPECT_TRUE(store->entries().empty());
    }
}

TEST(PreferenceStore, ValuesRoundTripAcrossAReopenWithTheirTypes) {
    TempDir dir;
    const std::string path = dir.file("save.db");
    // Covers the integer limits, floats without an exact decimal form, an empty string as opposed
    // to an absent key, quotes and SQL text that must stay plain data, and a zero byte inside a
    // string, which needs the explicit length of 3.
    const std::vector<std::pair<std::string, berm::PrefValue>> cases = {
        {"TotalSpinTurns", 7},
        {"level", INT_MIN},
        {"PLAYER_CASH", INT_MAX},
        {"TotalScore", 1234.5f},
        {"HighScore", 0.1f},
        {"tiny", -1.0e-30f},
        {"Player_Name", std::string("Zoë \"Hops\" O'Neil")},
        {"empty string", std::string()},
        {"", 1}, // a garage vehicle whose name was left empty
        {"x'); DROP TABLE prefs; --", 5},
        {"multi\nline\tkey", std::string("a\0b", 3)},
    };
    {
        // The inner block closes this store, so the values checked afterwards come from the file.
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->persistent());
        for (const auto& [key, value] : cases) {
            // Calls the setter that matches the type held by the variant, since the store
            // remembers that type with the value.
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, int>)
                        store->SetInt(key, v);
                    else if constexpr (std::is_same_v<V, float>)
                        store->SetFloat(key, v);
                    else
                        store->SetString(key, v);
                },
                value);
            EXPECT_TRUE(store->lastWriteSaved()) << key;
        }
    }
    auto reopened = PreferenceStore::open(path);
    // Equal counts show that no two odd keys fell together and that nothing extra was stored.
    ASSERT_EQ(reopened->entries().size(), cases.size());
    for (const auto& [key, value] : cases) {
        // Has to stop the test on failure, because the next line dereferences the result of
        // find().
        ASSERT_TRUE(reopened->HasKey(key)) << key;
        // Compares variants, so the stored type has to match as well as the value.
        EXPECT_EQ(reopened->entries().find(key)->second, value) << key;
    }
    EXPECT_EQ(reopened->GetInt("TotalSpinTurns"), 7);
    EXPECT_EQ(reopened->GetFloat("HighScore"), 0.1f);
    // Asking for another type than the stored one reads that type's default.
    EXPECT_EQ(reopened->GetString("TotalSpinTurns"), "");
    EXPECT_EQ(reopened->GetInt("TotalScore"), 0);
}

TEST(PreferenceStore, AKeyRewrittenWithAnotherTypeKeepsOneRow) {
    TempDir dir;
    const std::string path = dir.file("save.db");
    {
        auto store = PreferenceStore::open(path);
        store->SetInt("Quality", 2);
        store->SetString("Quality", "high");
    }
    // The second write replaced the first row, type included, instead of adding one beside it.
    EXPECT_EQ(sqliteScalar(path, "SELECT count(*) FROM prefs"), "1");
    EXPECT_EQ(sqliteScalar(path, "SELECT type FROM prefs WHERE key = 'Quality'"), "string");
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->GetString("Quality"), "high");
    EXPECT_EQ(store->GetInt("Quality"), 0);
}

TEST(PreferenceStore, UsesAWriteAheadJournalAndCreatesItsFolder) {
    TempDir dir;
    // Neither nested nor deeper exists yet; opening the store has to create both.
    const std::string path = dir.file("nested/deeper/save.db");
    auto store = PreferenceStore::open(path);
    store->SetInt("Music", 1);
    // WAL mode is recorded in the database file, so a separate connection sees it too.
    EXPECT_EQ(sqliteScalar(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sqliteScalar(path, "SELECT value FROM prefs WHERE key = 'Music'"), "1");
}

// The browser keeps the save by copying the save's folder between frames: with
// the rollback journal each commit is whole in the one database file.
TEST(PreferenceStore, TheRollbackJournalLeavesEachCommitInTheOneFile) {
    TempDir dir;
    const std::string path = dir.file("save.db");
    int commits = 0;
    berm::SaveOptions options;
    options.journal = berm::SaveJournal::Delete;
    // Counts by reference: one call for the opened file and one for each of the two writes make
    // the 3 expected at the end.
    options.afterCommit = [&commits] { ++commits; };
    auto store = PreferenceStore::open(path, nullptr, options);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(commits, 1); // the file itself, once open
    const std::vector<std::pair<const char*, int>> writes = {{"TotalScore", 10}, {"levelTwo", 1}};
    for (const auto& [key, value] : writes) {
        store->SetInt(key, value);
        // No journal beside it (the lock files of the save and its copies are
        // only ever empty).
        std::vector<fs::path> files;
        for (const fs::path& e : dir.entries())
            if (e.extension() != ".lock")
                files.push_back(e);
        // Holds on the second round as well only because the copy is removed at the end of each
        // round.
        EXPECT_EQ(files, std::vector<fs::path>{"save.db"}) << key;
        // What a copy of the file alone, taken now, holds.
        const std::string copy = dir.file(std::string("copy-") + key + ".db");
        fs::copy_file(path, copy);
        // The temporary store is gone by the end of this statement, before its file is removed.
        EXPECT_EQ(PreferenceStore::open(copy)->GetInt(key), value);
        fs::remove(copy);
    }
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(sqliteScalar(path, "PRAGMA journal_mode"), "delete");
}

TEST(PreferenceStore, AfterCommitRunsOnlyForWritesThatReachedTheFile) {
    TempDir dir;
    writeBytes(dir.file("blocker"), "a file where the save's folder should be");
    int commits = 0;
    berm::SaveOptions options;
    options.journal = berm::SaveJournal::Delete;
    options.afterCommit = [&commits] { ++commits; };
    Captured c;
    // The folder part of the path is a regular file, so no save can be created below it.
    auto store = PreferenceStore::open(dir.file("blocker/save.db"), &c.log, options);
    EXPECT_FALSE(store->persistent());
    store->SetInt("TotalScore", 5);
    EXPECT_EQ(store->GetInt("TotalScore"), 5);
    EXPECT_FALSE(store->lastWriteSaved());
    // Not even the opening counts here, while a usable file reports one commit for it.
    EXPECT_EQ(commits, 0);
}

TEST(PreferenceStore, AnUnusableFileIsMovedAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*prepare)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { writeBytes(path, std::string(4096, 'x') + "garbage"); }},
        {"another program's database",
         [](const std::string& path) {
             // A valid SQLite file, but with a table that is not the store's, so the file's format
             // alone cannot decide whether it is usable.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE users (id INTEGER, name TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("save.db");
        c.prepare(path);
        // Kept to show that the file was moved byte for byte and not rewritten on the way.
        const std::string original = readBytes(path);
        Captured captured;
        // The log is set after opening, as the game does; the line must still arrive.
        auto store = PreferenceStore::open(path);
        store->setLog(&captured.log);
        ASSERT_EQ(captured.sink->lines.size(), 1u);
        EXPECT_NE(captured.sink->lines[0].text.find("moved it to " + path + ".corrupt-"),
                  std::string::npos)
            << captured.sink->lines[0].text;

        fs::path aside;
        // Searching backwards from position 0 makes rfind() a prefix test. The -wal and -shm
        // companions of a moved database carry the same prefix and are passed over.
        for (const auto& name : dir.entries())
            if (name.string().rfind("save.db.corrupt-", 0) == 0 &&
                name.string().find("-wal") == std::string::npos &&
                name.string().find("-shm") == std::string::npos)
                aside = name;
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(readBytes(dir.file(aside.string())), original);

        EXPECT_TRUE(store->entries().empty());
        store->SetInt("stage", 1);
        EXPECT_TRUE(store->lastWriteSaved());
        // The second store opens the new file while the first is still open, so it sees what was
        // committed and not the first one's memory.
        EXPECT_EQ(PreferenceStore::open(path)->GetInt("stage"), 1);
    }
}

TEST(PreferenceStore, ASaveThatCannotBeOpenedLogsEachFailedWriteAndKeepsValues) {
    TempDir dir;
    // A regular file where the save's folder should be: nothing can be created there.
    writeBytes(dir.file("blocker"), "");
    const std::string path = dir.file("blocker/save.db");
    Captured captured;
    auto store = PreferenceStore::open(path, &captured.log);
    EXPECT_FALSE(store->persistent());
    // One error for the failed opening; the two writes below add one each, which makes 3.
    EXPECT_EQ(captured.errors(), 1);
    store->SetInt("TotalSpinTurns", 3);
    EXPECT_FALSE(store->lastWriteSaved());
    store->SetString("Player_Name", "Kai");
    EXPECT_EQ(captured.errors(), 3);
    EXPECT_TRUE(captured.sink->contains("Could not save preference \"Player_Name\""));
    EXPECT_EQ(store->GetInt("TotalSpinTurns"), 3);
    EXPECT_EQ(store->GetString("Player_Name"), "Kai");
}

TEST(PreferenceStore, AFullDiskFailsWritesOneErrorEachWithoutLosingThemForTheRun) {
    TempDir dir;
    const std::string path = dir.file("save.db");
    {
        auto store = PreferenceStore::open(path);
        store->SetInt("stage", 2);
    }
    // In a child process: the file-size limit stands in for a full disk.
    auto fillTheDisk = [&] {
        // By default SIGXFSZ ends a process that writes past its file-size limit; ignored, the
        // write fails with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        auto store = PreferenceStore::open(path);
        // The limit is 256 KiB, while 64 values of 16 KiB make 1 MiB, so some writes are bound to
        // fail. It is set after the store is open and stays with the child process.
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Captured captured;
        store->setLog(&captured.log);
        const std::string big(16 * 1024, 'b');
        int failed = 0;
        for (int i = 0; i < 64; ++i) {
            store->SetString("blob" + std::to_string(i), big + std::to_string(i));
            failed += !store->lastWriteSaved();
        }
        bool kept = true;
        // Values whose write failed must still be readable from memory, along with those that were
        // saved.
        for (int i = 0; i < 64; ++i)
            kept = kept && store->GetString("blob" + std::to_string(i)) == big + std::to_string(i);
        bool ok = failed > 0 && captured.errors() == failed && kept && store->GetInt("stage") == 2;
        // The exit code carries the verdict to the parent, since an EXPECT failing in the child
        // would not count there. _Exit() also skips destructors, so the store is not closed in an
        // orderly way.
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(fillTheDisk(), testing::ExitedWithCode(0), "");
    // What was committed before the disk filled is still there.
    EXPECT_EQ(PreferenceStore::open(path)->GetInt("stage"), 2);
}

TEST(PreferenceStore, AWriteSurvivesTheProcessBeingKilledRightAfterItReturns) {
    TempDir dir;
    const std::string path = dir.file("save.db");
    // This store is closed at the end of the statement, before the fork, because an SQLite
    // connection must not be carried into a child process.
    PreferenceStore::open(path)->SetInt("level", 3);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PreferenceStore::open(path);
        store->SetInt("level", 4);
        store->SetFloat("TotalScore", 250.0f);
        // SIGKILL cannot be caught, so no destructor or late flush runs: what the parent finds was
        // already committed when the setters returned.
        raise(SIGKILL);
        // Reached only if the signal did not end the child; the parent's WIFSIGNALED check then
        // fails.
        std::_Exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->GetInt("level"), 4);
    EXPECT_EQ(store->GetFloat("TotalScore"), 250.0f);
}

TEST(PreferenceStore, DefaultPathFollowsTheEnvironment) {
    struct Case {
        const char* save;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // BERM_SAVE wins and is taken as the whole path, then XDG_DATA_HOME, then HOME. The third row
    // shows that an empty variable counts as unset.
    const Case cases[] = {
        {"/tmp/a.db", "/x", "/h", "/tmp/a.db"},
        {nullptr, "/x", "/h", "/x/berm/save.db"},
        {"", "", "/h", "/h/.local/share/berm/save.db"},
        {nullptr, nullptr, "/h", "/h/.local/share/berm/save.db"},
    };
    // A null value removes the variable and an empty string sets it to nothing, so the table can
    // tell the two apart.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const auto& c : cases) {
        set("BERM_SAVE", c.save);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(PreferenceStore::defaultPath(), c.expected);
    }
}

TEST(PreferenceStore, ASaveThatIsNotARegularFileIsNeitherOpenedNorMoved) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        fs::file_type type;
    };
    const Case cases[] = {
        {"a FIFO (SQLite's first read would wait for ever)",
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         fs::file_type::fifo},
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("save.db");
        c.make(path);
        Captured captured;
        auto store = PreferenceStore::open(path, &captured.log);
        // Opening has to come back at all: a FIFO without a writer would block a plain open for
        // reading.
        EXPECT_EQ(store->access(), berm::SaveAccess::Unavailable);
        ASSERT_EQ(captured.errors(), 1);
        EXPECT_TRUE(captured.sink->contains("is not a regular file"));
        store->SetInt("level", 2);
        EXPECT_EQ(store->GetInt("level"), 2) << "the run keeps its progress";
        // Unlike a damaged database, which is moved aside, the FIFO or folder must still be at the
        // save's path.
        EXPECT_EQ(fs::status(path).type(), c.type) << "left where it was";
    }
}
