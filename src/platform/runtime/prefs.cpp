#include "platform/runtime/prefs.hpp"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <system_error>

#include "platform/runtime/log.hpp"
#include "platform/runtime/save_lock.hpp"
#include "platform/runtime/sqlite_faults.hpp"

namespace berm {

namespace {

// Marks a database as a save of this game ("Berm" in ASCII).
constexpr int kApplicationId = 0x4265726D;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs ("
                                " key TEXT PRIMARY KEY NOT NULL,"
                                " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
                                " value)";

constexpr const char* kUpsert = "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                                " ON CONFLICT (key) DO UPDATE SET type = excluded.type,"
                                " value = excluded.value";

std::string sqliteMessage(sqlite3* db, int code) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Written and rolled back when a save is opened: a save that cannot take a
// write (a damaged index, a table changed by hand) is found before the game
// relies on it. No key of the game starts with a control character.
constexpr const char* kProbeKey = "\x01"
                                  "berm write probe";

// True when the file still starts with the SQLite header. (The application id
// in the header is not checked: in WAL mode it reaches the main file only at a
// checkpoint.)
bool headerIsSqlite(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    if (!in.read(header, sizeof header))
        return false;
    return std::memcmp(header, "SQLite format 3", 16) == 0;
}

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

} // namespace

const char* prefTypeName(const PrefValue& value) {
    switch (value.index()) {
    case 0:
        return "int";
    case 1:
        return "float";
    default:
        return "string";
    }
}

struct PreferenceStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;

    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_close_v2(handle);
    }

    // Runs statements that return no rows; false with `error` set on failure.
    bool exec(const char* sql, std::string& error) {
        char* message = nullptr;
        int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
        if (rc == SQLITE_OK)
            return true;
        error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
};

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory(Log* log) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->log_ = log;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, Log* log,
                                                       SaveOptions options) {
    namespace fs = std::filesystem;
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->log_ = log;
    store->path_ = path;
    store->options_ = std::move(options);
    store->wantsDisk_ = true;
    std::error_code ec;
    if (auto folder = fs::path(path).parent_path(); !folder.empty())
        fs::create_directories(folder, ec);

    // A FIFO would hold SQLite's first read for ever, and a folder or a
    // device is no save of this game: neither is opened nor moved.
    if (const auto type = fs::status(path, ec).type();
        !ec && type != fs::file_type::regular && type != fs::file_type::not_found) {
        store->report(fmt::format("Save file {} is not a regular file; progress is kept for this "
                                  "run only",
                                  path));
        return store;
    }
    store->lock_ = std::make_unique<SaveLock>(path);
    const SaveLock::State lock = store->lock_->state();
    if (lock == SaveLock::State::Held) {
        store->openHeld();
        return store;
    }
    const long holder = store->lock_->holder();
    const std::string why = store->lock_->error();
    store->lock_.reset();
    if (lock == SaveLock::State::InUse) {
        store->readOnly_ = SaveAccess::InUse;
        store->holder_ = holder;
        store->readCopy();
        store->report(fmt::format("Save file {} is in use by another Berm process{}; this run "
                                  "plays on a copy of it and saves nothing",
                                  path, holder ? fmt::format(" (process {})", holder) : ""));
        return store;
    }
    // No lock file could be made beside the save: its folder cannot be
    // written, so neither can the save (SQLite keeps its journal there).
    if (fs::exists(path, ec) && store->readCopy()) {
        store->readOnly_ = SaveAccess::ReadOnly;
        store->report(fmt::format("Save file {} cannot be written (its folder: {}); playing with "
                                  "its progress, which will not be saved",
                                  path, why));
        return store;
    }
    store->values_.clear();
    store->report(fmt::format("Save file {} could not be opened ({}); progress is kept for this "
                              "run only",
                              path, why));
    return store;
}

// The save, held for writing: opened and checked, or recovered into a fresh
// save, or read for the run when the machine will not let it be written.
void PreferenceStore::openHeld() {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec) && ::access(path_.c_str(), W_OK) != 0) {
        const std::string why = std::strerror(errno);
        if (readCopy()) {
            readOnly_ = SaveAccess::ReadOnly;
            report(fmt::format("Save file {} is read-only ({}); playing with its progress, which "
                               "will not be saved",
                               path_, why));
            return;
        }
    }
    OpenResult result = openFile();
    if (result == OpenResult::Ok)
        result = load();
    if (result == OpenResult::Ok) {
        committed();
        return;
    }
    if (result == OpenResult::Unusable && ours_ && values_.empty()) {
        // What can still be read of the game's own save goes into the fresh one.
        const std::string reason = failure_;
        load();
        failure_ = reason;
    }
    db_.reset();
    if (result == OpenResult::CannotOpen) {
        // The file may be a good save on a full disk or a busy device: leave it
        // be, and play with what it holds.
        values_.clear();
        readCopy();
        report(fmt::format("Save file {} could not be opened ({}); progress is kept for this run "
                           "only",
                           path_, failure_));
        return;
    }
    // A damaged save of ours keeps what could still be read; another
    // program's database gave nothing (it is never read).
    auto salvaged = std::move(values_);
    values_.clear();
    if (!moveAside(failure_)) {
        values_ = std::move(salvaged);
        return;
    }
    ours_ = false;
    if (openFile() != OpenResult::Ok || load() != OpenResult::Ok) {
        report(fmt::format("Save file {} could not be created ({}); progress is kept for this run "
                           "only",
                           path_, failure_));
        db_.reset();
        values_ = std::move(salvaged);
        return;
    }
    values_ = std::move(salvaged);
    writeAll();
    if (values_.empty())
        committed(); // the fresh file itself
}

// Reads the save without writing anything, for a run that may not write it:
// through SQLite's shared journal index when it can be used, else the main
// file as it stands. False when no save of this game could be read.
bool PreferenceStore::readCopy() {
    const std::string uris[] = {path_, sqlite_faults::immutableUri(path_)};
    const int flags[] = {SQLITE_OPEN_READONLY, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    for (int attempt = 0; attempt < 2; ++attempt) {
        values_.clear();
        db_ = std::make_unique<Db>();
        bool read = sqlite3_open_v2(uris[attempt].c_str(), &db_->handle, flags[attempt], nullptr) ==
                    SQLITE_OK;
        if (read) {
            sqlite3_stmt* check = nullptr;
            read = sqlite3_prepare_v2(db_->handle,
                                      "SELECT (SELECT application_id FROM pragma_application_id),"
                                      " (SELECT count(*) FROM sqlite_schema WHERE name = 'prefs')",
                                      -1, &check, nullptr) == SQLITE_OK &&
                   sqlite3_step(check) == SQLITE_ROW &&
                   sqlite3_column_int(check, 0) == kApplicationId &&
                   sqlite3_column_int(check, 1) == 1;
            sqlite3_finalize(check);
        }
        const std::string failure = failure_;
        read = read && load() == OpenResult::Ok;
        failure_ = failure;
        db_.reset();
        if (read)
            return true;
    }
    return !values_.empty();
}

std::string PreferenceStore::defaultPath() {
    if (const char* save = std::getenv("BERM_SAVE"); save && *save)
        return save;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/berm/save.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/berm/save.db";
    return "save.db";
}

// Whose fault a failed call was: the file's (it is moved aside) or the
// machine's (the file is left alone); `what` says what failed.
PreferenceStore::OpenResult PreferenceStore::classify(int code, std::string what) {
    failure_ = std::move(what);
    return sqlite_faults::fileAtFault(code) ? OpenResult::Unusable : OpenResult::CannotOpen;
}

// Opens or creates the file and checks that it is a save of this game that
// takes writes; on a failure `failure_` says why.
PreferenceStore::OpenResult PreferenceStore::openFile() {
    db_ = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        failure_ = sqliteMessage(db_->handle, rc);
        return OpenResult::CannotOpen;
    }
    sqlite3_extended_result_codes(db_->handle, 1);
    sqlite3_busy_timeout(db_->handle, 2000);

    std::string error;
    // Reading the schema is the first real read of the file: a file that is not
    // a database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_->handle,
                            "SELECT (SELECT application_id FROM pragma_application_id),"
                            " (SELECT count(*) FROM sqlite_schema),"
                            " (SELECT count(*) FROM sqlite_schema WHERE name = 'prefs')",
                            -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(db_->handle);
        error = sqliteMessage(db_->handle, rc);
        sqlite3_finalize(check);
        return classify(code, "its schema cannot be read: " + error);
    }
    const int appId = sqlite3_column_int(check, 0);
    const int objects = sqlite3_column_int(check, 1);
    const int prefsTables = sqlite3_column_int(check, 2);
    sqlite3_finalize(check);

    const bool fresh = objects == 0;
    if (!fresh && (appId != kApplicationId || prefsTables != 1)) {
        failure_ = "a database of another program";
        return OpenResult::Unusable;
    }
    ours_ = !fresh;
    std::error_code sizeError;
    const bool existing = std::filesystem::file_size(path_, sizeError) > 0 && !sizeError;
    if (existing) {
        // A save whose pages are damaged can read fine and fail every write;
        // checked before anything is written to the file.
        sqlite3_stmt* integrity = nullptr;
        std::string verdict;
        rc = sqlite3_prepare_v2(db_->handle, "PRAGMA integrity_check(1)", -1, &integrity, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(integrity)) == SQLITE_ROW &&
            sqlite3_column_text(integrity, 0))
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(integrity, 0));
        const int code = sqlite3_extended_errcode(db_->handle);
        sqlite3_finalize(integrity);
        if (verdict.empty())
            return classify(code, "damaged: " + sqliteMessage(db_->handle, code));
        if (verdict != "ok") {
            failure_ = "damaged: " + verdict;
            return OpenResult::Unusable;
        }
    }
    if (fresh) {
        auto setup = fmt::format("PRAGMA journal_mode = WAL; PRAGMA application_id = {}; {}",
                                 kApplicationId, kSchema);
        // A fresh file we cannot set up cannot take writes either; one that
        // only looked empty is damaged.
        if (!db_->exec(setup.c_str(), error))
            return classify(sqlite3_extended_errcode(db_->handle), error);
    }
    rc = sqlite3_prepare_v2(db_->handle, kUpsert, -1, &db_->upsert, nullptr);
    if (rc != SQLITE_OK)
        return classify(sqlite3_extended_errcode(db_->handle),
                        "unexpected table layout: " + sqliteMessage(db_->handle, rc));
    // Before the journal is switched, which rewrites the header: a save found
    // unusable here is set aside exactly as it was.
    if (OpenResult probe = probeWrite(); probe != OpenResult::Ok)
        return probe;
    const char* journal = options_.journal == SaveJournal::Wal
                              ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                              : "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;";
    if (!db_->exec(journal, error))
        return classify(sqlite3_extended_errcode(db_->handle),
                        "cannot set up the journal: " + error);
    return OpenResult::Ok;
}

// One write, rolled back: a save that reads fine but refuses every write (a
// damaged index, an extra NOT NULL column) is damaged; a full disk or a busy
// file is the machine's.
PreferenceStore::OpenResult PreferenceStore::probeWrite() {
    std::string error;
    if (!db_->exec("BEGIN IMMEDIATE", error))
        return classify(sqlite3_extended_errcode(db_->handle), "cannot take writes: " + error);
    const int rc = persist(kProbeKey, PrefValue(0));
    const int code = sqlite3_extended_errcode(db_->handle);
    const std::string message = sqliteMessage(db_->handle, rc);
    db_->exec("ROLLBACK", error);
    if (rc != SQLITE_DONE)
        return classify(code, "cannot take writes: " + message);
    return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::load() {
    sqlite3_stmt* rows = nullptr;
    int rc =
        sqlite3_prepare_v2(db_->handle, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
    if (rc != SQLITE_OK)
        return classify(sqlite3_extended_errcode(db_->handle),
                        "unexpected table layout: " + sqliteMessage(db_->handle, rc));
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* v = sqlite3_column_text(rows, column);
            return v ? std::string(reinterpret_cast<const char*>(v),
                                   static_cast<size_t>(sqlite3_column_bytes(rows, column)))
                     : std::string();
        };
        std::string key = text(0);
        std::string type = text(1);
        if (type == "int")
            values_[key] = sqlite3_column_int(rows, 2);
        else if (type == "float")
            values_[key] = static_cast<float>(sqlite3_column_double(rows, 2));
        else
            values_[key] = text(2);
    }
    const int code = sqlite3_extended_errcode(db_->handle);
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE)
        return classify(code, "damaged: " + sqliteMessage(db_->handle, rc));
    return OpenResult::Ok;
}

bool PreferenceStore::moveAside(const std::string& reason) {
    namespace fs = std::filesystem;
    std::string aside = path_ + ".corrupt-" + timestamp();
    for (int n = 2; fs::exists(aside); ++n)
        aside = path_ + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        report(fmt::format("Save file {} is unusable ({}) and could not be moved aside ({}); "
                           "progress is kept for this run only",
                           path_, reason, ec.message()));
        return false;
    }
    // The journal files belong to the old file; a fresh save must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path_ + suffix))
            fs::rename(path_ + suffix, aside + suffix, ec);
    }
    report(fmt::format("Save file {} is unusable ({}); moved it to {} and started a fresh save",
                       path_, reason, aside));
    return true;
}

int PreferenceStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second)
               ? std::get<int>(it->second)
               : 0;
}

float PreferenceStore::GetFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second)
               ? std::get<float>(it->second)
               : 0.0f;
}

std::string PreferenceStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : std::string();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    write(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    write(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::write(std::string_view key, PrefValue value) {
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        // SQLite would keep it as NULL, read back as 0: memory and file would differ.
        lastWriteSaved_ = false;
        say(LogLevel::Error,
            fmt::format("Preference \"{}\" not changed: {} is not a finite number", key, *f));
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    if (!wantsDisk_)
        return;
    if (readOnly_ != SaveAccess::Writable) {
        // Said once when the save was opened.
        lastWriteSaved_ = false;
        unsaved_.emplace(key);
        return;
    }
    if (!db_) {
        lastWriteSaved_ = false;
        unsaved_.emplace(key);
        // Logged at each write; as a problem it is the failed open, listed once.
        say(LogLevel::Error,
            fmt::format("Could not save preference \"{}\": save file {} is not open; the value "
                        "is kept for this run only",
                        key, path_));
        return;
    }
    int rc = persist(key, value);
    lastWriteSaved_ = rc == SQLITE_DONE;
    if (!lastWriteSaved_) {
        unsaved_.emplace(key);
        report(fmt::format("Could not save preference \"{}\" to {} ({}); the value is kept for "
                           "this run only",
                           key, path_, sqliteMessage(db_->handle, rc)));
        return;
    }
    if (auto u = unsaved_.find(key); u != unsaved_.end())
        unsaved_.erase(u);
    if (!headerIsSqlite(path_)) {
        recoverOverwrittenFile();
        return;
    }
    committed();
}

int PreferenceStore::persist(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* s = db_->upsert;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, prefTypeName(value), -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&value))
        sqlite3_bind_int(s, 3, *i);
    else if (auto* f = std::get_if<float>(&value))
        sqlite3_bind_double(s, 3, *f);
    else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

// Writes every value in memory in one transaction (a fresh save after a move).
void PreferenceStore::writeAll() {
    if (!db_ || values_.empty())
        return;
    std::string error;
    db_->exec("BEGIN", error);
    int rc = SQLITE_DONE;
    for (const auto& [key, value] : values_)
        if ((rc = persist(key, value)) != SQLITE_DONE)
            break;
    if (rc == SQLITE_DONE && db_->exec("COMMIT", error)) {
        unsaved_.clear();
        committed();
        return;
    }
    db_->exec("ROLLBACK", error);
    lastWriteSaved_ = false;
    for (const auto& entry : values_)
        unsaved_.insert(entry.first);
    report(fmt::format("Could not save progress to the fresh save {} ({}); it is kept for this "
                       "run only",
                       path_, sqliteMessage(db_->handle, rc)));
}

// Something replaced the save while the game ran. SQLite must not checkpoint
// into the stranger's bytes; the file is kept aside and this run's progress
// goes into a fresh save.
void PreferenceStore::recoverOverwrittenFile() {
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db_.reset();
    if (!moveAside("overwritten while the game ran") || openFile() != OpenResult::Ok) {
        db_.reset();
        lastWriteSaved_ = false;
        return;
    }
    writeAll();
}

SaveAccess PreferenceStore::access() const {
    if (!wantsDisk_)
        return SaveAccess::Memory;
    if (readOnly_ != SaveAccess::Writable)
        return readOnly_;
    return db_ ? SaveAccess::Writable : SaveAccess::Unavailable;
}

void PreferenceStore::committed() {
    if (db_ && options_.afterCommit)
        options_.afterCommit();
}

void PreferenceStore::say(LogLevel level, std::string text) {
    if (log_)
        log_->write(level, text);
    else
        pendingLines_.emplace_back(level, std::move(text));
}

// A problem with the save: logged every time, listed once.
void PreferenceStore::report(std::string text) {
    if (std::find(problems_.begin(), problems_.end(), text) == problems_.end())
        problems_.push_back(text);
    say(LogLevel::Error, std::move(text));
}

void PreferenceStore::setLog(Log* log) {
    log_ = log;
    if (!log_)
        return;
    for (auto& [level, text] : pendingLines_)
        log_->write(level, text);
    pendingLines_.clear();
}

} // namespace berm
