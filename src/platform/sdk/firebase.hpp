#pragma once
// The analytics service's SDK: the asynchronous dependency check, the
// collection switch, events with parameters and user properties.
//
// While collection is on, each event is kept in memory and appended as one
// JSON line to the event file (see AnalyticsConfig::eventFile):
//   {"event":"MainManue","params":{"MainManue_StartScene":"1"},
//    "user_properties":{...},"frame":12,"time":0.2}
// Events logged while collection is off are dropped, as the service does.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/config.hpp"

namespace berm::sdk {
class SdkEnvironment;
}

namespace berm::sdk::firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);
// By name; unknown names read as UnavailableOther.
DependencyStatus dependencyStatusFromName(const std::string& name);

// The result of an asynchronous operation, with continuations.
class DependencyTask {
public:
    struct State;
    explicit DependencyTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Runs `continuation` with the result on a worker thread once the task is done.
    void ContinueWith(std::function<void(DependencyStatus)> continuation) const;
    // Runs `continuation` with the result on the main thread (next update).
    void ContinueWithOnMainThread(std::function<void(DependencyStatus)> continuation) const;
    bool IsCompleted() const;
    // The result once completed (thread-safe).
    std::optional<DependencyStatus> Result() const;

private:
    std::shared_ptr<State> state_;
};

class FirebaseApp {
public:
    static DependencyTask CheckAndFixDependenciesAsync();
};

struct Parameter {
    using Value = std::variant<std::string, long long, double>;
    Parameter(std::string name, std::string value)
        : Name(std::move(name)), Value_(std::move(value)) {}
    Parameter(std::string name, const char* value)
        : Name(std::move(name)), Value_(std::string(value)) {}
    Parameter(std::string name, long long value) : Name(std::move(name)), Value_(value) {}
    Parameter(std::string name, int value)
        : Name(std::move(name)), Value_(static_cast<long long>(value)) {}
    Parameter(std::string name, double value) : Name(std::move(name)), Value_(value) {}
    std::string Name;
    Value Value_;
};

// Thread-safe, as on the device.
class Analytics {
public:
    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterCharacter = "character";
    static constexpr const char* ParameterLevel = "level";
    static constexpr const char* ParameterLevelName = "level_name";

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& property);
    static void SetUserId(const std::string& id);
};

struct LoggedEvent {
    std::string name;
    std::map<std::string, Parameter::Value> params;
    std::map<std::string, std::string> userProperties; // as they were when logged
    long frame = -1;                                   // -1: logged off the main thread
    double time = 0;
};

// The service's state inside an SdkEnvironment. Every member is thread-safe.
class AnalyticsService {
public:
    explicit AnalyticsService(SdkEnvironment& env);

    bool collectionEnabled() const;
    std::vector<LoggedEvent> events() const;
    std::map<std::string, std::string> userProperties() const;
    std::string userId() const;
    int dependencyChecks() const;
    // The file events are appended to; empty when they are kept in memory only.
    const std::string& eventFile() const { return file_; }
    // Events that could not be written to the file (the first failure is logged).
    int writeFailures() const;

    // ---- used by the SDK's own classes ----
    void setCollectionEnabled(bool on);
    void logEvent(const std::string& name, const std::vector<Parameter>& parameters);
    void setUserProperty(const std::string& name, const std::string& value);
    void setUserId(const std::string& id);
    DependencyTask checkDependencies();

private:
    SdkEnvironment& env_;
    std::string file_;
    mutable std::mutex mutex_;
    bool collection_ = true;
    std::vector<LoggedEvent> events_;
    std::map<std::string, std::string> userProperties_;
    std::string userId_;
    int dependencyChecks_ = 0;
    int writeFailures_ = 0;
};

} // namespace berm::sdk::firebase
