// The house ads' links into the game: which addresses are game links, where
// following one takes the player, which cards the networks may serve, and a
// full-screen card followed from the overlay.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/headless.hpp"
#include "platform/sdk/admob_fullscreen.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/environment.hpp"
#include "race/pref_keys.hpp"
#include "screens/game_link_router.hpp"

using namespace berm;
using screens::GameLink;

namespace {

// Scene indexes as registered in Links. The router is told the garage and level ones, and the
// tests compare them with the active scene.
constexpr int kMenu = 0, kLevels = 4, kGarage = 5;

// A running game in its menu with one router in place. The members' order matters: the runner and
// the SDK environment are built on the runtime, so it is declared first and destroyed last.
struct Links {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<sdk::SdkEnvironment> sdk;
    GameLinkRouter* router = nullptr;

    Links() {
        rt.log().addSink(log);
        sdk = std::make_unique<sdk::SdkEnvironment>(rt);
        // The scenes have empty builders, so loading one changes the active scene index and adds
        // no objects that could affect a test.
        for (auto [name, index] :
             {std::pair{"Menu", kMenu}, {"Levels", kLevels}, {"Garage", kGarage}})
            rt.registerScene(name, index, [](Runtime&) {});
        EXPECT_TRUE(rt.loadSceneNow("Menu"));
        GameObject& holder = rt.createObject("GameLinkRouter");
        // Following a link loads another scene, and the router has to outlive that load.
        rt.dontDestroyOnLoad(holder);
        router = &holder.addComponent<GameLinkRouter>();
        router->garageScene = kGarage;
        router->levelScene = kLevels;
        // A fresh save has "level" 0, so both modes start locked. Level 1 opens the championship
        // alone and level 2 opens the league too.
        router->championshipOpensAt = 1;
        router->leagueOpensAt = 2;
        run.frames(1);
    }
    ~Links() { rt.log().removeSink(log); }

    // The player follows an ad to `url`.
    void open(const std::string& url) {
        rt.app().OpenURL(url);
        run.frames(2);
    }
    // The ids of the next `n` cards the networks would serve.
    std::vector<std::string> served(int n) {
        // Ends early when no card may be served, so a list shorter than `n` means that the
        // inventory had nothing to offer. Otherwise cards repeat: four requests with two open
        // cards give each of them twice.
        std::vector<std::string> ids;
        for (int k = 0; k < n; ++k) {
            sdk::HouseAd card;
            if (!sdk->inventory().next(card))
                break;
            ids.push_back(card.id);
        }
        return ids;
    }
};

} // namespace

TEST(GameLinks, OnlyTheGamesOwnAddressesAreGameLinks) {
    // The whole address has to match. A known screen with a further path, an empty screen name and
    // a web address ending in the same word are all turned down.
    const std::pair<const char*, std::optional<GameLink>> cases[] = {
        {"berm://garage", GameLink::Garage},
        {"berm://stunts", GameLink::StuntLevels},
        {"berm://championship", GameLink::Championship},
        {"berm://league", GameLink::League},
        {"berm://shop", std::nullopt},
        {"berm://", std::nullopt},
        {"berm://garage/x", std::nullopt},
        {"https://berm.example/garage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, link] : cases)
        EXPECT_EQ(screens::parseGameLink(url), link) << url;
}

TEST(GameLinks, FollowingALinkTakesThePlayerThereAsTheModeScreenWould) {
    struct Case {
        const char* url;
        int level; // the player's progress ("level")
        int scene; // where the player is afterwards
        // The mode flags expected in the preferences, where -1 means that the case does not check
        // them.
        int champ, international, stunt;
    };
    const Case cases[] = {
        {"berm://garage", 0, kGarage, -1, -1, -1},
        {"berm://stunts", 0, kLevels, 0, 0, 1},
        {"berm://championship", 1, kLevels, 1, 0, 0},
        {"berm://league", 2, kLevels, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Links l;
        l.rt.prefs().SetInt(PrefKeys::Level, c.level);
        // Starts at 2 so that the 0 expected below must have been written by the router and cannot
        // be a missing key's default.
        l.rt.prefs().SetInt(PrefKeys::GameMode, 2);
        l.rt.time().setTimeScale(0); // followed from a paused race
        l.open(c.url);
        EXPECT_EQ(l.rt.activeSceneIndex(), c.scene);
        EXPECT_EQ(l.rt.time().timeScale(), 1);
        // The garage is not a race mode, so its case ends with the scene and time scale checks.
        if (c.champ < 0)
            continue;
        EXPECT_EQ(l.rt.prefs().GetInt(PrefKeys::Champ), c.champ);
        EXPECT_EQ(l.rt.prefs().GetInt(PrefKeys::International), c.international);
        EXPECT_EQ(l.rt.prefs().GetInt(PrefKeys::StuntMode), c.stunt);
        EXPECT_EQ(l.rt.prefs().GetInt(PrefKeys::GameMode), 0);
    }
}

TEST(GameLinks, ALockedScreenAnUnknownLinkOrAWebPageLeavesThePlayerWhereTheyAre) {
    Links l;
    l.open("berm://league"); // the league opens at "level" 2
    l.open("berm://championship");
    l.open("berm://shop");
    l.open("https://berm.example/news");
    EXPECT_EQ(l.rt.activeSceneIndex(), kMenu);
    EXPECT_TRUE(l.log->contains("the league is not open to the player"));
    EXPECT_TRUE(l.log->contains("no screen for the link 'berm://shop'"));
    EXPECT_EQ(l.rt.prefs().GetInt(PrefKeys::International), 0);
}

TEST(GameLinks, TheNetworksServeOnlyCardsThatLeadSomewhereOpen) {
    Links l;
    // A fresh save: the garage and the stunt levels, never the locked cups or league.
    EXPECT_EQ(l.served(4), (std::vector<std::string>{"garage_bikes", "stunt_park", "garage_bikes",
                                                     "stunt_park"}));
    l.rt.prefs().SetInt(PrefKeys::Level, 2);
    // Four different cards in four requests show that none is repeated before all have had a turn.
    // They are sorted because their order does not matter here.
    std::vector<std::string> all = l.served(4);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"championship_cup", "garage_bikes", "league_season",
                                             "stunt_park"}));
    // A card leading nowhere the game knows is never shown; a web page is.
    l.sdk->inventory().setAds(
        {{"shop", "Shop", "", "", "berm://shop", "Shop", "Berm"},
         {"web", "News", "", "", "https://berm.example/news", "Read", "Berm"}});
    l.router->Awake(); // the inventory was replaced: the rule is given again
    EXPECT_EQ(l.served(2), (std::vector<std::string>{"web", "web"}));

    // With the router's rule in place "shop" was held back. If destroying the router merely lifted
    // that rule, "shop" would now be served in turn with "web", so the same list shows that game
    // links stay blocked.
    l.router->gameObject().destroy();
    l.run.frames(1);
    EXPECT_EQ(l.served(2), (std::vector<std::string>{"web", "web"}))
        << "no router: no card leads into the game";
}

TEST(GameLinks, ASecondRouterFromAReloadedFirstSceneLeavesTheFirstInCharge) {
    Links l;
    GameObject& again = l.rt.createObject("GameLinkRouter");
    auto& second = again.addComponent<GameLinkRouter>();
    second.garageScene = kGarage;
    second.levelScene = kLevels;
    l.run.frames(1);
    // Destroying the second router must not withdraw the rule or the link handling of the first.
    // If it did, the garage card would no longer be served below.
    again.destroy(); // the reloaded scene's ad manager removes its copy
    l.run.frames(1);
    EXPECT_EQ(l.served(1), std::vector<std::string>{"garage_bikes"});
    l.open("berm://garage");
    EXPECT_EQ(l.rt.activeSceneIndex(), kGarage);
}

TEST(GameLinks, AFullScreenCardFollowedIntoTheGameClosesAndTakesThePlayerThere) {
    Links l;
    // With this set, ad callbacks arrive while frames run, so a frame has to pass after loading
    // before `ad` is filled.
    sdk::admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
    std::shared_ptr<sdk::admob::InterstitialAd> ad;
    sdk::admob::InterstitialAd::Load(
        "unit-1", sdk::admob::AdRequest::Builder().Build(),
        [&ad](std::shared_ptr<sdk::admob::InterstitialAd> a, auto) { ad = a; });
    l.run.frames(1);
    ASSERT_TRUE(ad);
    // The rest of the test relies on this card. On a fresh save the garage card is the first one
    // the inventory serves.
    ASSERT_EQ(ad->content().url, "berm://garage");
    bool closed = false;
    ad->OnAdFullScreenContentClosed += [&closed] { closed = true; };
    ad->Show();
    ASSERT_TRUE(l.sdk->overlay().showing());
    // The click takes the overlay down at once, but the closed event and the scene change are
    // checked after further frames have run.
    l.sdk->overlay().click();
    EXPECT_FALSE(l.sdk->overlay().showing());
    l.run.frames(2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(l.rt.activeSceneIndex(), kGarage);
}
