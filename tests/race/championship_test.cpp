// The championship: the cup entry with its fee, the bracket screen with the
// opponent draw, its panels and animations, the race set-up for the stage's
// opponent, the starting grid, the finish points per cup and stage, the
// result panel, and three stages in turn across the level, bracket and race
// scenes.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_champion_manager.hpp"
#include "race/vkt_champion_ship_manager.hpp"
#include "race/vkt_championshipposirionmanager.hpp"
#include "race/vkt_champoinships.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_stagemanget.hpp"
#include "race/vkt_starting_gridmanger.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/laoding_scene.hpp"

using namespace berm;

namespace {

// These numbers are used twice, when a scene is registered and as the target of a loading object.
// Both sides must use the same constant, or a loading object opens the wrong scene.
constexpr int kLevelsScene = 1;
constexpr int kBracketScene = 2;
constexpr int kRaceScene = 3;

// Opponents are numbered from 1 in the prefs and in the components, while this array starts at 0,
// so lookups use n - 1: opponent 2 is "Blaze".
const std::array<std::string, 3> kNames{"Ace", "Blaze", "Cruz"};
// The draw table: the two opponents left by each playoff draw, ascending.
const std::array<std::pair<int, int>, 4> kOthers{{{0, 0}, {2, 3}, {1, 3}, {1, 2}}};

// Creates an object with its starting active state already set, so the first frame finds the scene
// in the state the test describes. Without a parent it becomes a root object.
GameObject& object(Runtime& r, const std::string& name, bool active = true,
                   Transform* parent = nullptr) {
    GameObject& o = r.createObject(name, parent);
    o.setActive(active);
    return o;
}

// Children are later found by index, so the order of these calls under one parent is part of the
// layout that the tests and the components rely on.
Text& text(Runtime& r, const std::string& name, Transform* parent = nullptr) {
    return r.createObject(name, parent).addComponent<Text>();
}

Image& image(Runtime& r, const std::string& name, bool active = true, Transform* parent = nullptr) {
    Image& i = r.createObject(name, parent).addComponent<Image>();
    i.gameObject().setActive(active);
    return i;
}

// A loading object that opens `scene` once activated.
GameObject& loader(Runtime& r, const std::string& name, int scene) {
    // Created inactive, so no scene is opened until the code under test activates the object. That
    // activation is what the tests and the scene changes wait for.
    GameObject& o = object(r, name, false);
    o.addComponent<laodingScene>().LoadingSceneIndex = scene;
    return o;
}

// One separate sprite for the player and for each opponent, so comparing handles is enough to tell
// whose picture a slot shows.
struct Art {
    SpriteHandle player = makeSprite("player", {64, 64});
    std::vector<SpriteHandle> opponents{makeSprite("ace", {64, 64}), makeSprite("blaze", {64, 64}),
                                        makeSprite("cruz", {64, 64})};
    // Takes the opponent number counted from 1: of(3) is the sprite "cruz". A number outside 1 to
    // 3 throws from at() instead of returning a wrong picture; 0 wraps to a huge index and throws
    // as well.
    SpriteHandle of(int n) const { return opponents.at(static_cast<std::size_t>(n - 1)); }
};

// Sets only the player flag and the name. The other fields keep the defaults of Car, so a caller
// that needs a transform assigns it afterwards.
Car record(std::string name, bool player = false) {
    Car car;
    car.Player = player;
    car.Name = std::move(name);
    return car;
}

// Counts the error lines that mention `who`; lines of other levels are ignored even when they
// match. An empty `who` is found in any string, so errorsFrom(log, "") counts all errors.
int errorsFrom(const CaptureSink& log, std::string_view who) {
    int n = 0;
    for (const LogLine& line : log.lines)
        n += line.level == LogLevel::Error && line.text.find(who) != std::string::npos;
    return n;
}

// ---------------------------------------------------------------------------
// The bracket screen: seven match panels (texts on children 0 to 4), the
// versus panel, the player's slots (slot 1 under an animated holder), the
// playoff, semi-final and final slots, and the loading object of the race.

struct Bracket {
    // The raw pointers give a test direct access to the objects that the manager itself holds
    // through references. They are valid only for the scene built last.
    VKT_ChampionShipManager* manager = nullptr;
    std::vector<GameObject*> panels;
    GameObject* versus = nullptr;
    std::vector<Image*> playerSlots, playoff, semi;
    std::vector<Text*> playoffNames, semiNames;
    Image* final = nullptr;
    Animator* semiAnimator = nullptr;
    GameObject* next = nullptr;

    // Starts by clearing the whole struct, because a career builds the bracket again for each
    // stage. Without that the vectors would grow, and index 0 would still point at an object of
    // the previous bracket scene.
    void build(Runtime& r, const Art& art, int raceScene) {
        *this = {};
        GameObject& o = r.createObject("Bracket");
        manager = &o.addComponent<VKT_ChampionShipManager>();
        manager->Playersprite = art.player;
        manager->opponentsprites = art.opponents;
        manager->Opponentnames.assign(kNames.begin(), kNames.end());
        // The panels start hidden and their texts empty, so an active panel or a filled text is
        // known to come from the manager. The five texts must be created in order, since they are
        // addressed as children 0 to 4.
        for (int p = 0; p < 7; ++p) {
            GameObject& panel = object(r, fmt::format("match {}", p), false);
            for (int c = 0; c < 5; ++c)
                text(r, fmt::format("match {} text {}", p, c), &panel.transform());
            panels.push_back(&panel);
            manager->allpanals.push_back(panel.ref());
        }
        // The order of the next six calls fixes the child indices of the versus panel: 0 is the
        // player's picture, 1 the rival's, 2 the flash, 3 the "vs" and 4 the rival's name. The
        // playoff test reads 0, 1 and 4.
        versus = &object(r, "versus", false);
        image(r, "versus player", false, &versus->transform());
        image(r, "versus rival", false, &versus->transform());
        object(r, "versus flash", true, &versus->transform());
        object(r, "versus vs", true, &versus->transform());
        text(r, "versus name", &versus->transform());
        manager->animatoinpanal = versus->ref();
        GameObject& holder = r.createObject("semi player holder");
        semiAnimator = &holder.addComponent<Animator>();
        // Switched off at first, so the semi-final test can see the moment when the manager
        // enables it.
        semiAnimator->setEnabled(false);
        for (int k = 0; k < 3; ++k) {
            // Only slot 1 is placed under the animated holder; slots 0 and 2 are root objects. All
            // three start inactive, so a visible one has been filled by the manager.
            Image& slot = image(r, fmt::format("player slot {}", k), false,
                                k == 1 ? &holder.transform() : nullptr);
            playerSlots.push_back(&slot);
            manager->Playerimage.push_back(slot.ref<Image>());
            Image& rival = image(r, fmt::format("playoff {}", k));
            playoff.push_back(&rival);
            manager->Playoffopponentsimages.push_back(rival.ref<Image>());
            Text& name = text(r, fmt::format("playoff name {}", k));
            playoffNames.push_back(&name);
            manager->Opponentnamestex.push_back(name.ref<Text>());
        }
        for (int k = 0; k < 2; ++k) {
            // Unlike the playoff pictures these start hidden, which lets the playoff stage check
            // that the semi-final level is not revealed early.
            Image& rival = image(r, fmt::format("semi {}", k), false);
            semi.push_back(&rival);
            manager->Samifinlopponentsimages.push_back(rival.ref<Image>());
            Text& name = text(r, fmt::format("semi name {}", k));
            semiNames.push_back(&name);
            manager->samiesnametex.push_back(name.ref<Text>());
        }
        final = &image(r, "final opponent", false);
        manager->finalopponent = final->ref<Image>();
        // A negative scene number gives a plain object in place of a loading object. Its
        // activation can then be observed without the scene being replaced, which would remove the
        // objects under inspection.
        next = raceScene >= 0 ? &loader(r, "race loading", raceScene) : &object(r, "race", false);
        manager->nextloading = next->ref();
    }

    // The panel index is checked by at(), which throws. The child must be one that carries a Text,
    // because the component found there is used without a null test.
    const std::string& panelText(int panel, int child) const {
        return panels.at(static_cast<std::size_t>(panel))
            ->transform()
            .child(child)
            .gameObject()
            .getComponent<Text>()
            ->text;
    }
    // Copies the texts in slot order, so a whole row can be compared with a list of expected names
    // in one check.
    std::vector<std::string> names(const std::vector<Text*>& texts) const {
        std::vector<std::string> out;
        for (const Text* t : texts)
            out.push_back(t->text);
        return out;
    }
    // Only children 0 and 1 carry an Image. Another index would dereference a null component.
    Image& versusImage(int child) const {
        return *versus->transform().child(child).gameObject().getComponent<Image>();
    }
    // True only when none of the panels is hidden, so a false result covers both "none shown" and
    // "some shown".
    bool allPanelsActive() const {
        for (const GameObject* p : panels)
            if (!p->activeSelf())
                return false;
        return true;
    }
};

// A bracket screen on its own, at the given stage.
struct BracketScreen {
    // The runtime is constructed from options that already hold the seed, so the opponent draw
    // repeats exactly for a given seed. It stands before the runner, which is initialised from it.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Art art;
    Bracket bracket;

    explicit BracketScreen(uint64_t seed, int stage, int opponent2 = 0, int opponent3 = 0,
                           int opponent = 0)
        : rt([seed] {
              RuntimeOptions o;
              o.seed = seed;
              return o;
          }()) {
        rt.log().addSink(log);
        // The stage and the opponents are stored before the scene is built and before the first
        // frame, as if an earlier screen had left them. Note the order of the constructor's
        // arguments: the second and third opponents come before the current one, because most
        // callers need only the seed and the stage.
        rt.prefs().SetInt(PrefKeys::Stage, stage);
        rt.prefs().SetInt(PrefKeys::Opponent, opponent);
        rt.prefs().SetInt(PrefKeys::Opponent2, opponent2);
        rt.prefs().SetInt(PrefKeys::Opponent3, opponent3);
        Runtime::BuildScope scope(rt);
        bracket.build(rt, art, -1);
    }
    int pref(std::string_view key) { return rt.prefs().GetInt(key); }
};

// ---------------------------------------------------------------------------
// The race scene of a championship: the bike switch with the player's bike,
// three opponents (active as the scene sets them), four cup tracks, the
// ordinary props, the opponent's start point, the standings with four
// records (switched off, as the spawn switches them on later), the finish
// points, the starting grid, and the race controller with the result panel
// and its two loading objects.

struct ChampionRace {
    // Holds the parts of one race scene that the tests read or change. As with the bracket, the
    // pointers belong to the scene built last and are replaced by the next call of build.
    VKT_ChampionManager* champ = nullptr;
    VKT_stagemanget* finishes = nullptr;
    VKT_startingGridmanger* grid = nullptr;
    SCPSManager* standings = nullptr;
    VKT_GameManager* gm = nullptr;
    GameObject* bike = nullptr;
    std::vector<GameObject*> riders, tracks, finishPoints, slots;
    GameObject *props = nullptr, *start = nullptr;
    Text* playerSlotText = nullptr;
    GameObject *resultPanel = nullptr, *stageLoading = nullptr, *nextLevel = nullptr;
    VKT_championshipposirionmanager* board = nullptr;
    Image *winnerImage = nullptr, *loserImage = nullptr;

    // With `withLoaders` the two exits of the result panel really open the bracket and level
    // scenes, which the career needs. Without it they are plain inactive objects and the race
    // scene stays loaded.
    void build(Runtime& r, const Art& art, bool withLoaders) {
        *this = {};
        // The object's name matters: the result panel is expected to show "You_BMX" for the
        // player, not the "You" stored in the standings record.
        bike = &object(r, "You_BMX");
        bike->setTag("Player");
        auto& bikes = r.createObject("TruckSwitch").addComponent<VKT_TruckSwitchManager>();
        bikes.currentCycle = bike->ref();

        auto& standingsObject = r.createObject(SCPSManager::kObjectName);
        standings = &standingsObject.addComponent<SCPSManager>();
        standings->setEnabled(false);
        standings->MaxLaps = 3; // the scene's own value
        standings->Cars.push_back(record("You", true));
        standings->Cars[0].CarTransform = bike->transform().ref();

        GameObject& setUp = r.createObject("Championship");
        champ = &setUp.addComponent<VKT_ChampionManager>();
        // Index 0 is reserved for the player's bike and left empty here; the set-up fills it on
        // the first frame. This keeps opponent n at index n in the list.
        champ->allplayers.push_back(Ref<GameObject>());
        for (int k = 0; k < 3; ++k) {
            GameObject& rider = object(r, kNames[static_cast<std::size_t>(k)]);
            rider.setTag(fmt::format("Opponent_{}", k + 1));
            // The riders wait at x 0, 3 and 6 with z -5, none of them at the start point (4, 0,
            // 12). Equal positions later therefore prove that the chosen rider was moved.
            rider.transform().setPosition({static_cast<float>(k) * 3, 0, -5});
            riders.push_back(&rider);
            champ->allplayers.push_back(rider.ref());
            Car car;
            // The record's name deliberately differs from the rider's, so a test can tell which
            // record survived: opponent 3 on the track must leave "record 3" in the list.
            car.Name = fmt::format("record {}", k + 1);
            car.CarTransform = rider.transform().ref();
            standings->Cars.push_back(car);
        }
        // The tracks are indexed by the cup number and start hidden, so the single track found
        // active must be the one the set-up switched on.
        for (int cup = 0; cup < 4; ++cup) {
            tracks.push_back(&object(r, fmt::format("cup track {}", cup), false));
            champ->Stages.push_back(tracks.back()->ref());
        }
        props = &object(r, "level items");
        champ->levelitems = props->ref();
        start = &object(r, "opponent start");
        start->transform().setPosition({4, 0, 12});
        champ->position = start->ref();
        champ->rpsstorage = standings->ref<SCPSManager>();

        finishes = &r.createObject("Stage").addComponent<VKT_stagemanget>();
        for (int k = 0; k < 2; ++k) {
            finishPoints.push_back(&object(r, fmt::format("finish {}", k), false));
            finishes->finishpoint.push_back(finishPoints.back()->ref());
        }

        grid = &r.createObject("Grid").addComponent<VKT_startingGridmanger>();
        // The slots start hidden, and only slot 0, the player's, gets children. Its picture is
        // created before its name, which makes the name child 1.
        for (int k = 0; k < 4; ++k) {
            GameObject& slot = object(r, fmt::format("grid slot {}", k), false);
            if (k == 0) {
                text(r, "grid picture", &slot.transform());
                playerSlotText = &text(r, "grid name", &slot.transform());
            }
            slots.push_back(&slot);
            grid->allplayers.push_back(slot.ref());
        }

        gm = &r.createObject("GameManager").addComponent<VKT_GameManager>();
        gm->_TruckSwitchmanager = bikes.ref<VKT_TruckSwitchManager>();
        gm->_positionmanager = standings->ref<SCPSManager>();
        // Index 0 is left empty for the player here too, as in the list of the championship
        // set-up.
        gm->allplayers.push_back(Ref<GameObject>());
        resultPanel = &object(r, "Championmenu", false);
        gm->Championmenu = resultPanel->ref();
        // The board is added to a panel that is still inactive. Finishing the race activates the
        // panel, and the board's names and pictures are checked after that.
        board = &resultPanel->addComponent<VKT_championshipposirionmanager>();
        winnerImage = &image(r, "winner slot");
        loserImage = &image(r, "loser slot");
        // The order carries the meaning: the first slot shows the winner and the second the loser,
        // whichever of them is the player.
        board->Playerimage = {winnerImage->gameObject().ref(), loserImage->gameObject().ref()};
        board->OpponentSprites = art.opponents;
        board->PlayerSprites = art.player;
        board->Winnername = text(r, "winner name").ref<Text>();
        board->LoserName = text(r, "loser name").ref<Text>();
        stageLoading = withLoaders ? &loader(r, "ChampionshipLoading", kBracketScene)
                                   : &object(r, "ChampionshipLoading", false);
        gm->championshiploading = stageLoading->ref();
        nextLevel = withLoaders ? &loader(r, "LoadingNextLevel", kLevelsScene)
                                : &object(r, "LoadingNextLevel", false);
        gm->LoadinNextlevel = nextLevel->ref();
    }

    // Returns names instead of a count, so a failed check says who was left on the track. The
    // names follow the order of the riders, not the order of activation.
    std::vector<std::string> activeRiders() const {
        std::vector<std::string> out;
        for (const GameObject* r : riders)
            if (r->activeSelf())
                out.push_back(r->name());
        return out;
    }
    // Gives the index of the single active track, or -1 for none. With tracks 1 and 3 both active,
    // the first sets `found` to 1 and the second turns it into -2, which no later track changes
    // back.
    int activeTrack() const {
        int found = -1;
        for (std::size_t k = 0; k < tracks.size(); ++k)
            if (tracks[k]->activeSelf())
                found = found == -1 ? static_cast<int>(k) : -2; // -2: more than one
        return found;
    }
};

// A championship race scene on its own.
struct RaceScreen {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Art art;
    ChampionRace race;

    RaceScreen(int cup, int stage, int opponent, bool champ = true) {
        rt.log().addSink(log);
        // A static member keeps its value from one test to the next, so it is reset here to make
        // the result independent of the order in which the tests run.
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        // The flag decides whether the race counts as a championship at all. With it at 0 the cup,
        // stage and opponent are still stored, which shows that the set-up obeys the flag and not
        // the other values.
        rt.prefs().SetInt(PrefKeys::Champ, champ ? 1 : 0);
        rt.prefs().SetInt(PrefKeys::Championship, cup);
        rt.prefs().SetInt(PrefKeys::Stage, stage);
        rt.prefs().SetInt(PrefKeys::Opponent, opponent);
        Runtime::BuildScope scope(rt);
        race.build(rt, art, false);
    }
};

// ---------------------------------------------------------------------------
// The cup buttons.

struct CupScreen {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    VKT_champoinships* cup = nullptr;
    Data_Store* wallet = nullptr;
    GameObject* loading = nullptr;

    CupScreen(float balance, bool withWallet) {
        rt.log().addSink(log);
        // The balance is stored before the optional wallet exists, so the wallet and the cup
        // button both start from the same stored amount.
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        rt.prefs().SetInt(PrefKeys::Championship, 1); // the cup entered last time
        Runtime::BuildScope scope(rt);
        if (withWallet)
            wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
        cup = &rt.createObject("Cup").addComponent<VKT_champoinships>();
        loading = &object(rt, "bracket loading", false);
        cup->loading = loading->ref();
    }
    float balance() { return rt.prefs().GetFloat(PrefKeys::TotalScore); }
};

TEST(ChampionshipEntry, FeeIsTakenWhenTheBalanceCoversItAndBadArgumentsChangeNothing) {
    // The expected outcome of one entry argument, written as "cup,fee". A refused argument must
    // leave the balance and the stored cup as they were, which is why those rows expect cup 1, the
    // value the screen starts with.
    struct Case {
        const char* arg;
        float balance;
        bool enters;
        int cup; // "championship" afterwards
        float balanceAfter;
    };
    const Case cases[] = {
        // Entries that go ahead.
        {"2,500", 500, true, 2, 0},       // the fee covers the balance exactly
        {"1,500", 1200, true, 1, 700},    // change left
        {"2,500", 499, true, 2, 499},     // short: enters free, as the game intends
        {"3,250", 0, true, 3, 0},         // nothing held: enters free
        {"0,0", 40, true, 0, 40},         // a free cup
        {" 3 , 100 ", 600, true, 3, 500}, // spaces around the numbers
        // Malformed: no charge, no entry.
        {"", 900, false, 1, 900},
        {"2", 900, false, 1, 900},
        {"2,", 900, false, 1, 900},
        {",500", 900, false, 1, 900},
        {"a,500", 900, false, 1, 900},
        {"2,5x0", 900, false, 1, 900},
        {"2.5,500", 900, false, 1, 900},
        {"2,500,1", 900, false, 1, 900},
        {"2;500", 900, false, 1, 900},
        {"99999999999,500", 900, false, 1, 900},
        // Out of range.
        {"4,500", 900, false, 1, 900},
        {"-1,500", 900, false, 1, 900},
        {"2,-500", 900, false, 1, 900},
    };
    for (const Case& c : cases) {
        // Each row runs with and without a wallet component, because the stored balance must come
        // out the same whether or not a wallet in the scene has to be kept in step with it.
        for (bool withWallet : {false, true}) {
            SCOPED_TRACE(fmt::format("\"{}\" from {} ({})", c.arg, c.balance,
                                     withWallet ? "wallet in the scene" : "no wallet"));
            CupScreen screen(c.balance, withWallet);
            screen.run.frames(1);
            EXPECT_FLOAT_EQ(screen.cup->fee, c.balance) << "the balance read on the first frame";
            // The method is called by its name with one string, so the lookup of the name and the
            // parsing of the argument are both part of the test.
            screen.cup->call("loadchamiopnship", std::string(c.arg));
            screen.run.frames(1);
            EXPECT_FLOAT_EQ(screen.balance(), c.balanceAfter);
            if (withWallet) {
                EXPECT_FLOAT_EQ(screen.wallet->totalScore, c.balanceAfter);
            }
            // The field holds the player's balance and not the price of the cup. After "1,500"
            // from 1200 it is 700; after a refused argument it is still the amount read on the
            // first frame.
            EXPECT_FLOAT_EQ(screen.cup->fee, c.enters ? c.balanceAfter : c.balance);
            EXPECT_EQ(screen.rt.prefs().GetInt(PrefKeys::Championship), c.cup);
            EXPECT_EQ(screen.loading->activeSelf(), c.enters);
            // A refusal logs exactly one error, so one bad argument is not reported twice.
            // Entering free with too few coins is a normal entry and logs none.
            EXPECT_EQ(errorsFrom(*screen.log, "VKT_champoinships"), c.enters ? 0 : 1);
        }
    }
}

TEST(ChampionshipEntry, LogsBothPartsOfTheArgument) {
    CupScreen screen(800, true);
    screen.run.frames(1);
    screen.cup->call("loadchamiopnship", std::string("2,500"));
    EXPECT_TRUE(screen.log->contains("2 First"));
    EXPECT_TRUE(screen.log->contains("500 Second"));
}

TEST(ChampionshipEntry, PaysFromTheBalanceAtTheMomentOfEntry) {
    // Coins earned on the cup screen after its first frame count towards the
    // fee and are not overwritten by the balance read on that frame.
    CupScreen screen(300, true);
    screen.run.frames(1);
    // The first frame read 300, which would not cover the fee. With the 300 added now the stored
    // balance is 600, so entry takes 500 and leaves 100; working from the old reading would have
    // let the player in without paying.
    screen.wallet->PurchasCoins(300);
    screen.cup->call("loadchamiopnship", std::string("1,500"));
    EXPECT_FLOAT_EQ(screen.balance(), 100);
    EXPECT_FLOAT_EQ(screen.wallet->totalScore, 100);
    EXPECT_FLOAT_EQ(screen.cup->fee, 100);
}

TEST(ChampionshipEntry, EnteryfeeDoesNothing) {
    CupScreen screen(800, true);
    screen.run.frames(1);
    // The call must be accepted without any effect: no coins taken, the loading object left
    // inactive, and no log line that mentions the name.
    screen.cup->call("Enteryfee", 500);
    EXPECT_FLOAT_EQ(screen.balance(), 800);
    EXPECT_FALSE(screen.loading->activeSelf());
    EXPECT_EQ(screen.log->count("Enteryfee"), 0);
}

// ---------------------------------------------------------------------------
// The bracket screen.

TEST(Bracket, TheTwoLeftByEachDrawAreKeptAscending) {
    // Runs one step past both ends of the valid range 1 to 3. Draws 0 and 4 must give the pair (0,
    // 0), which means no opponents.
    for (int drawn = 0; drawn <= 4; ++drawn) {
        const auto expected =
            drawn >= 1 && drawn <= 3 ? kOthers[static_cast<std::size_t>(drawn)] : std::pair{0, 0};
        EXPECT_EQ(VKT_ChampionShipManager::othersOf(drawn), expected) << "draw " << drawn;
    }
    // Drawn on the playoff screen: every draw comes up, each stored with its two.
    std::array<int, 4> seen{};
    // A fresh runtime for each seed gives thirty independent draws, enough for each of the three
    // opponents to appear. The seeds are fixed, so the outcome does not vary between runs.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        BracketScreen screen(seed, 0);
        screen.run.frames(1);
        const int drawn = screen.pref(PrefKeys::Opponent);
        // These two checks stop the test before the draw is used as an index into `seen` and the
        // table of pairs.
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 3);
        ++seen[static_cast<std::size_t>(drawn)];
        EXPECT_EQ(screen.bracket.manager->Opponent, drawn);
        const auto [second, third] = kOthers[static_cast<std::size_t>(drawn)];
        EXPECT_EQ(screen.pref(PrefKeys::Opponent2), second) << "seed " << seed;
        EXPECT_EQ(screen.pref(PrefKeys::Opponent3), third) << "seed " << seed;
        EXPECT_EQ(screen.bracket.manager->opponent2, second);
        EXPECT_EQ(screen.bracket.manager->opponent3, third);
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST(Bracket, PlayoffFillsTheBracketPlaysTheVersusPanelAndLoadsTheRaceAfterSevenAndAHalf) {
    BracketScreen screen(7, 0);
    Bracket& b = screen.bracket;
    screen.run.frames(1);
    // The draw is read back from the prefs, so the expectations below are derived from it and hold
    // for whichever opponent this seed picks.
    const int drawn = screen.pref(PrefKeys::Opponent);
    const auto [second, third] = kOthers[static_cast<std::size_t>(drawn)];
    const std::vector<std::string> expectedNames{kNames[static_cast<std::size_t>(drawn - 1)],
                                                 kNames[static_cast<std::size_t>(second - 1)],
                                                 kNames[static_cast<std::size_t>(third - 1)]};
    EXPECT_EQ(b.names(b.playoffNames), expectedNames);
    EXPECT_EQ(b.playoff[0]->sprite, screen.art.of(drawn));
    EXPECT_EQ(b.playoff[1]->sprite, screen.art.of(second));
    EXPECT_EQ(b.playoff[2]->sprite, screen.art.of(third));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(b.panelText(p, 0), "Race in Progress") << "panel " << p;
    EXPECT_EQ(b.panelText(4, 0), "") << "only the first four panels";

    // The versus panel: shown at once, the player after 1.5 s, the opponent
    // 0.5 s later, the bracket 2 s after that.
    struct Step {
        double at;
        bool versus, player, rival, panels;
    };
    // One frame has already run, so the clock starts at one frame and not at zero. The runner
    // takes durations, hence the subtraction below, which keeps the steps on absolute times.
    double now = HeadlessRunner::kFrame;
    // Each change is checked 0.05 s before and after it is due: the player at 1.5 s, the rival at
    // 2 s, the bracket at 4 s. In the last step the two pictures still count as active although
    // their panel is hidden, because activeSelf ignores the parent.
    for (Step s : {Step{0.1, true, false, false, false}, Step{1.45, true, false, false, false},
                   Step{1.55, true, true, false, false}, Step{1.95, true, true, false, false},
                   Step{2.05, true, true, true, false}, Step{3.95, true, true, true, false},
                   Step{4.05, false, true, true, true}}) {
        screen.run.seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(fmt::format("at {} s", s.at));
        EXPECT_EQ(b.versus->activeSelf(), s.versus);
        EXPECT_EQ(b.versusImage(0).gameObject().activeSelf(), s.player);
        EXPECT_EQ(b.versusImage(1).gameObject().activeSelf(), s.rival);
        EXPECT_EQ(b.allPanelsActive(), s.panels);
    }
    EXPECT_EQ(b.versusImage(0).sprite, screen.art.player);
    EXPECT_EQ(b.versusImage(1).sprite, screen.art.of(drawn));
    EXPECT_EQ(b.versus->transform().child(4).gameObject().getComponent<Text>()->text,
              kNames[static_cast<std::size_t>(drawn - 1)]);

    // The same bracketing for the race: still waiting at 7.4 s, loading at 7.55 s.
    screen.run.seconds(7.4 - now);
    EXPECT_FALSE(b.next->activeSelf());
    screen.run.seconds(0.15);
    EXPECT_TRUE(b.next->activeSelf());
    EXPECT_EQ(errorsFrom(*screen.log, ""), 0);
}

TEST(Bracket, StoredOpponentsThatAreNotADrawOrAnUnknownStageFillNothingButStillLoad) {
    struct Case {
        const char* what;
        int stage, second, third;
    };
    // The only valid pairs are (2, 3), (1, 3) and (1, 2), in that order. The first four cases
    // break this with zeros, a reversed pair, a number past 3 and a repeated number. The last two
    // have a valid pair, so only the stage can be the reason for refusing them.
    for (Case c : {Case{"semi-final before any playoff", 1, 0, 0},
                   Case{"final with the two the wrong way round", 2, 3, 1},
                   Case{"semi-final with a fourth opponent", 1, 2, 4},
                   Case{"semi-final with one opponent twice", 1, 2, 2},
                   Case{"stage past the final", 3, 2, 3}, Case{"negative stage", -1, 2, 3}}) {
        SCOPED_TRACE(c.what);
        BracketScreen screen(3, c.stage, c.second, c.third, 1);
        screen.run.frames(1);
        EXPECT_EQ(screen.pref(PrefKeys::Opponent), 1) << "the stage's opponent is left alone";
        EXPECT_EQ(screen.bracket.names(screen.bracket.playoffNames),
                  (std::vector<std::string>{"", "", ""}));
        EXPECT_FALSE(screen.bracket.panels[0]->activeSelf());
        // One error for the whole screen, not one for each slot left empty.
        EXPECT_EQ(errorsFrom(*screen.log, "VKT_ChampionShipManager"), 1);
        // The player must not be stranded on the bracket: the race still loads on the usual 7.5 s
        // schedule when nothing could be filled.
        screen.run.seconds(7.6);
        EXPECT_TRUE(screen.bracket.next->activeSelf());
    }
}

TEST(Bracket, MissingSlotsPicturesAndPanelsAreLoggedAndTheRestIsFilled) {
    // A semi-final after a playoff against opponent 2, with 1 and 3 remaining. The stored opponent
    // is still 2, so the value 1 expected after the first frame shows that the screen moved on to
    // the next one.
    BracketScreen screen(11, 1, 1, 3, 2);
    Bracket& b = screen.bracket;
    // The lists are shortened before the first frame, because that is when the manager fills the
    // bracket from them.
    b.manager->allpanals.resize(3);       // panel 4 and later are missing
    b.manager->opponentsprites.resize(2); // no picture for opponent 3
    b.manager->Samifinlopponentsimages.resize(1);
    b.manager->Playerimage.resize(1);
    screen.run.frames(1);
    EXPECT_EQ(screen.pref(PrefKeys::Opponent), 1) << "the semi-final opponent is still set";
    EXPECT_EQ(b.names(b.playoffNames), (std::vector<std::string>{"Blaze", "Ace", "Cruz"}));
    EXPECT_EQ(b.playoff[0]->sprite, screen.art.of(2));
    // Opponent 3 has no picture, so the slot keeps its null sprite, while the name beside it is
    // still written.
    EXPECT_EQ(b.playoff[2]->sprite, nullptr);
    EXPECT_EQ(b.names(b.semiNames), (std::vector<std::string>{"Ace", "Cruz"}));
    EXPECT_EQ(b.semi[0]->sprite, screen.art.of(1));
    EXPECT_EQ(b.panelText(0, 0), "Race Finish");
    EXPECT_EQ(b.panelText(3, 0), "") << "outside the shortened panels";
    // The number of messages is left open, since several things are missing at once; the test only
    // requires that they are reported.
    EXPECT_GT(errorsFrom(*screen.log, "VKT_ChampionShipManager"), 0);
    screen.run.seconds(7.6);
    EXPECT_TRUE(b.next->activeSelf());
}

// ---------------------------------------------------------------------------
// The race set-up.

TEST(ChampionRace, OnlyTheStagesOpponentRidesOnTheCupsTrackWithTheCupsLaps) {
    struct Case {
        int cup;
        int opponent;
        int laps;  // MaxLaps afterwards (3: the scene's own value)
        int track; // the one active cup track, -1 none
    };
    // Cups 0 and 1 run one lap, cups 2 and 3 two. Cup 4 does not exist: no track is shown and the
    // scene's 3 laps stay, but the opponent is still set up, so only the cup's own part is
    // skipped.
    for (Case c : {Case{0, 1, 1, 0}, Case{1, 3, 1, 1}, Case{2, 2, 2, 2}, Case{3, 1, 2, 3},
                   Case{4, 2, 3, -1}}) {
        SCOPED_TRACE(fmt::format("cup {} against opponent {}", c.cup, c.opponent));
        RaceScreen screen(c.cup, 0, c.opponent);
        ChampionRace& race = screen.race;
        screen.run.frames(1);
        GameObject& rival = *race.riders[static_cast<std::size_t>(c.opponent - 1)];
        EXPECT_EQ(race.activeRiders(), std::vector<std::string>{rival.name()});
        EXPECT_EQ(rival.transform().position(), race.start->transform().position());
        EXPECT_EQ(race.champ->chalenger, c.opponent);
        EXPECT_EQ(race.champ->stagenbr, c.cup);
        EXPECT_EQ(race.champ->allplayers[0].get(), race.bike);
        EXPECT_TRUE(screen.log->contains(fmt::format("cHALLANGER nBR{}", c.opponent)));
        EXPECT_EQ(race.standings->MaxLaps, c.laps);
        EXPECT_EQ(race.activeTrack(), c.track);
        EXPECT_FALSE(race.props->activeSelf());
        // The list began with the player and three opponents. The two who do not ride must be
        // gone, or the standings would rank bikes that are not on the track.
        ASSERT_EQ(race.standings->Cars.size(), 2u);
        EXPECT_EQ(race.standings->Cars[0].Name, "You");
        EXPECT_EQ(race.standings->Cars[1].CarTransform.get(), &rival.transform());
        // The record of the rider who rides carries that rider's name.
        EXPECT_EQ(race.standings->Cars[1].Name, fmt::format("record {}", c.opponent));
        EXPECT_EQ(VKT_ChampionManager::current(), race.champ);
        EXPECT_EQ(errorsFrom(*screen.log, "VKT_ChampionManager"), c.track < 0 ? 1 : 0);
    }
}

TEST(ChampionRace, OutsideAChampionshipTheSetUpSwitchesItselfOff) {
    // The last argument turns the championship off while cup 2 and opponent 2 stay stored, so any
    // change to the riders, laps or tracks would show that the set-up ran when it should not.
    RaceScreen screen(2, 0, 2, false);
    ChampionRace& race = screen.race;
    screen.run.frames(1);
    EXPECT_FALSE(race.champ->gameObject().activeSelf());
    EXPECT_EQ(race.activeRiders().size(), 3u);
    EXPECT_EQ(race.standings->Cars.size(), 4u);
    EXPECT_EQ(race.standings->MaxLaps, 3);
    EXPECT_TRUE(race.props->activeSelf());
    EXPECT_EQ(race.activeTrack(), -1);
    for (GameObject* slot : race.slots)
        EXPECT_TRUE(slot->activeSelf()) << "every grid slot shows";
}

TEST(ChampionRace, AStoredOpponentWithoutARiderIsLoggedAndRaisesNoOne) {
    // Valid opponents are 1 to 3, so this takes the values just below and above the range and a
    // negative one.
    for (int opponent : {0, 4, -2}) {
        SCOPED_TRACE(opponent);
        RaceScreen screen(1, 0, opponent);
        ChampionRace& race = screen.race;
        screen.run.frames(1);
        EXPECT_TRUE(race.activeRiders().empty());
        // The list is still cut to two records, and the one kept is the first opponent's, with its
        // name and transform still belonging together.
        ASSERT_EQ(race.standings->Cars.size(), 2u);
        EXPECT_EQ(race.standings->Cars[1].Name, "record 1") << "the record keeps its bike";
        EXPECT_EQ(race.standings->Cars[1].CarTransform.get(), &race.riders[0]->transform());
        EXPECT_EQ(race.activeTrack(), 1);
        EXPECT_EQ(race.standings->MaxLaps, 1);
        EXPECT_EQ(errorsFrom(*screen.log, "VKT_ChampionManager"), 1);
    }
}

TEST(ChampionRace, ORemovedShiftsTheLaterRecordsForwardAndDropsTheLast) {
    struct Case {
        int index;
        std::vector<std::string> left;
    };
    // Removing index 1 from A, B, C, D moves C and D forward and gives A, C, D. An index at or
    // past the end has nothing to shift, so 4 and 9 just drop D. A negative index changes nothing
    // and is logged.
    for (const Case& c :
         {Case{0, {"B", "C", "D"}}, Case{1, {"A", "C", "D"}}, Case{2, {"A", "B", "D"}},
          Case{3, {"A", "B", "C"}}, Case{4, {"A", "B", "C"}}, Case{9, {"A", "B", "C"}},
          Case{-1, {"A", "B", "C", "D"}}}) {
        SCOPED_TRACE(c.index);
        RaceScreen screen(0, 0, 1);
        CarList list{record("A"), record("B"), record("C"), record("D")};
        // Taken before the removal, to check that shortening one list does not reach through to a
        // list that was assigned from it earlier.
        const CarList other = list;
        screen.race.champ->ORemoved(list, c.index);
        std::vector<std::string> left;
        for (const Car& car : list)
            left.push_back(car.Name);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(other.size(), 4u) << "another name of the old array keeps it";
        EXPECT_EQ(errorsFrom(*screen.log, "VKT_ChampionManager"), c.index < 0 ? 1 : 0);
    }
    // On an empty list there is no last record to drop, so the call must return with the list
    // still empty.
    RaceScreen screen(0, 0, 1);
    CarList empty;
    screen.race.champ->ORemoved(empty, 0);
    EXPECT_TRUE(empty.empty());
}

TEST(ChampionRace, TheFinishPointsBelongToTheCupAndTheStage) {
    struct Case {
        int cup, stage;
        bool first, second;
    };
    // Cups 0 and 1 use the first point for stages 0 and 1 and the second for the final. Cups 2 and
    // 3 use both points in the playoff and only the first afterwards. The last four rows have a
    // stage or a cup out of range and must switch on neither.
    const Case cases[] = {
        {0, 0, true, false},  {0, 1, true, false},   {0, 2, false, true},  {1, 0, true, false},
        {1, 1, true, false},  {1, 2, false, true},   {2, 0, true, true},   {2, 1, true, false},
        {2, 2, true, false},  {3, 0, true, true},    {3, 1, true, false},  {3, 2, true, false},
        {0, 3, false, false}, {3, -1, false, false}, {4, 0, false, false}, {-1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("cup {} stage {}", c.cup, c.stage));
        RaceScreen screen(c.cup, c.stage, 1);
        screen.run.frames(1);
        EXPECT_EQ(screen.race.finishes->stagenbr, c.stage);
        EXPECT_EQ(screen.race.finishPoints[0]->activeSelf(), c.first);
        EXPECT_EQ(screen.race.finishPoints[1]->activeSelf(), c.second);
    }
    // A track with one finish point where the cup wants two: logged, the first still on.
    RaceScreen screen(2, 0, 1);
    // Only the component's list is shortened; the second object stays in the scene, so the test
    // can check that it was not activated by some other way.
    screen.race.finishes->finishpoint.resize(1);
    screen.run.frames(1);
    EXPECT_TRUE(screen.race.finishPoints[0]->activeSelf());
    EXPECT_FALSE(screen.race.finishPoints[1]->activeSelf());
    EXPECT_EQ(errorsFrom(*screen.log, "VKT_stagemanget"), 1);
}

TEST(ChampionRace, TheStartingGridShowsThePlayerAndTheOpponentOnly) {
    RaceScreen screen(0, 0, 2);
    screen.run.frames(1);
    const auto& slots = screen.race.slots;
    EXPECT_TRUE(slots[0]->activeSelf());
    // Slot 1 stands for the opponent whichever rider was chosen. Opponent 2 is stored here, and
    // slot 2 must still stay hidden.
    EXPECT_TRUE(slots[1]->activeSelf());
    EXPECT_FALSE(slots[2]->activeSelf());
    EXPECT_FALSE(slots[3]->activeSelf());
    EXPECT_EQ(screen.race.playerSlotText->text, "Player(YOU)");

    // A player's slot without its name text: logged, the grid still set.
    RaceScreen bare(0, 0, 2);
    // Moving the text to the root leaves slot 0 with its picture as the only child, so looking up
    // the name finds nothing. This has to happen before the first frame, when the grid is set.
    bare.race.playerSlotText->transform().setParent(nullptr);
    bare.run.frames(1);
    EXPECT_TRUE(bare.race.slots[1]->activeSelf());
    EXPECT_FALSE(bare.race.slots[2]->activeSelf());
    EXPECT_EQ(errorsFrom(*bare.log, "VKT_startingGridmanger"), 1);
}

TEST(ChampionRace, TheResultPanelShowsTheWinnerAndTheLoserOfEachPlace) {
    struct Case {
        int place; // the player's
        int opponent;
    };
    // The player wins and loses against different opponents, so a board that always showed the
    // first opponent, or always put the player first, would fail in at least one case.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{1, 3}, Case{2, 2}}) {
        SCOPED_TRACE(fmt::format("player {} against opponent {}", c.place, c.opponent));
        RaceScreen screen(0, 0, c.opponent);
        ChampionRace& race = screen.race;
        screen.run.frames(1);
        // No race is ridden here, so the finishing order is written into the standings by hand
        // before the controller is told that the level is complete.
        race.standings->SavedList = race.standings->Cars;
        race.standings->Cars[0].newposition = c.place;
        // With two riders the places add up to 3, so the opponent takes the one the player did
        // not: 3 - 1 = 2 and 3 - 2 = 1.
        race.standings->Cars[1].newposition = 3 - c.place;
        race.gm->levelComplete();
        EXPECT_TRUE(race.resultPanel->activeSelf());
        const std::string rival = kNames[static_cast<std::size_t>(c.opponent - 1)];
        const SpriteHandle rivalPicture = screen.art.of(c.opponent);
        const bool won = c.place == 1;
        EXPECT_EQ(race.board->Winnername->text, won ? "You_BMX" : rival);
        EXPECT_EQ(race.board->LoserName->text, won ? rival : "You_BMX");
        EXPECT_EQ(race.winnerImage->sprite, won ? screen.art.player : rivalPicture);
        EXPECT_EQ(race.loserImage->sprite, won ? rivalPicture : screen.art.player);
    }
}

// ---------------------------------------------------------------------------
// A whole championship: the level screen's cup button, then for each stage
// the bracket screen and the race, the result, and the next-stage button,
// until the final sends the player back to the level screen.

struct Career {
    // One runtime carries the whole career, so the prefs pass the stage and the opponents from
    // scene to scene as they do in the game. The seed is in its options from the start, which
    // makes the draw repeatable.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Art art;
    VKT_champoinships* cup = nullptr;
    Data_Store* wallet = nullptr;
    Bracket bracket;
    ChampionRace race;

    Career(uint64_t seed, float balance)
        : rt([seed] {
              RuntimeOptions o;
              o.seed = seed;
              return o;
          }()) {
        rt.log().addSink(log);
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        rt.prefs().SetInt(PrefKeys::Champ, 1);
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        // The scene builders capture `this` and store new pointers each time they run, so the
        // career object must stay where it is while its runtime is in use. After a scene change,
        // read the members again instead of keeping old pointers.
        rt.registerScene("Levels", kLevelsScene, [this](Runtime& r) {
            r.prefs().SetInt(PrefKeys::Stage, 0); // as the level screen does on opening
            wallet = &r.createObject("Wallet").addComponent<Data_Store>();
            cup = &r.createObject("Cup").addComponent<VKT_champoinships>();
            cup->loading = loader(r, "bracket loading", kBracketScene).ref();
        });
        rt.registerScene("Bracket", kBracketScene,
                         [this](Runtime& r) { bracket.build(r, art, kRaceScene); });
        rt.registerScene("Race", kRaceScene, [this](Runtime& r) { race.build(r, art, true); });
        // The first scene is opened last, once all three are registered and the prefs are set.
        rt.loadSceneNow("Levels");
    }

    // Runs frames until the named scene is active and returns false when the time is up, so a
    // scene change that never happens fails the test instead of hanging it.
    bool reach(const std::string& scene, double maxSeconds) {
        return run.until([&] { return rt.activeSceneName() == scene; }, maxSeconds);
    }
    int pref(std::string_view key) { return rt.prefs().GetInt(key); }
};

TEST(Championship, ThreeStagesInTurnWhateverTheResults) {
    struct Case {
        uint64_t seed;
        int cup;
        std::array<int, 3> places; // the player's place in each stage
    };
    // The four cases take each cup once and mix wins and losses. The tournament goes on after a
    // defeat as well: in the third case the player comes second three times and still reaches the
    // final.
    const Case cases[] = {
        {1, 0, {1, 1, 1}}, {2, 2, {2, 1, 2}}, {7, 3, {2, 2, 2}}, {9, 1, {1, 2, 1}}};
    std::set<int> draws; // the cases between them meet every playoff draw
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("seed {} cup {}", c.seed, c.cup));
        Career career(c.seed, 1000);
        career.run.frames(1);
        career.cup->call("loadchamiopnship", fmt::format("{},250", c.cup));
        EXPECT_FLOAT_EQ(career.rt.prefs().GetFloat(PrefKeys::TotalScore), 750);
        // A fatal check, because the steps below read pointers that the bracket scene's builder
        // has to fill first.
        ASSERT_TRUE(career.reach("Bracket", 2));

        int drawn = 0;
        // Kept outside the stage loop, because the draw is made only in the playoff and the later
        // stages are checked against it.
        std::pair<int, int> others;
        for (int stage = 0; stage < 3; ++stage) {
            SCOPED_TRACE(fmt::format("stage {}", stage));
            Bracket& b = career.bracket;
            ASSERT_EQ(career.pref(PrefKeys::Stage), stage);
            // Taken before the first bracket frame, so the wait measured later covers the whole
            // stay on this screen.
            const double bracketOpened = career.rt.time().time();
            career.run.frames(1);
            if (stage == 0) {
                drawn = career.pref(PrefKeys::Opponent);
                draws.insert(drawn);
                others = kOthers.at(static_cast<std::size_t>(drawn));
                EXPECT_EQ(career.pref(PrefKeys::Opponent2), others.first);
                EXPECT_EQ(career.pref(PrefKeys::Opponent3), others.second);
            }
            // The order in which the opponents are met: the drawn one, then the other two in
            // ascending order. A draw of 2 gives 2, 1, 3, so the semi-final is against 1 and the
            // final against 3.
            const std::array<int, 3> met{drawn, others.first, others.second};
            const int opponent = met[static_cast<std::size_t>(stage)];
            const auto nameOf = [](int n) { return kNames[static_cast<std::size_t>(n - 1)]; };
            EXPECT_EQ(career.pref(PrefKeys::Opponent), opponent);
            EXPECT_EQ(b.manager->Opponent, opponent);
            // The playoff level keeps all three, the playoff opponent first.
            EXPECT_EQ(b.names(b.playoffNames),
                      (std::vector<std::string>{nameOf(drawn), nameOf(others.first),
                                                nameOf(others.second)}));
            // By the later stages the stored opponent has been replaced by the current one, so the
            // playoff opponent has to be worked out as the number missing from the other two: with
            // 1 and 3 stored, it was 2.
            EXPECT_EQ(b.playoff[0]->sprite, career.art.of(drawn));
            if (stage == 0) {
                EXPECT_EQ(b.panelText(0, 0), "Race in Progress");
                EXPECT_FALSE(b.semi[0]->gameObject().activeSelf());
            } else {
                // The scene is built anew for each stage with empty texts, so the empty string in
                // the final means that this stage writes nothing to the first panel.
                EXPECT_EQ(b.panelText(0, 0), stage == 1 ? "Race Finish" : "");
                EXPECT_EQ(b.names(b.semiNames),
                          (std::vector<std::string>{nameOf(others.first), nameOf(others.second)}));
                EXPECT_TRUE(b.semi[1]->gameObject().activeSelf());
                EXPECT_TRUE(b.allPanelsActive());
                EXPECT_FALSE(b.versus->activeSelf());
                EXPECT_EQ(b.playerSlots[1]->sprite, career.art.player);
                EXPECT_TRUE(b.playerSlots[1]->gameObject().activeSelf());
                EXPECT_EQ(b.panelText(4, 2), "SamiFinal");
                EXPECT_EQ(b.panelText(4, 3), "YOU");
            }
            if (stage == 1) {
                EXPECT_EQ(b.panelText(4, 4), nameOf(others.second));
                // Checked off before the wait and on after it, so an animator enabled as soon as
                // the screen opens would fail.
                EXPECT_FALSE(b.semiAnimator->enabled());
                career.run.seconds(1.6);
                EXPECT_TRUE(b.semiAnimator->enabled()) << "1.5 s after the semi-final opens";
            }
            if (stage == 2) {
                EXPECT_EQ(b.panelText(6, 2), "Final");
                EXPECT_EQ(b.panelText(6, 3), "YOU");
                EXPECT_EQ(b.panelText(6, 4), nameOf(others.second));
                EXPECT_EQ(b.final->sprite, career.art.of(others.second));
                EXPECT_TRUE(b.final->gameObject().activeSelf());
                EXPECT_TRUE(b.playerSlots[2]->gameObject().activeSelf());
                EXPECT_EQ(b.playerSlots[2]->sprite, career.art.player);
            }

            // The limit leaves room above the 7.5 s of the bracket, and the next check makes sure
            // the race did not open sooner. In the semi-final 1.6 s of that wait has already
            // passed.
            ASSERT_TRUE(career.reach("Race", 10));
            EXPECT_GE(career.rt.time().time() - bracketOpened, 7.5);
            // The race's components do their set-up on this frame, so the checks on riders, track
            // and laps must come after it.
            career.run.frames(1);
            ChampionRace& race = career.race;
            EXPECT_EQ(race.champ->chalenger, opponent);
            EXPECT_EQ(race.activeRiders(), std::vector<std::string>{nameOf(opponent)});
            EXPECT_EQ(race.activeTrack(), c.cup);
            EXPECT_EQ(race.standings->MaxLaps, c.cup < 2 ? 1 : 2);
            ASSERT_EQ(race.standings->Cars.size(), 2u);
            EXPECT_EQ(race.standings->Cars[1].CarTransform.get(),
                      &race.riders[static_cast<std::size_t>(opponent - 1)]->transform());
            // The playoff of cups 2 and 3 is the one case with both finish points on, so it is
            // named once and used in the check of the second point.
            const bool two = c.cup >= 2 && stage == 0;
            EXPECT_EQ(race.finishPoints[0]->activeSelf(), c.cup >= 2 || stage < 2);
            EXPECT_EQ(race.finishPoints[1]->activeSelf(), two || (c.cup < 2 && stage == 2));

            // The finish: the finish trigger marks the stage finished, the
            // controller fills the result panel, the player presses next stage.
            const int place = c.places[static_cast<std::size_t>(stage)];
            // The results are set by hand in place of a ridden race, and they must be in the
            // standings before levelComplete fills the panel from them.
            race.standings->SavedList = race.standings->Cars;
            race.standings->Cars[0].newposition = place;
            race.standings->Cars[1].newposition = 3 - place;
            race.gm->isstagefinich = true;
            race.gm->levelComplete();
            EXPECT_EQ(race.board->Winnername->text, place == 1 ? "You_BMX" : nameOf(opponent));
            race.gm->nextStage();
            if (stage < 2) {
                // The stage is advanced at the button press, before the bracket loads, because the
                // new bracket reads it to choose the opponent.
                EXPECT_EQ(career.pref(PrefKeys::Stage), stage + 1);
                ASSERT_TRUE(career.reach("Bracket", 2));
            } else {
                // Read before the level scene opens, since its builder sets the stage back to 0.
                // After the final the stage must not advance to 3, which the bracket does not
                // know.
                EXPECT_EQ(career.pref(PrefKeys::Stage), 2);
                ASSERT_TRUE(career.reach("Levels", 2)) << "after the final, the next level";
            }
        }
        // The log covers the whole career, so a single error from one of these components in any
        // of the three stages fails the case.
        for (std::string_view who :
             {"VKT_champoinships", "VKT_ChampionShipManager", "VKT_ChampionManager",
              "VKT_stagemanget", "VKT_startingGridmanger"})
            EXPECT_EQ(errorsFrom(*career.log, who), 0) << who;
    }
    // Guards the choice of seeds: if the draw changes so that the four seeds no longer meet all
    // three opponents, this fails and other seeds are needed.
    EXPECT_EQ(draws, (std::set<int>{1, 2, 3}));
}

} // namespace
