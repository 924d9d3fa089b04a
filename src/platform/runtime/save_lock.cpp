/*
 * The constructor makes one attempt at the lock and records how it ended; the descriptor stays
 * open only when the lock was won. The destructor's close then gives the lock up. The lock file
 * stays on disk, so its presence alone does not mean the save is in use.
 */
#include "platform/runtime/save_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace berm {

namespace {

// Parsing stops at the newline, so "4211\n" gives 4211. An unreadable or empty file, text with no
// leading number, or a value below 1 gives 0.
long readHolder(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(text, text + n, pid);
    return ec == std::errc() && end != text && pid > 0 ? pid : 0;
}

} // namespace

SaveLock::SaveLock(const std::string& savePath) {
    const std::string path = lockPath(savePath);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    int rc = 0;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) {
            state_ = State::InUse;
            holder_ = readHolder(fd_);
        } else {
            error_ = std::strerror(errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    // Only a message depends on it: a full disk may leave it empty.
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // The id is written only once the lock is held, so a losing process leaves the holder's id
    // alone. Emptying the file first removes the tail of a longer earlier id.
    if (ftruncate(fd_, 0) == 0) {
        const ssize_t written = pwrite(fd_, pid.data(), pid.size(), 0);
        (void)written;
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace berm
