#pragma once
// The save's writer lock: one process at a time may write a save. The lock is
// an flock() on "<save>.lock" beside the save, taken without waiting; the OS
// drops it when the holder closes it or dies in any way, so a killed game
// never leaves its save locked and the next run takes it over at once. The
// holder's process id is written into the file for the message of a second
// process. (SQLite's own locks last a transaction, and its exclusive locking
// mode would also shut out readers such as `berm prefs list`.)
#include <string>

namespace berm {

class SaveLock {
public:
    enum class State {
        Held,  // this process may write the save
        InUse, // another process holds it
        Failed // no lock file could be made (a read-only folder, no folder)
    };

    // Tries once, never waits.
    explicit SaveLock(const std::string& savePath);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }
    // The holder's process id when another process holds the save; 0 unknown.
    long holder() const { return holder_; }
    // Why the lock file could not be made, when Failed.
    const std::string& error() const { return error_; }

    static std::string lockPath(const std::string& savePath) { return savePath + ".lock"; }

private:
    int fd_ = -1;
    State state_ = State::Failed;
    long holder_ = 0;
    std::string error_;
};

} // namespace berm
