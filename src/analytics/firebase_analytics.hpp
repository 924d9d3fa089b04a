#pragma once
// Reports menu and mode choices to the analytics service. On creation it has
// the service check its dependencies and switches data collection on; the
// event operations are static, so callers need no reference to it.
#include <string>

#include "platform/runtime/object.hpp"

class FirebaseAnalytics : public berm::Behaviour {
public:
    static constexpr const char* kDependencyError = "Could not resolve all Firebase dependencies: ";

    void Awake() override;

    // Sets the user property `Identifier` to `value`, then logs the event
    // `SceneName` with the one string parameter `Identifier` = `value`.
    static void Event(const std::string& SceneName, const std::string& Identifier,
                      const std::string& value);
    // The service's standard level-start and level-up events, with the mode as
    // the character parameter and the level as the level parameter.
    static void Level_Start(const std::string& GAMEMode, const std::string& LevelNumber);
    static void Level_Up(const std::string& GAMEMode, const std::string& LevelNumber);
};
