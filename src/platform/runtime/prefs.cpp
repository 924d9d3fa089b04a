#include "platform/runtime/prefs.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <system_error>

#include "platform/runtime/log.hpp"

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

// Only these mean the file itself is bad; anything else (a full disk, no
// permission, a busy file) leaves a good save alone.
bool damagedFile(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Faults of the machine rather than of the file: the disk, permissions, memory,
// another process holding the file.
bool environmentFault(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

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
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->log_ = log;
    store->path_ = path;
    store->options_ = std::move(options);
    store->wantsDisk_ = true;
    OpenResult result = store->openFile();
    if (result == OpenResult::Ok)
        result = store->load();
    if (result == OpenResult::Ok) {
        store->committed();
        return store;
    }
    store->db_.reset();
    if (result == OpenResult::CannotOpen) {
        // The file may be a good save on a full disk or a busy device: leave it be.
        store->values_.clear();
        store->report(LogLevel::Error, fmt::format("Save file {} could not be opened ({}); "
                                                   "progress is kept for this run only",
                                                   path, store->failure_));
        return store;
    }
    // A damaged save of ours keeps what could still be read; another
    // program's database gave nothing (it is never read).
    auto salvaged = std::move(store->values_);
    store->values_.clear();
    if (!store->moveAside(store->failure_)) {
        store->values_ = std::move(salvaged);
        return store;
    }
    if (store->openFile() != OpenResult::Ok || store->load() != OpenResult::Ok) {
        store->report(LogLevel::Error, fmt::format("Save file {} could not be created ({}); "
                                                   "progress is kept for this run only",
                                                   path, store->failure_));
        store->db_.reset();
        store->values_ = std::move(salvaged);
        return store;
    }
    store->values_ = std::move(salvaged);
    store->writeAll();
    if (store->values_.empty())
        store->committed(); // the fresh file itself
    return store;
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

// Opens or creates the file and checks that it is a save of this game; on a
// failure `failure_` says why.
PreferenceStore::OpenResult PreferenceStore::openFile() {
    std::error_code ec;
    auto folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);

    db_ = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        failure_ = sqliteMessage(db_->handle, rc);
        return OpenResult::CannotOpen;
    }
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
        // A schema that cannot be read for any reason but the machine's (a
        // damaged page, a header of an unsupported format) is the file's fault.
        if (environmentFault(code) || environmentFault(rc)) {
            failure_ = error;
            return OpenResult::CannotOpen;
        }
        failure_ = "not a database: " + error;
        return OpenResult::Unusable;
    }
    int appId = sqlite3_column_int(check, 0);
    int objects = sqlite3_column_int(check, 1);
    int prefsTables = sqlite3_column_int(check, 2);
    sqlite3_finalize(check);

    bool fresh = objects == 0;
    if (!fresh && (appId != kApplicationId || prefsTables != 1)) {
        failure_ = "a database of another program";
        return OpenResult::Unusable;
    }
    std::error_code sizeError;
    const bool existing = std::filesystem::file_size(path_, sizeError) > 0 && !sizeError;
    if (existing) {
        // A save whose pages are damaged can read fine and fail every write;
        // checked before anything is written to the file.
        sqlite3_stmt* quick = nullptr;
        std::string verdict;
        if (sqlite3_prepare_v2(db_->handle, "PRAGMA quick_check", -1, &quick, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(quick) == SQLITE_ROW && sqlite3_column_text(quick, 0))
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(quick, 0));
        const int code = sqlite3_extended_errcode(db_->handle);
        sqlite3_finalize(quick);
        if (verdict != "ok") {
            failure_ = "damaged: " + (verdict.empty() ? sqliteMessage(db_->handle, code) : verdict);
            if (verdict.empty() && !damagedFile(code))
                return OpenResult::CannotOpen;
            // What can still be read of our own save is kept for the fresh one.
            const std::string reason = failure_;
            if (!fresh)
                load();
            failure_ = reason;
            return OpenResult::Unusable;
        }
    }
    const char* journal = options_.journal == SaveJournal::Wal
                              ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                              : "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;";
    if (!db_->exec(journal, error)) {
        failure_ = "cannot set up the journal: " + error;
        return damagedFile(sqlite3_extended_errcode(db_->handle)) ? OpenResult::Unusable
                                                                  : OpenResult::CannotOpen;
    }
    if (fresh) {
        auto setup = fmt::format("PRAGMA application_id = {}; {}", kApplicationId, kSchema);
        if (!db_->exec(setup.c_str(), error)) {
            // A fresh file we cannot set up cannot take writes either; one
            // that only looked empty is damaged.
            failure_ = error;
            return damagedFile(sqlite3_extended_errcode(db_->handle)) ? OpenResult::Unusable
                                                                      : OpenResult::CannotOpen;
        }
    }
    rc = sqlite3_prepare_v2(db_->handle, kUpsert, -1, &db_->upsert, nullptr);
    if (rc != SQLITE_OK) {
        failure_ = "unexpected table layout: " + sqliteMessage(db_->handle, rc);
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::load() {
    sqlite3_stmt* rows = nullptr;
    int rc =
        sqlite3_prepare_v2(db_->handle, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
    if (rc != SQLITE_OK) {
        failure_ = "unexpected table layout: " + sqliteMessage(db_->handle, rc);
        return OpenResult::Unusable;
    }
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
    if (rc != SQLITE_DONE) {
        failure_ = "damaged: " + sqliteMessage(db_->handle, rc);
        return damagedFile(code) ? OpenResult::Unusable : OpenResult::CannotOpen;
    }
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
        report(LogLevel::Error,
               fmt::format("Save file {} is unusable ({}) and could not be moved aside ({}); "
                           "progress is kept for this run only",
                           path_, reason, ec.message()));
        return false;
    }
    // The journal files belong to the old file; a fresh save must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path_ + suffix))
            fs::rename(path_ + suffix, aside + suffix, ec);
    }
    report(LogLevel::Error,
           fmt::format("Save file {} is unusable ({}); moved it to {} and started a fresh save",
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
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    if (!wantsDisk_)
        return;
    if (!db_) {
        lastWriteSaved_ = false;
        report(LogLevel::Error, fmt::format("Could not save preference \"{}\": save file {} is "
                                            "not open; the value is kept for this run only",
                                            key, path_));
        return;
    }
    int rc = persist(key, value);
    lastWriteSaved_ = rc == SQLITE_DONE;
    if (!lastWriteSaved_) {
        report(LogLevel::Error,
               fmt::format("Could not save preference \"{}\" to {} ({}); the value is kept for "
                           "this run only",
                           key, path_, sqliteMessage(db_->handle, rc)));
        return;
    }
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
        committed();
        return;
    }
    db_->exec("ROLLBACK", error);
    lastWriteSaved_ = false;
    report(LogLevel::Error, fmt::format("Could not save progress to the fresh save {} ({}); it is "
                                        "kept for this run only",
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

void PreferenceStore::committed() {
    if (db_ && options_.afterCommit)
        options_.afterCommit();
}

void PreferenceStore::report(LogLevel level, std::string text) {
    if (log_)
        log_->write(level, text);
    else
        pendingLines_.emplace_back(level, std::move(text));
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
