#include <fmt/format.h>

#include "content/content.hpp"
#include "content/scenes/scene_builders.hpp"
#include "platform/physics/physics.hpp"
#include "platform/sdk/environment.hpp"

namespace content {

void registerScenes(berm::Runtime& runtime) {
    runtime.registerScene(scenes::kFirst, scenes::kFirstIndex, buildFirstScene);
    runtime.registerScene(scenes::kSplash, scenes::kSplashIndex, buildSplashScene);
    runtime.registerScene(scenes::kMenu, scenes::kMenuIndex, buildMenuScene);
    runtime.registerScene(scenes::kModes, scenes::kModesIndex, buildModeScene);
    runtime.registerScene(scenes::kLevels, scenes::kLevelsIndex, buildLevelScene);
    runtime.registerScene(scenes::kGarage, scenes::kGarageIndex, buildGarageScene);
    runtime.registerScene(scenes::kBracket, scenes::kBracketIndex, buildBracketScene);
    runtime.registerScene(scenes::kRace, scenes::kRaceIndex, buildRaceScene);
    runtime.registerScene(scenes::kStunt, scenes::kStuntIndex, buildStuntScene);
    runtime.registerScene(scenes::kMissions, scenes::kMissionsIndex, buildMissionSelectionScene);
    runtime.registerScene(scenes::kMissionLevel, scenes::kMissionLevelIndex,
                          buildMissionLevelScene);
}

const char* firstSceneName() {
    return scenes::kFirst;
}

berm::sdk::SdkOptions unattendedOptions() {
    berm::sdk::SdkOptions o;
    o.consent.consentRequired = false;
    const berm::sdk::UserAction skip{berm::sdk::UserAction::Kind::Skip, {1, 0}};
    o.admob.interstitial.user = skip;
    o.admob.appOpen.user = skip;
    o.admob.rewarded.user = skip;
    o.admob.rewardedInterstitial.user = skip;
    o.lumen.placement.user = skip;
    return o;
}

std::unique_ptr<berm::sdk::SdkEnvironment> prepareGame(berm::Runtime& runtime,
                                                       berm::sdk::SdkOptions options) {
    // The ad settings carry unit identifiers for Android and iOS only; a desktop
    // build serves its house ads through the Android units.
    if (runtime.app().platform == berm::RuntimePlatform::Other)
        runtime.app().platform = berm::RuntimePlatform::Android;
    auto sdk = std::make_unique<berm::sdk::SdkEnvironment>(runtime, std::move(options));
    if (!berm::PhysicsWorld::of(runtime))
        berm::PhysicsWorld::install(runtime);
    if (!runtime.sceneByIndex(scenes::kFirstIndex))
        registerScenes(runtime);
    return sdk;
}

std::unique_ptr<berm::sdk::SdkEnvironment> startGame(berm::Runtime& runtime,
                                                     berm::sdk::SdkOptions options) {
    auto sdk = prepareGame(runtime, std::move(options));
    if (!runtime.loadSceneNow(firstSceneName())) {
        runtime.log().error(fmt::format("The game cannot start: the first scene '{}' did not load",
                                        firstSceneName()));
        return nullptr;
    }
    return sdk;
}

} // namespace content
