#include "platform/runtime/content_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace berm {

std::optional<std::string> readContentFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& text) {
    // Opened without waiting, so that a FIFO or a device cannot hold the
    // game; what it is is asked of the opened file itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fmt::format("cannot be opened ({})", std::strerror(errno));
    struct stat info {};
    std::optional<std::string> problem;
    if (fstat(fd, &info) != 0)
        problem = fmt::format("cannot be read ({})", std::strerror(errno));
    else if (S_ISDIR(info.st_mode))
        problem = "is a folder, not a file";
    else if (!S_ISREG(info.st_mode))
        problem = "is not a regular file";
    else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        problem = fmt::format("is {} bytes; at most {}", info.st_size, maxBytes);
    if (!problem) {
        text.clear();
        text.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = fmt::format("cannot be read ({})", std::strerror(errno));
                break;
            }
            if (n == 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
            // A file that grew while it was read is held to the same limit.
            if (text.size() > maxBytes) {
                problem = fmt::format("is more than {} bytes", maxBytes);
                break;
            }
        }
    }
    ::close(fd);
    return problem;
}

} // namespace berm
