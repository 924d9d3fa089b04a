/*
 * Records analytics events in memory and, when a path is set, as JSON lines in a file, and
 * simulates the asynchronous dependency check. The static Analytics calls forward to the installed
 * environment's service and do nothing without one. The service checks names and value lengths
 * first, then takes the one mutex that guards its events, properties, user id and counters,
 * because calls may come from several threads. A dependency check passes through the environment's
 * schedule and a worker to a shared state, which hands the result to its continuations.
 */
#include "platform/sdk/firebase.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/sdk/environment.hpp"

namespace berm::sdk::firebase {

namespace {

// The index is the enum's numeric value and lookups compare the spelling exactly, so moving or
// respelling an entry changes what a configured name maps to.
constexpr const char* kStatusNames[] = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavilableMissing",   "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther",
};

// The service's naming rule: a letter, then letters, digits and underscores.
bool validName(const std::string& name, size_t maxLength) {
    // Lengths are in bytes. The casts matter because the character functions are undefined for
    // negative char values. "level_1" passes; "1level", "_level" and an empty name fail.
    if (name.empty() || name.size() > maxLength ||
        !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

constexpr size_t kMaxEventName = 40;
constexpr size_t kMaxParamName = 40;
constexpr size_t kMaxParamValue = 100;
constexpr size_t kMaxPropertyName = 24;
constexpr size_t kMaxPropertyValue = 36;

// Reports a dropped call in the engine log, from the main thread.
void warn(SdkEnvironment& env, std::string text) {
    if (env.dispatcher().onMainThread())
        env.runtime().log().warning(text);
    else
        env.dispatcher().post([&env, text] { env.runtime().log().warning(text); });
}

} // namespace

const char* dependencyStatusName(DependencyStatus status) {
    auto i = static_cast<size_t>(status);
    return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

DependencyStatus dependencyStatusFromName(const std::string& name) {
    for (size_t i = 0; i < std::size(kStatusNames); ++i)
        if (name == kStatusNames[i])
            return static_cast<DependencyStatus>(i);
    return DependencyStatus::UnavailableOther;
}

// ---- the task ----

struct DependencyTask::State {
    // Stays null when the check was started without an environment; the result is then never set
    // and continuations stay queued.
    SdkEnvironment* env = nullptr;
    std::mutex mutex;
    std::optional<DependencyStatus> result;
    std::vector<std::function<void(DependencyStatus)>> onWorker;
    std::vector<std::function<void(DependencyStatus)>> onMain;

    // Runs on a worker thread.
    void complete(DependencyStatus status) {
        std::vector<std::function<void(DependencyStatus)>> worker, main;
        {
            // Setting the result and emptying both lists under one lock means a continuation added
            // at the same moment is either in a list or sees the result, so it is neither lost nor
            // run twice. The calls come after the lock is released, so a continuation may use the
            // task again.
            std::lock_guard lock(mutex);
            result = status;
            worker.swap(onWorker);
            main.swap(onMain);
        }
        for (auto& c : main)
            env->dispatcher().post([c, status] { c(status); });
        for (auto& c : worker)
            c(status);
    }
};

void DependencyTask::ContinueWith(std::function<void(DependencyStatus)> continuation) const {
    if (!continuation)
        return;
    std::optional<DependencyStatus> done;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->result) {
            state_->onWorker.push_back(std::move(continuation));
            return;
        }
        done = state_->result;
    }
    if (state_->env)
        state_->env->workers().spawn([continuation, status = *done] { continuation(status); });
}

void DependencyTask::ContinueWithOnMainThread(
    std::function<void(DependencyStatus)> continuation) const {
    if (!continuation)
        return;
    std::optional<DependencyStatus> done;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->result) {
            state_->onMain.push_back(std::move(continuation));
            return;
        }
        done = state_->result;
    }
    // Posted even when the caller is on the main thread: called in frame 7, the continuation runs
    // in frame 8's drain.
    if (state_->env)
        state_->env->dispatcher().post([continuation, status = *done] { continuation(status); });
}

bool DependencyTask::IsCompleted() const {
    return Result().has_value();
}

std::optional<DependencyStatus> DependencyTask::Result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result;
}

DependencyTask FirebaseApp::CheckAndFixDependenciesAsync() {
    if (SdkEnvironment* env = SdkEnvironment::current())
        return env->analytics().checkDependencies();
    // Without the service the check never completes.
    return DependencyTask(std::make_shared<DependencyTask::State>());
}

// ---- the static facade ----

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->analytics().setCollectionEnabled(enabled);
}

void Analytics::LogEvent(const std::string& name) {
    LogEvent(name, std::vector<Parameter>{});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue) {
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->analytics().logEvent(name, parameters);
}

void Analytics::SetUserProperty(const std::string& name, const std::string& property) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->analytics().setUserProperty(name, property);
}

void Analytics::SetUserId(const std::string& id) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->analytics().setUserId(id);
}

// ---- the service ----

AnalyticsService::AnalyticsService(SdkEnvironment& env) : env_(env) {
    const AnalyticsConfig& c = env.options().analytics;
    collection_ = c.collectionEnabledAtStart;
    // A configured path wins. Otherwise, with save/prefs.json as the preference file, events go to
    // save/analytics.jsonl; without persistent preferences the path stays empty and events are
    // kept in memory only.
    if (c.eventFile) {
        file_ = *c.eventFile;
    } else if (env.runtime().prefs().persistent()) {
        file_ =
            (std::filesystem::path(env.runtime().prefs().path()).parent_path() / "analytics.jsonl")
                .string();
    }
}

bool AnalyticsService::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collection_;
}

std::vector<LoggedEvent> AnalyticsService::events() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while other threads keep logging.
    return events_;
}

std::map<std::string, std::string> AnalyticsService::userProperties() const {
    std::lock_guard lock(mutex_);
    return userProperties_;
}

std::string AnalyticsService::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

int AnalyticsService::dependencyChecks() const {
    std::lock_guard lock(mutex_);
    return dependencyChecks_;
}

int AnalyticsService::writeFailures() const {
    std::lock_guard lock(mutex_);
    return writeFailures_;
}

void AnalyticsService::setCollectionEnabled(bool on) {
    std::lock_guard lock(mutex_);
    collection_ = on;
}

void AnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
    // Checked before the collection switch, so a bad name or value is reported even while
    // collection is off.
    if (!validName(name, kMaxPropertyName) || value.size() > kMaxPropertyValue)
        return warn(env_,
                    "Analytics: user property \"" + name + "\" dropped (invalid name or value).");
    std::lock_guard lock(mutex_);
    if (!collection_)
        return;
    userProperties_[name] = value;
}

void AnalyticsService::setUserId(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Stored even while collection is off, unlike a user property.
    userId_ = id;
}

void AnalyticsService::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!validName(name, kMaxEventName))
        return warn(env_, "Analytics: event \"" + name + "\" dropped (invalid name).");
    LoggedEvent e;
    e.name = name;
    for (const auto& p : parameters) {
        // A bad parameter costs only itself; the event is still logged with the rest. Only text
        // values have a length limit, and a repeated name keeps its last value.
        const auto* text = std::get_if<std::string>(&p.Value_);
        if (!validName(p.Name, kMaxParamName) || (text && text->size() > kMaxParamValue)) {
            warn(env_, "Analytics: parameter \"" + p.Name + "\" of event \"" + name +
                           "\" dropped (invalid name or value).");
            continue;
        }
        e.params[p.Name] = p.Value_;
    }
    // The clock is read on the main thread only, so an event logged elsewhere, or in a kept worker
    // step, leaves frame and time as LoggedEvent initialises them.
    bool main = env_.dispatcher().onMainThread();
    if (main) {
        e.frame = env_.frame();
        e.time = env_.now();
    }

    std::lock_guard lock(mutex_);
    if (!collection_)
        return;
    // A snapshot, so later property changes do not alter events already recorded.
    e.userProperties = userProperties_;
    events_.push_back(e);
    if (file_.empty())
        return;

    nlohmann::json line;
    line["event"] = e.name;
    line["params"] = nlohmann::json::object();
    for (const auto& param : e.params) {
        const auto& name = param.first;
        std::visit([&](const auto& x) { line["params"][name] = x; }, param.second);
    }
    line["user_properties"] = e.userProperties;
    if (!userId_.empty())
        line["user_id"] = userId_;
    line["frame"] = e.frame;
    line["time"] = e.time;

    std::error_code ec;
    auto folder = std::filesystem::path(file_).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    // Opened and appended with the mutex still held, so lines from different threads stay whole.
    // The folder's error code needs no test of its own: if the folder is missing, the open fails
    // and the stream check below catches it.
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    if (!out) {
        // Every failed write is counted, but only the first is reported.
        if (writeFailures_++ == 0)
            warn(env_, "Analytics: cannot write events to " + file_ + "; they are kept in memory.");
    }
}

DependencyTask AnalyticsService::checkDependencies() {
    {
        std::lock_guard lock(mutex_);
        ++dependencyChecks_;
    }
    auto state = std::make_shared<DependencyTask::State>();
    state->env = &env_;
    const AnalyticsConfig& c = env_.options().analytics;
    // Read now, so an option changed before the check finishes does not affect it.
    DependencyStatus status = dependencyStatusFromName(c.dependencyStatus);
    SdkEnvironment* env = &env_;
    // With zero latency, a check issued before frame 10's update starts its worker in that update.
    // The join in frame 11 waits for it, and the waiting main-thread continuations run in frame
    // 11's drain.
    env_.schedule(c.dependencyLatency, [env, state, status] {
        env->workers().spawn([state, status] { state->complete(status); });
    });
    return DependencyTask(state);
}

} // namespace berm::sdk::firebase
