/*
 * Stamps each message with the stored frame and game time and passes it to the sinks in the order
 * they were added. One sink formats lines for standard error, the other's stored lines can be
 * searched.
 */
#include "platform/runtime/log.hpp"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

namespace berm {

void StderrSink::write(const LogLine& line) {
    const char* level = line.level == LogLevel::Error     ? " error:"
                        : line.level == LogLevel::Warning ? " warning:"
                                                          : "";
    std::string out =
        fmt::format("[frame {} t={:.2f}]{} {}\n", line.frame, line.gameTime, level, line.text);
    std::fwrite(out.data(), 1, out.size(), stderr);
}

bool CaptureSink::contains(std::string_view text) const { return count(text) > 0; }

int CaptureSink::count(std::string_view text) const {
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

void Log::write(LogLevel level, std::string_view text) {
    if (!enabled_)
        return;
    LogLine line{level, std::string(text), frame_, gameTime_};
    for (auto& sink : sinks_)
        sink->write(line);
}

void Log::addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    // Compares pointers and drops every entry for this sink, even if it was added more than once.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

} // namespace berm
