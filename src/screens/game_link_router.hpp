#pragma once
// The game's own links ("berm://garage", "berm://stunts", "berm://championship",
// "berm://league"), which the house ads open when the player follows their call
// to action: the router takes the player to that screen instead of a web page.
//
// It lives with the ad manager, across scene loads, and watches the addresses
// the app was asked to open. It also tells the ad networks which cards may be
// served: a card leading into the game is shown only while a router lives that
// knows its screen and the screen is open to the player (the league opens with
// progress).
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/runtime/object.hpp"

namespace screens {

enum class GameLink { Garage, StuntLevels, Championship, League };

// The screen a game link leads to; empty for any other address.
std::optional<GameLink> parseGameLink(std::string_view url);

} // namespace screens

class GameLinkRouter : public berm::Behaviour {
public:
    // ---- editor surface ----
    int garageScene = -1;        // build index of the bike garage
    int levelScene = -1;         // build index of the level screen
    int championshipOpensAt = 1; // "level" from which the championship opens
    int leagueOpensAt = 2;       // "level" from which the league opens

    void Awake() override;
    void Update() override;

    // Whether `link` leads somewhere the player may go now.
    bool canFollow(screens::GameLink link) const;
    // Takes the player there; false (logged) when it is not open or not set up.
    bool follow(screens::GameLink link);

private:
    static inline berm::Ref<GameLinkRouter> live_; // the router that follows links
    std::size_t seen_ = 0;                         // addresses of the app already looked at
};

template <> struct berm::RefTypeName<GameLinkRouter> {
    static const char* name() { return "GameLinkRouter"; }
};
