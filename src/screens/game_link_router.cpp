#include "screens/game_link_router.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "platform/sdk/environment.hpp"
#include "race/pref_keys.hpp"
#include "screens/setting_controller.hpp"

namespace screens {

namespace {

constexpr std::array<std::pair<std::string_view, GameLink>, 4> kLinks{{
    {"garage", GameLink::Garage},
    {"stunts", GameLink::StuntLevels},
    {"championship", GameLink::Championship},
    {"league", GameLink::League},
}};

const char* placeOf(GameLink link) {
    switch (link) {
    case GameLink::Garage:
        return "the garage";
    case GameLink::StuntLevels:
        return "the stunt levels";
    case GameLink::Championship:
        return "the championship";
    case GameLink::League:
        return "the league";
    }
    return "a screen";
}

} // namespace

std::optional<GameLink> parseGameLink(std::string_view url) {
    if (!berm::sdk::isInAppLink(url))
        return std::nullopt;
    url.remove_prefix(berm::sdk::kInAppLinkScheme.size());
    for (const auto& [name, link] : kLinks)
        if (url == name)
            return link;
    return std::nullopt;
}

} // namespace screens

using screens::GameLink;

void GameLinkRouter::Awake() {
    // Only what is opened from now on is followed.
    seen_ = runtime().app().openedUrls.size();
    // The first router stays the one that follows (a first scene loaded again
    // makes a second, which goes with its ad manager).
    if (GameLinkRouter* first = live_.get(); !first || &first->runtime() != &runtime())
        live_ = ref<GameLinkRouter>();
    berm::sdk::SdkEnvironment* sdk = berm::sdk::SdkEnvironment::current();
    if (!sdk || &sdk->runtime() != &runtime())
        return;
    // A card leading into the game is served only while a router can follow it.
    sdk->inventory().setEligible([rt = &runtime()](const berm::sdk::HouseAd& card) {
        if (!berm::sdk::isInAppLink(card.url))
            return true; // a web page: opened as it says
        const std::optional<GameLink> link = screens::parseGameLink(card.url);
        const GameLinkRouter* router = live_.get();
        return link && router && &router->runtime() == rt && router->canFollow(*link);
    });
}

void GameLinkRouter::Update() {
    if (live_.get() != this)
        return;
    const std::vector<std::string>& opened = runtime().app().openedUrls;
    if (opened.size() < seen_)
        seen_ = opened.size();
    std::optional<GameLink> wanted;
    for (; seen_ < opened.size(); ++seen_) {
        const std::string& url = opened[seen_];
        if (!berm::sdk::isInAppLink(url))
            continue;
        if (std::optional<GameLink> link = screens::parseGameLink(url))
            wanted = link; // several in one frame: the last one is where the player goes
        else
            runtime().log().error(fmt::format("GameLinkRouter: no screen for the link '{}'", url));
    }
    if (wanted)
        follow(*wanted);
}

bool GameLinkRouter::canFollow(GameLink link) const {
    berm::Runtime& rt = runtime();
    const int scene = link == GameLink::Garage ? garageScene : levelScene;
    if (!rt.sceneByIndex(scene))
        return false;
    const int level = rt.prefs().GetInt(PrefKeys::Level);
    switch (link) {
    case GameLink::Garage:
    case GameLink::StuntLevels:
        return true; // the garage and stunt level 1 are always open
    case GameLink::Championship:
        return level >= championshipOpensAt;
    case GameLink::League:
        return level >= leagueOpensAt;
    }
    return false;
}

bool GameLinkRouter::follow(GameLink link) {
    berm::Runtime& rt = runtime();
    if (!canFollow(link)) {
        rt.log().error(fmt::format("GameLinkRouter: {} is not open to the player (or its scene "
                                   "is not set); the link is not followed",
                                   screens::placeOf(link)));
        return false;
    }
    berm::PreferenceStore& prefs = rt.prefs();
    if (link != GameLink::Garage) {
        // As the mode screen's buttons choose a mode.
        prefs.SetInt(PrefKeys::Champ, link == GameLink::Championship ? 1 : 0);
        prefs.SetInt(PrefKeys::International, link == GameLink::League ? 1 : 0);
        prefs.SetInt(PrefKeys::StuntMode, link == GameLink::StuntLevels ? 1 : 0);
        prefs.SetInt(PrefKeys::GameMode, 0);
    }
    // Left from a paused race: the next screen runs and is heard.
    rt.time().setTimeScale(1);
    if (prefs.GetInt(PrefKeys::Sound) == 0)
        if (SettingController* sound = SettingController::live(rt))
            sound->SoundOn();
    rt.log().info(fmt::format("Ad link: taking the player to {}", screens::placeOf(link)));
    rt.LoadScene(link == GameLink::Garage ? garageScene : levelScene);
    return true;
}
