#pragma once
// Whose fault a failed SQLite call on the save is: the file's (damaged, not a
// save, a schema that cannot be read or written) or the machine's (the disk,
// permissions, another process, memory). A file at fault is moved aside; a
// good save on a troubled machine is left alone.
#include <string>

namespace berm::sqlite_faults {

// True when the error code `code` (primary or extended) comes from the file
// system or another process: full disk, I/O error, no permission, busy.
bool machineCode(int code);
// True when a fresh in-memory database opens, is written and read back: the
// library and the machine's memory work, so an error on the save was its own.
bool freshDatabaseWorks();
// True when the save, not the machine, is to blame for `code`: a code of the
// file system or another process never is; any other code is unless even a
// fresh database fails.
bool fileAtFault(int code);

// A file: URI that opens `path` read-only as an immutable file (no locks, no
// journal files), for a save in a folder this process may not write.
std::string immutableUri(const std::string& path);

} // namespace berm::sqlite_faults
