#pragma once
// The engine log: every line goes to each sink, stamped with the frame and game time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace berm {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    long frame = 0;
    double gameTime = 0;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

// Writes "[frame 12 t=0.20] text" lines to standard error.
class StderrSink : public LogSink {
public:
    void write(const LogLine& line) override;
};

// Keeps every line, for tests and for the simulator's report.
class CaptureSink : public LogSink {
public:
    void write(const LogLine& line) override { lines.push_back(line); }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    std::vector<LogLine> lines;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void clearSinks() { sinks_.clear(); }

    // The log switch: when off, no sink receives anything.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // The runtime keeps these current so every line carries them.
    void setClock(long frame, double gameTime) {
        frame_ = frame;
        gameTime_ = gameTime;
    }

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
    bool enabled_ = true;
    long frame_ = 0;
    double gameTime_ = 0;
};

} // namespace berm
