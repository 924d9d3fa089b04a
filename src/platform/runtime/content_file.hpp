#pragma once
// Reading a file of the game's content (a track, the level table, the ad
// settings) without trusting what is at its path.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace berm {

// Reads a content file of at most `maxBytes` into `text`; the reason it
// cannot (not a regular file, too large, unreadable) otherwise. A folder, a
// FIFO or a device is refused without waiting on it.
std::optional<std::string> readContentFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& text);

} // namespace berm
