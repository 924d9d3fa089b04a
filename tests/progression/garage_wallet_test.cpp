// The bike garage with its wallet, the balance labels and the coin pick-ups.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/physics/physics.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/coin.hpp"
#include "progression/coins_store.hpp"
#include "progression/coint_manager.hpp"
#include "progression/data_store.hpp"
#include "progression/in_app_coins.hpp"
#include "progression/vehicle_lock_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_truck_switch_manager.hpp"

using namespace berm;

namespace {

// Exercises the garage, the balance labels and the coin pick-ups together with a real wallet,
// mostly by acting on one component and reading the effect in another or in the preference store.
// The garage tests load a registered scene, whose builder wires the panels before the first frame,
// then browse and buy through the manager's methods. The pick-up tests move a tagged rider into
// trigger colliders and follow the cash, the balance and the chain of coins. Errors are counted
// from a captured log, so a run can be shown to have logged none or an exact number.
int errorCount(const CaptureSink& sink) {
    int n = 0;
    for (const LogLine& l : sink.lines)
        n += l.level == LogLevel::Error;
    return n;
}

// `name` doubles as the preference key under which ownership is saved, so two bikes with one name
// are owned together. The three ratings are on a scale of 100 and appear on the sliders divided by
// it.
struct Bike {
    std::string name;
    int price;
    float speed, power, handling;
};

// The order matters: tests reach Falcon with one step right and Viper with one step left from
// Rookie, and the amounts they expect come from these prices.
const std::vector<Bike> kBikes = {
    {"Rookie", 0, 40, 30, 80},
    {"Falcon", 500, 70, 60, 50},
    {"Viper", 1200, 95, 90, 40},
};

// The garage scene: a wallet and the garage with every panel, label and
// button wired. The scene is registered, so it can be left and entered again.
struct Garage {
    // Declared first because the runner below is constructed from it, and members are initialised
    // in order of declaration.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::vector<Bike> bikes;

    // Filled each time the scene is built.
    Data_Store* wallet = nullptr;
    // These pointers are replaced on every load, so don't keep a copy of one across `enter()`.
    vehicleLockManager* garage = nullptr;
    GameObject *outOfCash = nullptr, *holder = nullptr, *loading = nullptr, *back = nullptr;
    GameObject *buy = nullptr, *play = nullptr, *tag = nullptr;
    Text *cash = nullptr, *price = nullptr, *name = nullptr;
    Slider *speed = nullptr, *power = nullptr, *handling = nullptr;
    std::vector<GameObject*> models, previews;

    // The balance and the scene have to be in place before `enter()`, which builds the wallet at
    // once. The registered builder captures `this`, so a Garage must stay where it was constructed
    // and not be copied or moved.
    explicit Garage(float balance, std::vector<Bike> list = kBikes) : bikes(std::move(list)) {
        rt.log().addSink(log);
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        rt.registerScene("Garage", 3, [this](Runtime& r) { build(r); });
        enter();
    }

    // Usable again at any time to leave and re-enter the garage: the scene is rebuilt, while the
    // preferences in `rt` carry over. The frame afterwards lets the new components start before
    // anything is checked.
    void enter() {
        rt.loadSceneNow("Garage");
        run.frames(1);
    }

    static GameObject& panel(Runtime& r, const std::string& n, bool shown) {
        GameObject& o = r.createObject(n);
        o.setActive(shown);
        return o;
    }

    // Runs on each load of the scene. The lists are emptied first, since otherwise the entries of
    // the previous load would stay in front and index k would no longer mean bike k.
    void build(Runtime& r) {
        models.clear();
        previews.clear();
        wallet = &r.createObject("Wallet").addComponent<Data_Store>();
        // Built visible on purpose, so that finding it hidden after the first frame shows the
        // garage closed it.
        outOfCash = &panel(r, "Out of cash", true);
        holder = &panel(r, "Garage panel", true);
        loading = &panel(r, "Race loading", false);
        back = &panel(r, "Menu loading", false);
        buy = &panel(r, "Buy", true);
        play = &panel(r, "Play", true);
        tag = &panel(r, "Price tag", true);
        cash = &r.createObject("Cash").addComponent<Text>();
        price = &r.createObject("Price").addComponent<Text>();
        name = &r.createObject("Name").addComponent<Text>();
        speed = &r.createObject("Speed").addComponent<Slider>();
        power = &r.createObject("Power").addComponent<Slider>();
        handling = &r.createObject("Handling").addComponent<Slider>();
        // The fields are filled in after the component is added but before the frame in `enter()`,
        // so the manager meets a complete panel when it starts.
        garage = &r.createObject("Garage").addComponent<vehicleLockManager>();
        garage->outOfCash = outOfCash->ref();
        garage->truckHolder = holder->ref();
        garage->loading = loading->ref();
        garage->backLoaing = back->ref();
        garage->plyerCash = cash->ref<Text>();
        garage->priceText = price->ref<Text>();
        garage->name = name->ref<Text>();
        garage->buyBTN = buy->ref();
        garage->playBTN = play->ref();
        garage->priceTextHolder = tag->ref();
        garage->speedSlider = speed->ref<Slider>();
        garage->powerSlider = power->ref<Slider>();
        garage->handlingSlider = handling->ref<Slider>();
        // `models`, `previews`, `cars` and `bicycles` grow together and share their index with
        // `bikes`; the checks rely on that.
        for (const Bike& b : bikes) {
            models.push_back(&r.createObject(b.name + " model"));
            previews.push_back(&r.createObject(b.name + " preview"));
            Vehicle v;
            v.CarObject = models.back()->ref();
            v.Name = b.name;
            v.price = b.price;
            v.speed = b.speed;
            v.power = b.power;
            v.handeling = b.handling;
            garage->cars.push_back(v);
            garage->bicycles.push_back(previews.back()->ref());
        }
    }

    // Gives the index of the active model, or -1 when none is active. If several are, the
    // expectation inside fails and the last one is returned.
    int shownModel() const {
        int shown = -1;
        for (size_t k = 0; k < models.size(); ++k)
            if (models[k]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one bike at a time";
                shown = static_cast<int>(k);
            }
        return shown;
    }
    // The panel shows bike `k` with the buttons its ownership calls for.
    void expectShowing(int k, bool owned) {
        // Expected values are taken from the fixture's own list rather than from `garage->cars`,
        // so a change the manager made to its copy would be noticed.
        const Bike& b = bikes[static_cast<size_t>(k)];
        EXPECT_EQ(garage->index, k);
        EXPECT_EQ(shownModel(), k);
        EXPECT_EQ(name->text, b.name);
        EXPECT_EQ(price->text, fmt::format("{}", b.price));
        EXPECT_EQ(garage->currentCarPrice, b.price);
        // A speed of 70 should put the slider at 0.7.
        EXPECT_FLOAT_EQ(speed->value(), b.speed / 100);
        EXPECT_FLOAT_EQ(power->value(), b.power / 100);
        EXPECT_FLOAT_EQ(handling->value(), b.handling / 100);
        // Play and buy exclude each other, and the price tag goes with buy.
        EXPECT_EQ(play->activeSelf(), owned);
        EXPECT_EQ(buy->activeSelf(), !owned);
        EXPECT_EQ(tag->activeSelf(), !owned);
    }
};

} // namespace

TEST(Garage, AFreshInstallOwnsOnlyTheFirstBike) {
    Garage g(0);
    // Ownership is an int of 1 under the bike's name, and the garage itself has to write it for
    // the first bike on a fresh install.
    EXPECT_EQ(g.rt.prefs().GetInt("Rookie"), 1);
    EXPECT_FALSE(g.garage->cars[0].isLocked);
    EXPECT_TRUE(g.garage->cars[1].isLocked);
    EXPECT_TRUE(g.garage->cars[2].isLocked);
    g.expectShowing(0, true);
    EXPECT_FALSE(g.outOfCash->activeSelf());
    EXPECT_EQ(g.cash->text, "0");
    EXPECT_EQ(errorCount(*g.log), 0);
}

TEST(Garage, TheBalanceLabelShowsWholeCoinsWithoutADecimalPoint) {
    struct Case {
        float balance;
        const char* label;
    };
    // The same formatting has to keep a real fraction, as in 420.5, and drop an empty one, as in
    // 500.
    for (Case c : {Case{500, "500"}, Case{420.5f, "420.5"}, Case{0, "0"}, Case{1200, "1200"}}) {
        Garage g(c.balance);
        EXPECT_EQ(g.cash->text, c.label);
    }
}

TEST(Garage, ABikeIsBoughtOnlyWhenTheBalanceCoversItsPrice) {
    struct Case {
        float balance;
        bool bought;
        float left;
    };
    const Case cases[] = {
        {500, true, 0},    // exactly the price: bought, nothing left
        {499, false, 499}, // one coin short: the out-of-cash panel
        {1000, true, 500},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("balance {}", c.balance));
        Garage g(c.balance);
        // Selects index 1; the purchase acts on the bike being shown.
        g.garage->call("moveRight"); // Falcon, 500
        g.garage->call("buyVehicle");
        EXPECT_FLOAT_EQ(g.wallet->totalScore, c.left);
        EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), c.left);
        EXPECT_EQ(g.rt.prefs().GetInt("Falcon"), c.bought ? 1 : 0);
        EXPECT_EQ(g.garage->cars[1].isLocked, !c.bought);
        // A refused purchase swaps the garage panel for the out-of-cash panel, so exactly one of
        // the two is visible either way.
        EXPECT_EQ(g.outOfCash->activeSelf(), !c.bought);
        EXPECT_EQ(g.holder->activeSelf(), c.bought);
        EXPECT_EQ(g.play->activeSelf(), c.bought);
        EXPECT_EQ(g.buy->activeSelf(), !c.bought);
        EXPECT_EQ(g.tag->activeSelf(), !c.bought);
        if (c.bought) {
            EXPECT_EQ(g.cash->text, fmt::format("{}", c.left));
        } else {
            // Going back must undo that swap; the bike stays locked and the balance untouched.
            g.garage->call("backToSelection");
            EXPECT_FALSE(g.outOfCash->activeSelf());
            EXPECT_TRUE(g.holder->activeSelf());
        }
        // Leaving and entering the garage again keeps the outcome.
        g.enter();
        EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), c.left);
        EXPECT_EQ(g.cash->text, fmt::format("{}", c.left));
        // The manager and its car list are new after the reload, so the lock state can only have
        // come from the saved preference.
        EXPECT_EQ(g.garage->cars[1].isLocked, !c.bought);
        EXPECT_EQ(errorCount(*g.log), 0);
    }
}

TEST(Garage, BrowsingWrapsAtBothEnds) {
    Garage g(0);
    struct Step {
        const char* op;
        int index;
    };
    // The index moves by one and wraps over three bikes: left of 0 is 2, and right of 2 is 0.
    const Step steps[] = {
        {"moveLeft", 2},                                      // from the first bike to the last
        {"moveLeft", 1},  {"moveRight", 2}, {"moveRight", 0}, // from the last bike to the first
        {"moveRight", 1},
    };
    for (const Step& s : steps) {
        g.garage->call(s.op);
        SCOPED_TRACE(fmt::format("{} to {}", s.op, s.index));
        // Nothing is bought and the balance is 0, so only the first bike may show as owned.
        g.expectShowing(s.index, s.index == 0);
    }
    EXPECT_TRUE(g.log->contains("index of bicycle2"));
}

TEST(Garage, TwoBikesWithOneNameShareTheirOwnership) {
    std::vector<Bike> list = kBikes;
    // The price stays at 1200, unlike the other Falcon's 500, so the two purchases can be told
    // apart by the amount charged.
    list[2].name = "Falcon"; // a second Falcon, in another colour
    Garage g(2000, list);
    g.garage->moveRight();
    g.garage->buyVehicle();
    // 2000 - 500; buying the first Falcon also unlocks the one at index 2.
    EXPECT_FLOAT_EQ(g.wallet->totalScore, 1500);
    g.garage->moveRight();
    g.expectShowing(2, true);
    EXPECT_FALSE(g.garage->cars[2].isLocked);
    // A second charge would show as 1500 - 1200 = 300.
    g.garage->buyVehicle(); // owned already: nothing is charged
    EXPECT_FLOAT_EQ(g.wallet->totalScore, 1500);
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 1500);
}

TEST(Garage, PlayRidesTheBikeShownAndBackLeavesForTheMenu) {
    Garage g(5000);
    // The selection is static and survives from one test to the next, so it is set to a value
    // other than the 2 expected below.
    VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
    // Wraps from the first bike to Viper at index 2, which costs 1200 of the 5000.
    g.garage->moveLeft();
    g.garage->buyVehicle();
    g.garage->call("playGame");
    EXPECT_EQ(VKT_TruckSwitchManager::SELECTED_TRUCK, 2);
    EXPECT_TRUE(g.loading->activeSelf());
    // The two loading panels are separate: playing must not raise the one for the menu.
    EXPECT_FALSE(g.back->activeSelf());
    g.garage->call("backToMain");
    EXPECT_TRUE(g.back->activeSelf());
}

TEST(Garage, DoneRereadsOwnershipAndTheWallet) {
    Garage g(0);
    g.garage->moveRight();
    // Both changes bypass the garage: the preference is written directly and the wallet earns on
    // its own. `done` has to pick them up without moving the selection away from index 1.
    g.rt.prefs().SetInt("Falcon", 1); // owned elsewhere, e.g. through a reward
    g.wallet->PurchasCoins(250);
    g.garage->call("done");
    g.expectShowing(1, true);
    EXPECT_EQ(g.cash->text, "250");
}

TEST(Garage, BikeIndexesOutsideTheListAreLoggedAndChangeNothing) {
    Garage g(0);
    // Gives the previews a known state that differs from the garage's own index, which stays at 0.
    g.garage->call("BMX_Select", 1);
    for (size_t k = 0; k < g.previews.size(); ++k)
        EXPECT_EQ(g.previews[k]->activeSelf(), k == 1);
    // Only errors logged from here on count: three bad indexes times two calls make six.
    const int before = errorCount(*g.log);
    // Covers below the list, one past its end and far beyond it.
    for (int bad : {-1, 3, 40}) {
        SCOPED_TRACE(bad);
        g.garage->call("BMX_Select", bad);
        g.garage->call("changeDiscription", bad);
        for (size_t k = 0; k < g.previews.size(); ++k)
            EXPECT_EQ(g.previews[k]->activeSelf(), k == 1);
        g.expectShowing(0, true);
    }
    EXPECT_EQ(errorCount(*g.log), before + 6);
}

TEST(Garage, AGarageWithoutBikesOrWalletIsLoggedNotACrash) {
    Runtime rt;
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    // No wallet exists and none of the manager's fields are wired, so each call below has to cope
    // with missing references as well as an empty list.
    auto& garage = rt.createObject("Garage").addComponent<vehicleLockManager>();
    HeadlessRunner(rt).frames(1);
    garage.moveLeft();
    garage.moveRight();
    garage.buyVehicle();
    garage.done();
    // Only the presence of errors is required, not their number.
    EXPECT_GT(errorCount(*log), 0);
}

// ---- balance labels ----

TEST(BalanceLabels, CoinsStoreFollowsTheWalletAndInAppCoinsTheStore) {
    Runtime rt;
    HeadlessRunner run(rt);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 300);
    auto& wallet = rt.createObject("Wallet").addComponent<Data_Store>();
    auto& live = rt.createObject("Live label").addComponent<Text>();
    auto& once = rt.createObject("Shop label").addComponent<Text>();
    auto& store = rt.createObject("Coins").addComponent<Coins_Store>();
    store._CoinsCount = live.ref<Text>();
    auto& inApp = rt.createObject("In-app coins").addComponent<InAppCoins>();
    inApp._CoinsCount = once.ref<Text>();
    // Set as soon as the component is added, before any frame.
    EXPECT_EQ(Coins_Store::_Instance.get(), &store);
    run.frames(1);
    EXPECT_EQ(live.text, "300");
    EXPECT_EQ(once.text, "300");

    // 300 + 20.5 gives 320.5. One frame is enough for the live label, while the shop label keeps
    // its old text until `UpdateCoins` is called.
    wallet.PurchasCoins(20.5f);
    run.frames(1);
    EXPECT_EQ(live.text, "320.5") << "every frame";
    EXPECT_EQ(once.text, "300") << "only when asked";
    inApp.call("UpdateCoins");
    EXPECT_EQ(once.text, "320.5");

    // The newest component takes over the instance pointer, and frames must run even though its
    // label was never set.
    auto& bare = rt.createObject("No label").addComponent<Coins_Store>();
    run.frames(2);
    EXPECT_EQ(Coins_Store::_Instance.get(), &bare);
}

// ---- coin pick-ups ----

namespace {

struct CoinTrack {
    Runtime rt;
    // Installed before the constructor body creates any collider or rigid body.
    PhysicsWorld& world = PhysicsWorld::install(rt);
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Data_Store* wallet = nullptr;
    cointManager* counter = nullptr;
    AudioSource* sound = nullptr;
    Text* label = nullptr;
    std::vector<GameObject*> coins;
    GameObject* rider = nullptr;

    // `count` coins 10 m apart along +Z; only the first one shows.
    CoinTrack(int count, int cash, float balance = 750) {
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::PlayerCash, cash);
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        // Lives until the constructor returns, so everything below is created inside this scope.
        Runtime::BuildScope build(rt);
        wallet = &rt.createObject("Data_Store").addComponent<Data_Store>();
        GameObject& c = rt.createObject("Coins counter");
        counter = &c.addComponent<cointManager>();
        sound = &c.addComponent<AudioSource>();
        // Without this, a sound started on its own could add to the play count, which is compared
        // with the number of coins taken.
        sound->playOnAwake = false;
        sound->clip = makeAudioClip("coin", 0.3f);
        label = &rt.createObject("Coins label").addComponent<Text>();
        counter->totalCoinsText = label->ref<Text>();
        for (int k = 0; k < count; ++k) {
            GameObject& o = rt.createObject(fmt::format("Coin {}", k + 1));
            o.transform().setPosition({0, 1, 10.0f * static_cast<float>(k + 1)});
            auto& trigger = o.addComponent<SphereCollider>();
            trigger.isTrigger = true;
            auto& pickUp = o.addComponent<coin>();
            // Every coin reports to the same counter, which holds the cash and the label.
            pickUp.mCoinManager = counter->ref<cointManager>();
            pickUp.rotationDirection = {0, 90, 0};
            pickUp.speed = 2;
            coins.push_back(&o);
        }
        // Links coin k to coin k + 1 and hides the latter. The last coin gets no successor, and
        // with a single coin the loop does not run.
        for (int k = 0; k + 1 < count; ++k) {
            coins[static_cast<size_t>(k)]->getComponent<coin>()->nextCoin =
                coins[static_cast<size_t>(k + 1)]->ref();
            coins[static_cast<size_t>(k + 1)]->setActive(false);
        }
        rider = &rt.createObject("Player bike");
        rider->setTag("Player");
        // Coins react to this tag; a test changes it to show that other riders are ignored.
        rider->transform().setPosition({0, 1, 0});
        rider->addComponent<BoxCollider>().size = Vec3(1);
        auto& body = rider->addComponent<Rigidbody>();
        // Kinematic, so the rider stays where `rideTo` puts it instead of falling or being pushed.
        body.setIsKinematic(true);
    }

    // Jumps straight to the place rather than travelling, so coins in between are not touched. The
    // frames that follow give physics time to report the overlap.
    void rideTo(float z) {
        rider->transform().setPosition({0, 1, z});
        run.frames(3);
    }
};

} // namespace

TEST(CoinPickUps, EachCoinAddsFiveToTheRaceCashAndTheBalanceAndRevealsTheNext) {
    CoinTrack t(3, 20);
    t.run.frames(1);
    EXPECT_EQ(t.counter->totalCoins, 20);
    EXPECT_EQ(t.label->text, "20");
    struct Step {
        float z;
        int cash;
        std::vector<bool> shown;
    };
    // Cash rises by 5 at z = 10, 20 and 30, going 20, 25, 30, 35. At 25 the third coin is already
    // showing but out of reach, so nothing changes.
    const Step ride[] = {
        {5, 20, {true, false, false}}, // between coins: nothing
        {10, 25, {false, true, false}}, {20, 30, {false, false, true}},
        {25, 30, {false, false, true}}, {30, 35, {false, false, false}},
    };
    for (const Step& s : ride) {
        SCOPED_TRACE(fmt::format("z = {}", s.z));
        t.rideTo(s.z);
        EXPECT_EQ(t.rt.prefs().GetInt(PrefKeys::PlayerCash), s.cash);
        EXPECT_EQ(t.label->text, fmt::format("{}", s.cash));
        for (size_t k = 0; k < s.shown.size(); ++k)
            EXPECT_EQ(t.coins[k]->activeSelf(), s.shown[k]) << "coin " << k + 1;
    }
    EXPECT_EQ(t.sound->playCount(), 3);
    // A coin picked up is paid into the balance too, which every coin display shows.
    EXPECT_FLOAT_EQ(t.rt.prefs().GetFloat(PrefKeys::TotalScore), 765);
    // 750 + 3 * 5, the same in the wallet as in the store.
    EXPECT_FLOAT_EQ(t.wallet->totalScore, 765);
    EXPECT_EQ(errorCount(*t.log), 0);
}

TEST(CoinPickUps, OnlyThePlayerTakesACoinAndEachCountsOnce) {
    CoinTrack t(1, 0);
    t.run.frames(1);
    // The rider now stands in the coin under another tag: no cash is added and the coin stays.
    t.rider->setTag("Opponent_1");
    t.rideTo(10);
    EXPECT_EQ(t.rt.prefs().GetInt(PrefKeys::PlayerCash), 0);
    EXPECT_TRUE(t.coins[0]->activeSelf());
    t.rider->setTag("Player");
    auto* pickUp = t.coins[0]->getComponent<coin>();
    Collider& bike = *t.rider->getComponent<Collider>();
    // The handler is called directly to deliver two reports back to back. The second must be
    // ignored, leaving 5 rather than 10.
    pickUp->OnTriggerEnter(bike);
    pickUp->OnTriggerEnter(bike); // a second report in the same step
    EXPECT_EQ(t.rt.prefs().GetInt(PrefKeys::PlayerCash), 5);
}

TEST(CoinPickUps, ThePickUpCountsFromTheStoredCash) {
    CoinTrack t(1, 10);
    t.run.frames(1);
    // The counter already loaded 10 in its first frame. Adding to that copy would give 15 and lose
    // the 100 written here, so it has to read the store again.
    t.rt.prefs().SetInt(PrefKeys::PlayerCash, 100); // rewritten by the race clock meanwhile
    t.counter->call("updateCoins");
    EXPECT_EQ(t.rt.prefs().GetInt(PrefKeys::PlayerCash), 105);
    EXPECT_EQ(t.counter->totalCoins, 105);
}

TEST(CoinPickUps, ACoinSpinsByItsDirectionTimesItsSpeed) {
    CoinTrack t(1, 0);
    // The direction of 90 times the speed of 2 is 180 degrees per second, hence about 90 after
    // half a second; the tolerance of 2 degrees leaves room for frame steps.
    t.run.seconds(0.5);
    // 90 degrees per second per unit of speed, speed 2, for half a second.
    EXPECT_NEAR(t.coins[0]->transform().eulerAngles().y, 90, 2);
}
