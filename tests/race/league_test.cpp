// The international league: the league entry with its fee, the league race's
// track and laps, the ordinary props and the championship tracks hidden, and
// the riders appearing 0.3 s after the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_international.hpp"
#include "race/vkt_internationalleauge_manager.hpp"
#include "screens/laoding_scene.hpp"

using namespace berm;

namespace {

constexpr int kLeagueScreen = 1;
constexpr int kRaceScene = 2;

// An empty `who` is found in any text, so `errorsFrom(log, "")` counts every error in the log,
// whichever component wrote it.
int errorsFrom(const CaptureSink& log, std::string_view who) {
    int n = 0;
    for (const LogLine& line : log.lines)
        n += line.level == LogLevel::Error && line.text.find(who) != std::string::npos;
    return n;
}

GameObject& object(Runtime& r, const std::string& name, bool active) {
    GameObject& o = r.createObject(name);
    o.setActive(active);
    return o;
}

// The league buttons' screen.
struct LeagueScreen {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    // These stay null until the constructor fills them, and `wallet` stays null for good when the
    // screen is built without one, so tests must check `withWallet` before using it.
    VKT_international* league = nullptr;
    Data_Store* wallet = nullptr;
    GameObject* loading = nullptr;

    // The preferences are written before the components exist, so whatever the components read on
    // starting up is already the balance under test. The build scope then lasts until the
    // constructor ends, by which time `league->loading` is set.
    LeagueScreen(float balance, bool withWallet) {
        rt.log().addSink(log);
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        rt.prefs().SetInt(PrefKeys::Leauge, 1); // the league entered last time
        Runtime::BuildScope scope(rt);
        if (withWallet)
            wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
        league = &rt.createObject("League").addComponent<VKT_international>();
        loading = &object(rt, "race loading", false);
        league->loading = loading->ref();
    }
    float balance() { return rt.prefs().GetFloat(PrefKeys::TotalScore); }
};

// Each row runs on a fresh screen, once without a wallet and once with one, because the saved
// balance must come out the same whether or not a component also holds it in memory.
TEST(LeagueEntry, FeeIsTakenWhenTheBalanceCoversItAndBadArgumentsChangeNothing) {
    struct Case {
        const char* arg;
        float balance;
        bool enters;
        int leauge; // "Leauge" afterwards
        float balanceAfter;
    };
    // Accepted rows never use league 1, the value saved beforehand, so a 1 afterwards shows that
    // nothing was written. Leagues run from 0 to 5. Both parts must be plain whole numbers:
    // "4,1e2" is refused rather than read as 100, and 99999999999 does not fit a 32-bit int.
    const Case cases[] = {
        {"4,300", 300, true, 4, 0},   // covers exactly
        {"0,100", 250, true, 0, 150}, // change left
        {"5,800", 799, true, 5, 799}, // short: enters free, as the game intends
        {"2,0", 10, true, 2, 10},     // a free league
        {"3, 50", 60, true, 3, 10},   // a space after the comma
        {"", 900, false, 1, 900},     // malformed
        {"4", 900, false, 1, 900},       {"4,", 900, false, 1, 900},
        {"x,100", 900, false, 1, 900},   {"4,1e2", 900, false, 1, 900},
        {"4,100,7", 900, false, 1, 900}, {"4,99999999999", 900, false, 1, 900},
        {"6,100", 900, false, 1, 900}, // out of range
        {"-1,100", 900, false, 1, 900},  {"4,-100", 900, false, 1, 900},
    };
    for (const Case& c : cases) {
        for (bool withWallet : {false, true}) {
            SCOPED_TRACE(fmt::format("\"{}\" from {} ({})", c.arg, c.balance,
                                     withWallet ? "wallet in the scene" : "no wallet"));
            LeagueScreen screen(c.balance, withWallet);
            screen.run.frames(1);
            // Before any button is pressed `fee` holds the player's whole balance, not the price
            // of a league; the price arrives in the argument.
            EXPECT_FLOAT_EQ(screen.league->fee, c.balance);
            // The method is looked up by this string at run time, so its spelling must match the
            // registered name exactly; the compiler will not catch a mismatch.
            screen.league->call("loadchamiopnship", std::string(c.arg));
            screen.run.frames(1);
            // For "0,100" from 250 this is 250 - 100 = 150. For "5,800" from 799 it is still 799,
            // since a balance that falls short is not reduced at all.
            EXPECT_FLOAT_EQ(screen.balance(), c.balanceAfter);
            if (withWallet) {
                EXPECT_FLOAT_EQ(screen.wallet->totalScore, c.balanceAfter);
            }
            EXPECT_EQ(screen.rt.prefs().GetInt(PrefKeys::Leauge), c.leauge);
            EXPECT_EQ(screen.loading->activeSelf(), c.enters);
            // A refused argument must log exactly one error, and an accepted one none, including
            // the entry with too little money.
            EXPECT_EQ(errorsFrom(*screen.log, "VKT_international"), c.enters ? 0 : 1);
        }
    }
}

TEST(LeagueEntry, LogsBothPartsAndWritesTheLeagueLast) {
    LeagueScreen screen(500, false);
    screen.run.frames(1);
    // No frame runs between the call and the checks, so the log lines, the saved league and the
    // loading object must all be in place when the call returns.
    screen.league->call("loadchamiopnship", std::string("4,300"));
    EXPECT_TRUE(screen.log->contains("4 First"));
    EXPECT_TRUE(screen.log->contains("300 Second"));
    EXPECT_EQ(screen.rt.prefs().GetInt(PrefKeys::Leauge), 4);
    EXPECT_TRUE(screen.loading->activeSelf());
}

// A league race scene: six league tracks, the ordinary props, the
// championship tracks, and standings over four riders whose bikes start hidden.
struct LeagueRace {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    VKT_InternationalleaugeMANAGER* manager = nullptr;
    SCPSManager* standings = nullptr;
    std::vector<GameObject*> tracks, bikes;
    GameObject *props = nullptr, *championship = nullptr;

    // `international` is saved as 1 or 0 next to the league number, which lets a test keep a valid
    // league saved while the race itself is not a league race.
    LeagueRace(int league, bool international = true) {
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::Leauge, league);
        rt.prefs().SetInt(PrefKeys::International, international ? 1 : 0);
        Runtime::BuildScope scope(rt);
        standings = &rt.createObject(SCPSManager::kObjectName).addComponent<SCPSManager>();
        standings->setEnabled(false);
        // It differs from the 1 and 2 laps the leagues set, so finding 3 later means the manager
        // left the laps alone.
        standings->MaxLaps = 3; // the scene's own value
        for (int k = 0; k < 4; ++k) {
            bikes.push_back(&object(rt, fmt::format("bike {}", k), false));
            Car car;
            car.Player = k == 0;
            car.Name = fmt::format("rider {}", k);
            // The standings reach each bike through its transform, and `bikes` keeps pointers to
            // the same objects so that `bikesShown` can look at them directly.
            car.CarTransform = bikes.back()->transform().ref();
            standings->Cars.push_back(car);
        }
        manager = &rt.createObject("League").addComponent<VKT_InternationalleaugeMANAGER>();
        // Tracks start hidden while the props and championship tracks start visible, the reverse
        // of what a league race should show, so each check depends on a change made by the
        // manager.
        for (int k = 0; k < 6; ++k) {
            tracks.push_back(&object(rt, fmt::format("league track {}", k), false));
            manager->Leauges.push_back(tracks.back()->ref());
        }
        props = &object(rt, "level items", true);
        championship = &object(rt, "championship tracks", true);
        manager->levelitems = props->ref();
        manager->ChampionShip = championship->ref();
        manager->_positionmanager = standings->ref<SCPSManager>();
    }

    // Once the result is -2 it stays there, because an index is stored only over -1. With tracks 1
    // and 4 showing it goes from -1 to 1 to -2.
    int activeTrack() const {
        int found = -1;
        for (std::size_t k = 0; k < tracks.size(); ++k)
            if (tracks[k]->activeSelf())
                found = found == -1 ? static_cast<int>(k) : -2; // -2: more than one
        return found;
    }
    int bikesShown() const {
        int n = 0;
        for (const GameObject* b : bikes)
            n += b->activeSelf();
        return n;
    }
};

TEST(LeagueRace, EachLeagueShowsItsTrackWithItsLaps) {
    struct Case {
        int league;
        int track; // -1: none
        int laps;  // 3: the scene's own value
    };
    // Leagues 0 to 3 get one lap, 4 and 5 get two. A number outside the list shows no track and
    // keeps the scene's 3 laps, yet the props and championship tracks are still hidden.
    for (Case c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{2, 2, 1}, Case{3, 3, 1}, Case{4, 4, 2},
                   Case{5, 5, 2}, Case{6, -1, 3}, Case{9, -1, 3}, Case{-1, -1, 3}}) {
        SCOPED_TRACE(fmt::format("league {}", c.league));
        LeagueRace race(c.league);
        race.run.frames(1);
        EXPECT_EQ(race.manager->currentLeauge, c.league);
        EXPECT_EQ(race.activeTrack(), c.track);
        EXPECT_EQ(race.standings->MaxLaps, c.laps);
        EXPECT_FALSE(race.props->activeSelf());
        EXPECT_FALSE(race.championship->activeSelf());
        EXPECT_TRUE(race.log->contains("International1"));
        EXPECT_TRUE(race.log->contains("LevelItems is false"));
        // With the empty name this allows no error from anyone, so even the out-of-range leagues
        // must pass without being reported as errors.
        EXPECT_EQ(errorsFrom(*race.log, ""), 0);
    }
}

TEST(LeagueRace, TheRidersAppearThreeTenthsOfASecondAfterTheFirstFrame) {
    LeagueRace race(4);
    race.run.frames(1);
    EXPECT_EQ(race.bikesShown(), 0);
    // Sampling at 0.25 s and 0.35 s leaves 0.05 s on either side of the 0.3 s delay, so the result
    // does not hang on which exact frame the delay ends.
    race.run.seconds(0.25);
    EXPECT_EQ(race.bikesShown(), 0) << "0.25 s in";
    race.run.seconds(0.1);
    EXPECT_EQ(race.bikesShown(), 4) << "0.35 s in";
}

TEST(LeagueRace, OutsideTheLeagueTheSceneIsLeftAsItIs) {
    LeagueRace race(2, false);
    race.run.frames(1);
    // A full second is well past the 0.3 s delay, so the riders staying hidden means the reveal
    // was not started, not that it is still pending.
    race.run.seconds(1);
    EXPECT_EQ(race.activeTrack(), -1);
    EXPECT_EQ(race.standings->MaxLaps, 3);
    EXPECT_TRUE(race.props->activeSelf());
    EXPECT_TRUE(race.championship->activeSelf());
    EXPECT_EQ(race.bikesShown(), 0);
    EXPECT_TRUE(race.log->contains("International0"));
    EXPECT_TRUE(race.log->contains("International :0"));
    EXPECT_FALSE(race.log->contains("LevelItems is false"));
}

TEST(LeagueRace, MissingTracksAndBikesAreLoggedAndTheRestIsSetUp) {
    LeagueRace race(5);
    // Both gaps must be made before the first frame, when the manager picks the track. Four
    // entries leave indices 0 to 3, so league 5 finds nothing.
    race.manager->Leauges.resize(4); // no track set for leagues 4 and 5
    race.standings->Cars[2].CarTransform.reset();
    race.run.frames(1);
    EXPECT_EQ(race.activeTrack(), -1);
    EXPECT_EQ(race.standings->MaxLaps, 2) << "the league's laps still apply";
    EXPECT_FALSE(race.props->activeSelf());
    race.run.seconds(0.4);
    EXPECT_EQ(race.bikesShown(), 3);
    // One error is for the absent track and one for the rider without a transform; the other three
    // bikes still appear.
    EXPECT_EQ(errorsFrom(*race.log, "VKT_InternationalleaugeMANAGER"), 2);
}

TEST(League, TheButtonOpensTheRaceOnTheLeaguesTrack) {
    Runtime rt;
    HeadlessRunner run{rt};
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 1000);
    rt.prefs().SetInt(PrefKeys::International, 1);
    VKT_international* button = nullptr;
    VKT_InternationalleaugeMANAGER* manager = nullptr;
    SCPSManager* standings = nullptr;
    // The builders run when their scene loads and fill the locals through reference captures, so
    // `manager` and `standings` are null until the race scene has been built.
    rt.registerScene("Leagues", kLeagueScreen, [&](Runtime& r) {
        button = &r.createObject("League").addComponent<VKT_international>();
        GameObject& loading = object(r, "race loading", false);
        // The loading object starts hidden; the button shows it, and its component then leads on
        // to the scene with this index.
        loading.addComponent<laodingScene>().LoadingSceneIndex = kRaceScene;
        button->loading = loading.ref();
    });
    rt.registerScene("Race", kRaceScene, [&](Runtime& r) {
        standings = &r.createObject(SCPSManager::kObjectName).addComponent<SCPSManager>();
        standings->setEnabled(false);
        manager = &r.createObject("League").addComponent<VKT_InternationalleaugeMANAGER>();
        for (int k = 0; k < 6; ++k)
            manager->Leauges.push_back(object(r, fmt::format("league track {}", k), false).ref());
        manager->levelitems = object(r, "level items", true).ref();
        manager->ChampionShip = object(r, "championship tracks", true).ref();
        manager->_positionmanager = standings->ref<SCPSManager>();
    });
    rt.loadSceneNow("Leagues");
    run.frames(1);
    button->call("loadchamiopnship", std::string("5,400"));
    // This has to be an ASSERT: if the race scene is not reached within 2 s, `manager` is still
    // null and the lines below would dereference it.
    ASSERT_TRUE(run.until([&] { return rt.activeSceneName() == "Race"; }, 2));
    // The new scene needs a frame of its own before the manager has read the league and chosen the
    // track.
    run.frames(1);
    // The fee is taken from the balance once across the scene change: 1000 - 400 = 600.
    EXPECT_FLOAT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), 600);
    EXPECT_EQ(manager->currentLeauge, 5);
    EXPECT_TRUE(manager->Leauges[5]->activeSelf());
    EXPECT_EQ(standings->MaxLaps, 2);
    EXPECT_EQ(errorsFrom(*log, "VKT_"), 0);
}

} // namespace
