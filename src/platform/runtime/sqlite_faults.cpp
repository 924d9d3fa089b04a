/*
 * Decides whether an SQLite error should be blamed on the save, first by its code and then by
 * trying a throwaway database in memory. It also builds the URI for opening a save that can only
 * be read.
 */
#include "platform/runtime/sqlite_faults.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace berm::sqlite_faults {

bool machineCode(int code) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

bool freshDatabaseWorks() {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db,
                            "CREATE TABLE t (k TEXT PRIMARY KEY NOT NULL, v);"
                            " INSERT INTO t VALUES ('a', abs(-1));"
                            " SELECT v FROM t WHERE k = 'a';",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed open can still hand back a handle, so the close runs on both outcomes; closing null
    // does nothing.
    sqlite3_close_v2(db);
    return ok;
}

bool fileAtFault(int code) {
    // The code is tested first, so the trial database is built only for errors it can settle.
    if (code == SQLITE_OK || machineCode(code))
        return false;
    return freshDatabaseWorks();
}

std::string immutableUri(const std::string& path) {
    // "file://" and an absolute path leave the authority empty; a relative
    // path cannot start with a slash, so "file:" alone cannot take one for it.
    std::string uri = !path.empty() && path.front() == '/' ? "file://" : "file:";
    for (unsigned char c : path) {
        // A bare '?' or '#' would end the path and '%' would start an escape, so "a?b" becomes
        // "a%3Fb". Reading bytes as unsigned puts UTF-8 bytes at 0x80 and up, where they are
        // escaped too.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?mode=ro&immutable=1";
}

} // namespace berm::sqlite_faults
