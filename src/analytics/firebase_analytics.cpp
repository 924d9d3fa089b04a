#include "analytics/firebase_analytics.hpp"

#include "platform/runtime/runtime.hpp"
#include "platform/sdk/environment.hpp"
#include "platform/sdk/firebase.hpp"

namespace fb = berm::sdk::firebase;

void FirebaseAnalytics::Awake() {
    berm::Runtime* rt = &runtime();
    fb::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith([rt](fb::DependencyStatus status) {
        // This runs on a worker thread. The engine log belongs to the main
        // thread, so the line is handed to it; the collection switch is the
        // service's own and may be set from here.
        if (status != fb::DependencyStatus::Available) {
            std::string line = std::string(kDependencyError) + fb::dependencyStatusName(status);
            if (auto* env = berm::sdk::SdkEnvironment::current(); env && &env->runtime() == rt)
                env->dispatcher().post([rt, line] { rt->log().error(line); });
        }
        fb::Analytics::SetAnalyticsCollectionEnabled(true);
    });
}

void FirebaseAnalytics::Event(const std::string& SceneName, const std::string& Identifier,
                              const std::string& value) {
    fb::Analytics::SetUserProperty(Identifier, value);
    fb::Analytics::LogEvent(SceneName, Identifier, value);
}

void FirebaseAnalytics::Level_Start(const std::string& GAMEMode, const std::string& LevelNumber) {
    fb::Analytics::LogEvent(fb::Analytics::EventLevelStart,
                            {fb::Parameter(fb::Analytics::ParameterCharacter, GAMEMode),
                             fb::Parameter(fb::Analytics::ParameterLevel, LevelNumber)});
}

void FirebaseAnalytics::Level_Up(const std::string& GAMEMode, const std::string& LevelNumber) {
    fb::Analytics::LogEvent(fb::Analytics::EventLevelUp,
                            {fb::Parameter(fb::Analytics::ParameterCharacter, GAMEMode),
                             fb::Parameter(fb::Analytics::ParameterLevel, LevelNumber)});
}
