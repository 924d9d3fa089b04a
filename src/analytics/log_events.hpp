#pragma once
// An event-logging front whose operations do nothing; kept so that buttons and
// callers bound to it keep working.
#include <memory>
#include <string>

#include "platform/runtime/object.hpp"

class LogEvents : public berm::Behaviour {
public:
    // The stored instance; when none is stored, a plain one (on no scene
    // object) is made and stored.
    static LogEvents& Instance();

    void EventStarted(const std::string& SceneName, const std::string& Identifier,
                      const std::string& value);
    void EventCompleted(const std::string& SceneName, const std::string& Identifier,
                        const std::string& value);
    void EventFailed(const std::string& SceneName, const std::string& Identifier,
                     const std::string& value);
    void Event(const std::string& SceneName, const std::string& Identifier,
               const std::string& value);

private:
    static inline std::shared_ptr<LogEvents> instance;
};
