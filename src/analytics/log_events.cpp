/*
 * Event logging that discards its arguments, behind one instance created on first use.
 */
#include "analytics/log_events.hpp"

LogEvents& LogEvents::Instance() {
    if (!instance)
        instance = std::make_shared<LogEvents>();
    // The static shared pointer keeps ownership, so callers must not delete the object.
    return *instance;
}

void LogEvents::EventStarted(const std::string&, const std::string&, const std::string&) {}
void LogEvents::EventCompleted(const std::string&, const std::string&, const std::string&) {}
void LogEvents::EventFailed(const std::string&, const std::string&, const std::string&) {}
void LogEvents::Event(const std::string&, const std::string&, const std::string&) {}
