#pragma once
// The preference store: int, float and string values by key, kept in SQLite.
//
// Reads come from an in-memory copy; a write is visible at once and is
// committed (WAL journal, synchronous=NORMAL, unless the host asks for the
// rollback journal) before the call returns. An absent
// key reads 0, 0 or the empty string. A file that is not a database, not a
// save of this game, or a save that cannot take writes (damaged pages or
// table) is moved aside, what could still be read is carried into a fresh
// save. A write that cannot reach the disk is logged and kept in memory for
// the run.
//
// One process at a time writes a save (SaveLock). A second one, and a run
// that may not write the file, reads the save and plays on that copy: it says
// so once, and nothing it does is written.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace berm {

class Log;
class SaveLock;
enum class LogLevel;

// How a store holds its save.
enum class SaveAccess {
    Memory,     // no file: inMemory()
    Writable,   // the save, held for writing by this process
    ReadOnly,   // read, but this process may not write the file (permissions)
    InUse,      // read, but another process holds the save for writing
    Unavailable // the file could not be opened; progress is kept for this run only
};

using PrefValue = std::variant<int, float, std::string>;

// "int", "float" or "string".
const char* prefTypeName(const PrefValue& value);

// How the host keeps the save file.
enum class SaveJournal {
    // Write-ahead log, synchronous=NORMAL: the desktop's.
    Wal,
    // Rollback journal deleted at each commit, synchronous=FULL: a commit is
    // in the one database file when it returns. For file systems without the
    // shared memory WAL needs (the browser's).
    Delete,
};

struct SaveOptions {
    SaveJournal journal = SaveJournal::Wal;
    // Runs after each commit that reached the file, and once the file is open
    // (the browser copies the file to its lasting storage then).
    std::function<void()> afterCommit;
};

class PreferenceStore {
public:
    // A store that keeps nothing on disk (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory(Log* log = nullptr);
    // The save at `path`, created (with its folder) when absent. Problems are
    // logged once a log is set, and never stop the game.
    static std::unique_ptr<PreferenceStore> open(const std::string& path, Log* log = nullptr,
                                                 SaveOptions options = {});
    // The save location: BERM_SAVE, else $XDG_DATA_HOME/berm/save.db, else
    // ~/.local/share/berm/save.db.
    static std::string defaultPath();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;

    // Every stored key and value, sorted by key.
    const std::map<std::string, PrefValue, std::less<>>& entries() const { return values_; }
    const std::string& path() const { return path_; }
    // True when writes reach a database file.
    bool persistent() const { return db_ != nullptr; }
    SaveAccess access() const;
    // False when the last write could not be committed.
    bool lastWriteSaved() const { return lastWriteSaved_; }
    // False when the value in memory for `key` did not reach the file (a
    // store without a file has nothing to reach).
    bool saved(std::string_view key) const { return !unsaved_.contains(key); }
    // Every problem with the save said so far, each text once, in order.
    const std::vector<std::string>& problems() const { return problems_; }
    // The process holding the save when access() is InUse; 0 when unknown.
    long holder() const { return holder_; }
    // Lines reported before a log was set are handed to it now.
    void setLog(Log* log);

private:
    struct Db;
    PreferenceStore();
    void write(std::string_view key, PrefValue value);
    void say(LogLevel level, std::string text);
    void report(std::string text);
    enum class OpenResult { Ok, Unusable, CannotOpen };
    void openHeld();
    OpenResult openFile();
    OpenResult classify(int code, std::string what);
    OpenResult probeWrite();
    OpenResult load();
    bool readCopy();
    bool moveAside(const std::string& reason);
    int persist(std::string_view key, const PrefValue& value);
    void writeAll();
    void recoverOverwrittenFile();
    void committed();

    std::map<std::string, PrefValue, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;
    // The lock outlives the database handle: the file is closed (and its
    // journal folded in) before another process may take the save.
    std::unique_ptr<SaveLock> lock_;
    std::unique_ptr<Db> db_;
    std::vector<std::string> problems_;
    std::string path_;
    Log* log_ = nullptr;
    std::vector<std::pair<LogLevel, std::string>> pendingLines_;
    std::string failure_;
    bool lastWriteSaved_ = true;
    bool wantsDisk_ = false;
    bool ours_ = false; // the file is a save of this game (its values may be salvaged)
    SaveAccess readOnly_ = SaveAccess::Writable; // ReadOnly or InUse when so
    long holder_ = 0;
    SaveOptions options_;
};

} // namespace berm
