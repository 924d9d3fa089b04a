#pragma once
// How the stand-in ad, consent and analytics services behave: fill or no fill,
// latency, load errors, show failures and what the simulated user does with a
// shown ad. Tests and the simulator set these; the defaults serve every request
// one frame later and leave a shown ad on screen until the player closes it.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace berm::sdk {

// How long an operation takes. Both parts must pass: at least `frames` frames
// (counted by the dispatcher's drains) and at least `seconds` of real time.
struct Latency {
    int frames = 1;
    double seconds = 0;
};

// What the simulated user does with a full-screen ad once it is on screen.
struct UserAction {
    enum class Kind {
        Manual,   // stays until the window or a test closes it
        Complete, // watched to the end (a rewarded ad earns its reward), then closed
        Skip,     // closed before the end: no reward
    };
    Kind kind = Kind::Manual;
    Latency after{0, 0}; // how long the ad stays on screen before the user acts
};

// An error the service reports. Codes follow the first network's: 0 internal,
// 1 invalid request, 2 network error, 3 no fill.
struct ErrorConfig {
    int code = 0;
    std::string message;
};

// One ad format of one network.
struct FormatConfig {
    bool fill = true;                       // false: the load reports "No fill." (code 3)
    Latency latency{};                      // from the load call to its outcome
    std::optional<ErrorConfig> loadError;   // reported instead of an ad (wins over fill)
    bool emptyOutcome = false;              // the load reports neither an ad nor an error
    std::optional<ErrorConfig> showFailure; // a show reports this failure instead of showing
    UserAction user{};                      // what the user does with a shown ad
    // A rewarded ad earns its reward once it has been on screen this long (real
    // time); a manual close before that counts as a skip.
    double rewardAfterSeconds = 5;
};

struct AdmobConfig {
    Latency initLatency{}; // Initialize to its completion (on a worker thread)
    FormatConfig banner{}; // every banner view
    FormatConfig interstitial{};
    FormatConfig rewarded{};
    FormatConfig rewardedInterstitial{};
    FormatConfig appOpen{};
    FormatConfig native{};
    // The first `nativeRegistrationFailures` registrations of native-ad assets fail.
    int nativeRegistrationFailures = 0;
};

struct ConsentConfig {
    // The player's region needs a consent choice (otherwise the status becomes
    // "not required" on the first update).
    bool consentRequired = true;
    Latency updateLatency{};
    std::optional<ErrorConfig> updateError; // the information update fails
    std::optional<ErrorConfig> formError;   // the form cannot be loaded
    // What the simulated player does with the consent panel.
    enum class FormAction { Manual, Accept, Decline, Dismiss };
    FormAction formAction = FormAction::Manual;
    Latency formLatency{0, 0}; // how long the panel stays before that action
};

struct LumenConfig {
    Latency initLatency{};
    std::optional<ErrorConfig> initError; // code is the index of the initialisation error
    bool supported = true;
    FormatConfig placement{}; // every placement without an entry below
    std::map<std::string, FormatConfig> placements;
    FormatConfig banner{};
};

struct AnalyticsConfig {
    Latency dependencyLatency{};
    // The result of the dependency check: "Available" or another DependencyStatus name.
    std::string dependencyStatus = "Available";
    // Collection before anything switches it: the analytics service's default is on.
    bool collectionEnabledAtStart = true;
    // Where events are appended as JSON lines. Unset: "analytics.jsonl" next to the
    // save when the save is on disk, else only kept in memory. Empty: memory only.
    std::optional<std::string> eventFile;
};

// The frequency cap the ad networks apply to full-screen ads (interstitials,
// app-open ads, the second network's placements), as real networks do: after
// one has been shown, none for `minSecondsBetween`; none in the first
// `quietSecondsAtStart` of a session (real time since the SDKs were set up).
// Rewarded ads, which the player asks for, are never capped. 0 turns a rule off.
struct FrequencyCap {
    double minSecondsBetween = 0;
    double quietSecondsAtStart = 0;
};

struct SdkOptions {
    FrequencyCap fullScreenCap{};
    AdmobConfig admob{};
    ConsentConfig consent{};
    LumenConfig lumen{};
    AnalyticsConfig analytics{};
    // Whether the SDKs' worker steps get threads; the host decides (read once,
    // when the environment is made).
    bool workerThreads = true;
};

// Reads options from JSON (the simulator's ad profile). Unknown keys are
// ignored; a value of the wrong type leaves the default and is named in `error`.
SdkOptions optionsFromJson(const nlohmann::json& json, std::string* error = nullptr);

} // namespace berm::sdk
