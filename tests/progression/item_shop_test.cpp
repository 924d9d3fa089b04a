// The item shop: the weapon list with its first run, browsing, buying and
// equipping; the grenade and health-kit counter; the shop wallet; the
// insufficient-coins and no-network panels; and the watch-a-video offers,
// also through the ad manager on the stand-in ad SDKs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/connectionavailabilty_modified.hpp"
#include "progression/data_store.hpp"
#include "progression/store.hpp"
#include "progression/store_controller.hpp"
#include "progression/store_panel.hpp"
#include "progression/unsufficienct_amount_panel.hpp"
#include "race/pref_keys.hpp"
#include "tests/ads/ad_rig.hpp"

using namespace berm;

namespace {

// Adds one for each line at Error level, since the comparison yields 0 or 1; lines at other levels
// add nothing. The sink keeps what it captured since it was attached, so a test that measures one
// action has to take the count before it and compare the difference.
int errorCount(const CaptureSink& sink) {
    int n = 0;
    for (const LogLine& l : sink.lines)
        n += l.level == LogLevel::Error;
    return n;
}

// One row of the weapon list a test passes in. The row's position in the vector is the index the
// store methods take, while `number` picks the save key. The two agree in kWeapons and are
// deliberately different in the test with numbers 5 and 6.
struct WeaponEntry {
    float price;
    int number; // its "Weapon_" key
};

// Prices 0, 300 and 800; weapon numbers follow the positions.
const std::vector<WeaponEntry> kWeapons = {{0, 0}, {300, 1}, {800, 2}};

// A shop screen with every piece of the Part wired on `rt`: the wallet, the
// weapon shop with its models, info panels and buttons, the item counter and
// both panels.
struct ShopScene {
    // The scene only borrows the runtime, so whoever holds both must keep the runtime alive
    // longer. Shop and AdShop do this by declaring the runtime, or the rig that holds it, before
    // the scene pointer.
    Runtime& rt;
    // The raw pointers here and below point to components and objects made through `rt`. The scene
    // never deletes them, so they must not be used once the runtime is gone.
    StoreController* wallet = nullptr;
    Store* store = nullptr;
    StorePanel* items = nullptr;
    UnsufficienctAmountPanel* shortPanel = nullptr;
    ConnectionavailabiltyModified* noNetwork = nullptr;
    GameObject *confirm = nullptr, *buy = nullptr, *equip = nullptr;
    GameObject *shopPanel = nullptr, *prevPanel = nullptr, *nextPanel = nullptr;
    GameObject *itemsPanel = nullptr, *itemsBack = nullptr;
    GameObject *shortObject = nullptr, *noNetworkObject = nullptr;
    Text *price = nullptr, *grenadeLabel = nullptr, *coinLabel = nullptr, *kitLabel = nullptr;
    Image* picture = nullptr;
    // The order matters: position 0 is the health kit, 1 the grenade and 2 the coins. The panel
    // gets the same list as its icons, and the tests compare the picture shown with these
    // positions.
    std::vector<SpriteHandle> icons = {makeSprite("kit", {64, 64}), makeSprite("grenade", {64, 64}),
                                       makeSprite("coins", {64, 64})};
    // Three lists filled side by side, one object per weapon, so the same index reaches a weapon's
    // model, its info panel and its locked title.
    std::vector<GameObject*> models, infos, titles;

    // `noNetworkActive` false: the no-network panel's object starts inactive,
    // so it never registers and the insufficient-coins panel has to find it.
    explicit ShopScene(Runtime& runtime, const std::vector<WeaponEntry>& weapons = kWeapons,
                       bool noNetworkActive = true)
        : rt(runtime) {
        // The scope lasts to the end of the constructor and so covers every addComponent and the
        // wiring after it. Components are added first and get their references line by line, so
        // the scene is half wired until the last statement.
        Runtime::BuildScope build(rt);
        // Creates an object and switches it off at once. It is used for everything the screen
        // should reveal by itself, so a test that later finds such an object active knows the shop
        // code switched it on.
        auto hidden = [&](const std::string& name) {
            GameObject& o = rt.createObject(name);
            o.setActive(false);
            return &o;
        };
        wallet = &rt.createObject("StoreController").addComponent<StoreController>();

        auto& shop = rt.createObject("Store");
        store = &shop.addComponent<Store>();
        for (std::size_t k = 0; k < weapons.size(); ++k) {
            titles.push_back(hidden("LockedTitle" + std::to_string(k)));
            models.push_back(hidden("Model" + std::to_string(k)));
            infos.push_back(hidden("Info" + std::to_string(k)));
            // Each weapon starts locked and not selected, as the scene editor would leave it. A
            // test that finds a weapon unlocked therefore knows the store did it, from the save or
            // through a purchase.
            store->AllWeapons.push_back(
                {weapons[k].price, true, false, titles.back()->ref(), weapons[k].number});
            store->AllWeapon3DMesh.push_back(models.back()->ref());
            store->WeaponInfo.push_back(infos.back()->ref());
        }
        confirm = hidden("ConfirmPurchase");
        buy = hidden("Buy");
        equip = hidden("Equip");
        shopPanel = &rt.createObject("ShopPanel");
        prevPanel = hidden("Prev");
        nextPanel = hidden("Next");
        price = &rt.createObject("Price").addComponent<Text>();
        store->ConfirmPurchasepanel = confirm->ref();
        store->WeaponPrice = price->ref<Text>();
        store->BuyButton = buy->ref();
        store->EquipedButton = equip->ref();
        store->Currentpanel = shopPanel->ref();
        store->PrevPanel = prevPanel->ref();
        store->NextPanel = nextPanel->ref();

        items = &rt.createObject("StorePanel").addComponent<StorePanel>();
        grenadeLabel = &rt.createObject("Grenades").addComponent<Text>();
        coinLabel = &rt.createObject("Coins").addComponent<Text>();
        kitLabel = &rt.createObject("Kits").addComponent<Text>();
        itemsPanel = &rt.createObject("ItemsPanel");
        itemsBack = hidden("ItemsBack");
        items->GernaCount = grenadeLabel->ref<Text>();
        items->CoinsCount = coinLabel->ref<Text>();
        items->HealthPackets = kitLabel->ref<Text>();
        items->CurrentPanel = itemsPanel->ref();
        items->PreviousPanel = itemsBack->ref();

        shortObject = hidden("NotEnoughCoins");
        // The component sits on an active object of its own, apart from the hidden object it shows
        // and closes. Hiding the panel therefore does not switch off the component that has to
        // open it again.
        shortPanel =
            &rt.createObject("UnsufficienctAmountPanel").addComponent<UnsufficienctAmountPanel>();
        picture = &rt.createObject("Picture").addComponent<Image>();
        shortPanel->thisPanel = shortObject->ref();
        shortPanel->itmeIcons = icons;
        shortPanel->TargetImage = picture->ref<Image>();

        auto& network = rt.createObject("Connection");
        // The active state is set before the component is added, so with `noNetworkActive` false
        // the component belongs to an inactive object from the start.
        network.setActive(noNetworkActive);
        noNetwork = &network.addComponent<ConnectionavailabiltyModified>();
        noNetworkObject = hidden("NoNetwork");
        noNetwork->NonetworkPanel = noNetworkObject->ref();
    }

    PreferenceStore& prefs() { return rt.prefs(); }
    float timeScale() { return rt.time().timeScale(); }
    // Returns the index of the one active model, -1 when none is active and -2 when several are.
    // Comparing the result with an index therefore also proves that the other models are hidden:
    // with models 0 and 2 both on, the answer is -2 and not 0.
    int shownModel() const {
        int shown = -1;
        for (std::size_t k = 0; k < models.size(); ++k)
            if (models[k]->activeSelf()) {
                if (shown >= 0)
                    return -2; // more than one
                shown = static_cast<int>(k);
            }
        return shown;
    }
    // The three item markers as "Health,Gernades,Coins".
    std::string markers() {
        // A marker that was never written reads as 0, so a fresh shop gives "0,0,0". After a
        // grenade purchase the player cannot pay for, the string is "0,1,0".
        return std::to_string(prefs().GetInt(PrefKeys::Health)) + "," +
               std::to_string(prefs().GetInt(PrefKeys::Gernades)) + "," +
               std::to_string(prefs().GetInt(PrefKeys::Coins));
    }
};

// A shop on a runtime of its own, without ads. Preferences are set before the
// scene wakes up.
struct Shop {
    // Must stay the first member: the runner is built from it, and members are destroyed in
    // reverse order, so the scene and the runner go before the runtime they refer to.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<ShopScene> scene;

    explicit Shop(float balance, const std::vector<WeaponEntry>& weapons = kWeapons,
                  const std::function<void(PreferenceStore&)>& setup = {},
                  bool noNetworkActive = true) {
        // The sink is attached before the scene exists so that errors logged while it starts are
        // captured too. The test of saved weapon indexes outside the list counts exactly those.
        rt.log().addSink(log);
        // The balance is written before `setup` runs, so a setup function may replace it along
        // with any other key.
        rt.prefs().SetFloat(PrefKeys::TotalScore, balance);
        if (setup)
            setup(rt.prefs());
        scene = std::make_unique<ShopScene>(rt, weapons, noNetworkActive);
        // One frame lets the components start and read the save, so each test begins with a
        // running shop.
        run.frames(1);
    }
    // Lets a test write `s->store` for parts of the scene, while `s.rt`, `s.run` and `s.log` stay
    // members of the shop itself.
    ShopScene* operator->() { return scene.get(); }
};

} // namespace

// ---------------- weapon shop ----------------

TEST(WeaponShop, FirstRunOwnsWeaponZeroUnlessTheNamePromptCameFirst) {
    // RepeatOnce is the first-run marker. At 0 the store gives weapon 0 away and sets the marker
    // to 1. At 1 that step is skipped, so weapon 0 stays locked unless its own key says otherwise,
    // as the second row shows.
    struct Case {
        const char* what;
        int repeatOnce;
        int weapon2Key; // "Weapon_2" as a level grant may have left it
        // Expected locks by position. The last row stores 7 for weapon 2, and the weapon stays
        // locked, so not every non-zero value counts as owned; the 1 in the third row does unlock
        // it.
        std::vector<bool> locked;
        int weapon0Key;
    };
    const Case cases[] = {
        {"fresh install", 0, 0, {false, true, true}, 1},
        {"name prompt wrote the marker first", 1, 0, {true, true, true}, 0},
        {"weapon 2 granted by a level", 0, 1, {false, true, false}, 1},
        {"an odd stored value leaves the editor state", 1, 7, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        Shop s(0, kWeapons, [&](PreferenceStore& p) {
            p.SetInt(PrefKeys::RepeatOnce, c.repeatOnce);
            p.SetInt(PrefKeys::weaponOwned(2), c.weapon2Key);
            // A saved value other than 0 shows that the store loads it and that the first-run step
            // does not reset it.
            p.SetInt(PrefKeys::UnlockedWeaponIndex, 1);
        });
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::RepeatOnce), 1) << c.what;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::weaponOwned(0)), c.weapon0Key) << c.what;
        for (std::size_t k = 0; k < c.locked.size(); ++k)
            EXPECT_EQ(s->store->AllWeapons[k].Locked, c.locked[k]) << c.what << " weapon " << k;
        EXPECT_EQ(s->store->unlockedweaponsIndex, 1) << c.what;
        EXPECT_EQ(s->store->currentWeaponindex, 0) << c.what;
        EXPECT_EQ(s->shownModel(), 0) << c.what;
    }
}

TEST(WeaponShop, OpensOnTheEquippedWeaponAndFallsBackToTheFirstWhenItIsNotInTheList) {
    struct Case {
        int selected;
        int shown;
        int errors;
    };
    // With three weapons the valid indexes are 0 to 2, so 7 lies past the end and -1 before the
    // start. Both show weapon 0 and log one error, yet CurrentSelected and the saved key keep the
    // bad value: the fallback changes what is displayed, not what is stored.
    const Case cases[] = {{2, 2, 0}, {7, 0, 1}, {-1, 0, 1}};
    for (const Case& c : cases) {
        Shop s(0, kWeapons,
               [&](PreferenceStore& p) { p.SetInt(PrefKeys::SlectedWeaponIndex, c.selected); });
        EXPECT_EQ(s->store->CurrentSelected, c.selected);
        EXPECT_EQ(s->store->currentWeaponindex, c.shown) << c.selected;
        EXPECT_EQ(s->shownModel(), c.shown) << c.selected;
        EXPECT_TRUE(s->infos[static_cast<std::size_t>(c.shown)]->activeSelf());
        EXPECT_EQ(errorCount(*s.log), c.errors) << c.selected;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::SlectedWeaponIndex), c.selected);
    }
}

TEST(WeaponShop, BrowsingStopsAtBothEndsAndShowsEachWeaponsState) {
    Shop s(0);
    // The steps run in order on one shop, so each index depends on the step before. The first goes
    // back from 0 and stays at 0; the fourth goes forward from 2 and stays at 2.
    struct Step {
        const char* op;
        int index;
        std::string label;
        bool buyShown, locked;
    };
    // Weapon 0 is owned and equipped; 1 and 2 are locked.
    const Step steps[] = {
        {"PreviousWeaponBtnClick", 0, "Selected", false, false},
        {"NextWeaponBtnClick", 1, "300", true, true},
        {"NextWeaponBtnClick", 2, "800", true, true},
        {"NextWeaponBtnClick", 2, "800", true, true},
        {"PreviousWeaponBtnClick", 1, "300", true, true},
        {"PreviousWeaponBtnClick", 0, "Selected", false, false},
    };
    for (const Step& st : steps) {
        ASSERT_TRUE(s->store->call(st.op));
        EXPECT_EQ(s->store->currentWeaponindex, st.index) << st.op;
        EXPECT_EQ(s->shownModel(), st.index) << st.op;
        for (std::size_t k = 0; k < s->infos.size(); ++k)
            EXPECT_EQ(s->infos[k]->activeSelf(), static_cast<int>(k) == st.index);
        EXPECT_EQ(s->price->text, st.label) << st.op;
        EXPECT_EQ(s->buy->activeSelf(), st.buyShown) << st.op;
        // The equip button is the exact opposite of the buy button, so the two are never shown
        // together.
        EXPECT_EQ(s->equip->activeSelf(), !st.buyShown) << st.op;
        EXPECT_EQ(s->titles[static_cast<std::size_t>(st.index)]->activeSelf(), st.locked);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::WeponIndex), st.index);
        if (st.locked) {
            // HasKey is needed here because the stored value is 0, as the check after the loop
            // confirms. GetInt also gives 0 for a missing key, so it could not tell a weapon that
            // has been shown from one that has not.
            EXPECT_TRUE(s.rt.prefs().HasKey(PrefKeys::weaponShown(st.index)));
        }
    }
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::weaponShown(2)), 0);
    EXPECT_EQ(errorCount(*s.log), 0);
}

TEST(WeaponShop, WeaponIndexesOutsideTheListAreLoggedAndChangeNothing) {
    Shop s(0);
    // Moves off weapon 0 first, so that a bad index falling back to 0 would be noticed. Any errors
    // up to this point are then left out by the count taken next.
    s->store->weaponIndex(1);
    const int errorsBefore = errorCount(*s.log);
    const std::string labelBefore = s->price->text;
    // The values are one before the list, one past its last index and one far outside. Three
    // values through three methods give the 9 errors expected below.
    for (int bad : {-1, 3, 1000}) {
        // The call returns true although the index is refused, because its result only tells that
        // the method was found and took the argument. The refusal shows in the log. A string
        // argument makes the call itself return false.
        EXPECT_TRUE(s->store->call("weaponIndex", bad));
        EXPECT_TRUE(s->store->call("WeaponShow", bad));
        EXPECT_TRUE(s->store->call("UpdateWeaponInfo", bad));
    }
    EXPECT_EQ(errorCount(*s.log), errorsBefore + 9);
    EXPECT_EQ(s->store->currentWeaponindex, 1);
    EXPECT_EQ(s->shownModel(), 1);
    EXPECT_EQ(s->price->text, labelBefore);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::WeponIndex), 1);
    // The wrong kind of argument from a binding is refused by name.
    EXPECT_FALSE(s->store->call("weaponIndex", std::string("two")));
    EXPECT_EQ(s->store->currentWeaponindex, 1);
}

TEST(WeaponShop, BuyingAsksForConfirmationAndChargesOnlyOnYes) {
    // Each row is one attempt to buy weapon 1 for 300 coins. A balance of 300 is enough and leaves
    // 0, while 299 is not: no confirmation appears, the Coins marker is set and game time stops.
    // The confirmation itself leaves the time scale at 1.
    struct Case {
        float balance;
        bool confirm; // Yes, else Cancel
        bool confirmShown;
        float balanceAfter;
        bool owned;
        std::string markers; // Health,Gernades,Coins
        float timeScale;
    };
    const Case cases[] = {
        {300, true, true, 0, true, "0,0,0", 1}, // exactly the price
        {1000, true, true, 700, true, "0,0,0", 1},
        {1000, false, true, 1000, false, "0,0,0", 1},
        {299, true, false, 299, false, "0,0,1", 0}, // short: the panel opens instead
    };
    for (const Case& c : cases) {
        Shop s(c.balance);
        s->store->NextWeaponBtnClick(); // weapon 1, 300 coins
        s->store->PurchaseBtnClick();
        EXPECT_EQ(s->confirm->activeSelf(), c.confirmShown) << c.balance;
        EXPECT_EQ(s->shortObject->activeSelf(), !c.confirmShown) << c.balance;
        EXPECT_EQ(s->markers(), c.markers) << c.balance;
        EXPECT_FLOAT_EQ(s->timeScale(), c.timeScale) << c.balance;
        // In the short case no confirmation was opened, so there is no question to answer and the
        // checks below look at the state PurchaseBtnClick left.
        if (c.confirmShown)
            s->store->call(c.confirm ? "PurchaseYes" : "PurchaseCancel");
        EXPECT_FALSE(s->confirm->activeSelf());
        EXPECT_FLOAT_EQ(s->wallet->totalScore, c.balanceAfter) << c.balance;
        EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        EXPECT_EQ(s->store->AllWeapons[1].Locked, !c.owned) << c.balance;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::weaponOwned(1)), c.owned ? 1 : 0) << c.balance;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::UnlockedWeaponIndex), c.owned ? 1 : 0);
        if (c.owned) {
            // Buying sets the price in the list to 0 and changes the label to "$", which stands
            // for owned but not equipped. "Selected" appears only after equipping.
            EXPECT_FLOAT_EQ(s->store->AllWeapons[1].price, 0);
            EXPECT_EQ(s->price->text, "$");
            EXPECT_TRUE(s->equip->activeSelf());
            EXPECT_FALSE(s->titles[1]->activeSelf());
        }
    }
}

TEST(WeaponShop, TheBoughtCountStopsAtTheLastIndexAndFollowsTheSaveEveryFrame) {
    Shop s(5000);
    // Buys weapons 1 and 2 in turn. The saved index goes from 0 to 2, which is the last position
    // in a list of three and not the number of weapons owned.
    for (int k = 1; k <= 2; ++k) {
        s->store->weaponIndex(k);
        s->store->PurchaseBtnClick();
        s->store->PurchaseYes();
    }
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::UnlockedWeaponIndex), 2);
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 5000 - 300 - 800);
    // Every weapon is owned now: nothing is left to buy.
    s->store->PurchaseBtnClick();
    // The last weapon chosen is already owned, so neither the purchase click nor this Yes may
    // charge again: the balance stays at 5000 - 300 - 800 = 3900.
    s->store->PurchaseYes();
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 3900);
    // Changes the save behind the store's back. After one frame the store holds the saved value,
    // so code that changed only the field would lose its change on the next frame.
    s.rt.prefs().SetInt(PrefKeys::UnlockedWeaponIndex, 0);
    s.run.frames(1);
    EXPECT_EQ(s->store->unlockedweaponsIndex, 0);
}

TEST(WeaponShop, AYesThatCannotBePaidUnlocksNothing) {
    Shop s(1000);
    s->store->weaponIndex(2); // 800 coins
    s->store->PurchaseBtnClick();
    // Without an open confirmation the rest would only repeat the ordinary short-of-coins case, so
    // the test stops here if it is missing.
    ASSERT_TRUE(s->confirm->activeSelf());
    s->wallet->ConsumeCoins(500); // spent elsewhere while the confirmation was open
    // The balance was enough when Purchase was clicked, but 1000 - 500 = 500 no longer covers 800.
    // PurchaseYes therefore has to check again when it takes the coins and unlock only after the
    // payment succeeds; otherwise the weapon would be free.
    s->store->PurchaseYes();
    EXPECT_TRUE(s->store->AllWeapons[2].Locked);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::weaponOwned(2)), 0);
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 500);
    EXPECT_FALSE(s->confirm->activeSelf());
    EXPECT_TRUE(s->shortObject->activeSelf());
    EXPECT_EQ(s->markers(), "0,0,1");
}

TEST(WeaponShop, ABoughtWeaponStaysOwnedWhenItsNumberIsNotItsPosition) {
    // The second entry is weapon number 5: its key is "Weapon_5".
    Shop s(1000, {{0, 0}, {300, 5}, {800, 6}});
    s->store->weaponIndex(1);
    s->store->PurchaseBtnClick();
    s->store->PurchaseYes();
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::weaponOwned(5)), 1);
    EXPECT_FALSE(s->store->AllWeapons[1].Locked);
    // Reads ownership from the save again. Weapon number 5 sits at position 1, so a lookup by
    // position would read "Weapon_1", find nothing and lock the weapon that was just paid for.
    s->store->UnlockedWeapons();
    EXPECT_FALSE(s->store->AllWeapons[1].Locked);
    EXPECT_TRUE(s->store->AllWeapons[2].Locked);
}

TEST(WeaponShop, EquippingAnOwnedWeaponSavesItAndMovesOnALockedOneDoesNothing) {
    Shop s(1000);
    s->store->weaponIndex(2);
    // Weapon 2 is still locked, so the saved choice stays at 0 and the shop panel stays open.
    s->store->EquipButtonClick(); // locked
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::SlectedWeaponIndex), 0);
    EXPECT_TRUE(s->shopPanel->activeSelf());
    EXPECT_FALSE(s->nextPanel->activeSelf());

    s->store->weaponIndex(1);
    s->store->PurchaseBtnClick();
    s->store->PurchaseYes();
    s->store->EquipButtonClick();
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::SlectedWeaponIndex), 1);
    EXPECT_EQ(s->store->CurrentSelected, 1);
    // Equipping also has to clear the flag on the weapon used before, so the whole list is
    // compared and not just entry 1.
    const std::vector<bool> selected = {false, true, false};
    for (std::size_t k = 0; k < selected.size(); ++k)
        EXPECT_EQ(s->store->AllWeapons[k].Selected, selected[k]) << k;
    EXPECT_FALSE(s->shopPanel->activeSelf());
    EXPECT_TRUE(s->nextPanel->activeSelf());
    // Chooses the weapon again so that the label is written anew for its equipped state. Weapon 0,
    // owned since the first run but no longer equipped, then shows "$".
    s->store->weaponIndex(1);
    EXPECT_EQ(s->price->text, "Selected");
    s->store->weaponIndex(0);
    EXPECT_EQ(s->price->text, "$");

    // Equipping closed the shop panel, so it is opened by hand here; otherwise the check that Back
    // closes it would pass without Back doing anything.
    s->shopPanel->setActive(true);
    s->store->BackBtnClick();
    EXPECT_FALSE(s->shopPanel->activeSelf());
    EXPECT_TRUE(s->prevPanel->activeSelf());
}

// ---------------- grenade and health-kit counter ----------------

TEST(ItemCounter, ChecksAndChargesThePanelsPriceAndOpensThePanelWhenShort) {
    struct Case {
        const char* op;
        // The cost is this price times the amount. At 50 for 2 pieces it is 100, so 120 coins
        // leave 20, 100 leave 0 and 99 are refused. At 150 the cost is 300, so 250 coins are
        // refused and stay untouched.
        float unitPrice;
        float balance;
        int amount;
        bool bought;
        float balanceAfter;
        std::string markers;
    };
    // Fault mended: a balance below 100 × amount but at least the panel's price
    // used to add the items without charging.
    const Case cases[] = {
        {"PurchaseGernade", 50, 120, 2, true, 20, "0,0,0"},
        {"PurchaseGernade", 50, 100, 2, true, 0, "0,0,0"},
        {"PurchaseGernade", 50, 99, 2, false, 99, "0,1,0"},
        {"PurchaseGernade", 150, 250, 2, false, 250, "0,1,0"},
        {"PurchaseMeidKit", 80, 200, 2, true, 40, "0,0,0"},
        {"PurchaseMeidKit", 80, 159, 2, false, 159, "1,0,0"},
    };
    for (const Case& c : cases) {
        Shop s(c.balance);
        // Both prices get the same value, so a row works whichever of the two methods it names.
        s->items->GernadPrice = c.unitPrice;
        s->items->MidKitPrice = c.unitPrice;
        ASSERT_TRUE(s->items->call(c.op, c.amount));
        // The name is wrapped in std::string because comparing two char pointers with == would
        // compare addresses and not text.
        const bool grenade = std::string(c.op) == "PurchaseGernade";
        EXPECT_FLOAT_EQ(s->wallet->totalScore, c.balanceAfter) << c.op << " " << c.balance;
        EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
        const int added = c.bought ? c.amount : 0;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), grenade ? added : 0) << c.op;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), grenade ? 0 : added) << c.op;
        // The panel opens exactly when the purchase fails, and the marker then names the item
        // asked for, not the coins: "0,1,0" for grenades and "1,0,0" for health kits. That marker
        // chooses the picture.
        EXPECT_EQ(s->shortObject->activeSelf(), !c.bought);
        EXPECT_EQ(s->markers(), c.markers) << c.op << " " << c.balance;
        // The panel's picture is the item the player is short of.
        if (!c.bought) {
            EXPECT_EQ(s->picture->sprite, s->icons[grenade ? 1 : 0]);
        }
    }
}

TEST(ItemCounter, LabelsFollowTheWalletOnlyWhileTheGameRuns) {
    Shop s(500);
    // No price is set here, so the panel's default applies: two grenades cost 200 and leave the
    // 300 shown below.
    s->items->PurchaseGernade(2);
    s.run.frames(1);
    EXPECT_EQ(s->grenadeLabel->text, "2");
    EXPECT_EQ(s->coinLabel->text, "300");
    EXPECT_EQ(s->kitLabel->text, "0");
    s->items->PurchaseMeidKit(4); // short: the panel stops the game
    // The wallet rises to 1300 at once, but the label still reads 300 after a frame because the
    // time scale is 0. It catches up on the first frame after the panel is closed.
    s->wallet->PurchasCoins(1000);
    s.run.frames(1);
    EXPECT_EQ(s->coinLabel->text, "300");
    s->shortPanel->closeUnsuffienPanel();
    s.run.frames(1);
    EXPECT_EQ(s->coinLabel->text, "1300");

    s->items->CloseBtnClick();
    EXPECT_FALSE(s->itemsPanel->activeSelf());
    EXPECT_TRUE(s->itemsBack->activeSelf());
}

TEST(ItemCounter, NegativeAmountsAndPricesAreRefused) {
    Shop s(500);
    const int before = errorCount(*s.log);
    s->items->PurchaseGernade(-3);
    // A price of -10 for 2 kits gives a cost of -20, which any balance would cover and which would
    // add coins when subtracted. The negative grenade amount above has the same effect on the
    // cost, so both must be refused before the balance is looked at.
    s->items->MidKitPrice = -10;
    s->items->PurchaseMeidKit(2);
    EXPECT_EQ(errorCount(*s.log), before + 2);
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 500);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), 0);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), 0);
    // A refused amount or price is an error in the call, not a lack of coins, so the
    // insufficient-coins panel must stay closed.
    EXPECT_FALSE(s->shortObject->activeSelf());
}

// ---------------- shop wallet ----------------

TEST(ShopWallet, PaidPurchasesThatCannotBePaidAddNothing) {
    struct Case {
        const char* op;
        float balance;
        int amount;
        float balanceAfter;
        // Both stocks are checked in each row. They start at 1 kit and 4 grenades, so a purchase
        // that raised the wrong one would show. Each piece costs 100 here: 2 kits take 200 coins
        // and give 3 kits, while with 199 nothing changes.
        int kits, grenades;
    };
    // Fault mended: both used to add their items even when no coins were taken.
    const Case cases[] = {
        {"PurchaseHealthBoxes", 200, 2, 0, 3, 4},
        {"PurchaseHealthBoxes", 199, 2, 199, 1, 4},
        {"PurchaseGernades", 300, 3, 0, 1, 7},
        {"PurchaseGernades", 299, 3, 299, 1, 4},
    };
    for (const Case& c : cases) {
        Shop s(c.balance, kWeapons, [](PreferenceStore& p) {
            p.SetInt(PrefKeys::HealthBoxes, 1);
            p.SetInt(PrefKeys::TotalGernades, 4);
        });
        ASSERT_TRUE(s->wallet->call(c.op, c.amount));
        EXPECT_FLOAT_EQ(s->wallet->totalScore, c.balanceAfter) << c.op << " " << c.balance;
        // The wallet keeps its counts in fields as well as in the save, so both are compared; they
        // must agree after a purchase and after a refusal.
        EXPECT_EQ(s->wallet->TotalHealthPackets, c.kits) << c.op << " " << c.balance;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), c.kits);
        EXPECT_EQ(s->wallet->TotalGernades, c.grenades) << c.op << " " << c.balance;
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), c.grenades);
    }
}

TEST(ShopWallet, ConsumingTakesTheAmountAskedWhenThatManyAreHeld) {
    struct Case {
        const char* op;
        // Consuming is all or nothing. Asking for 2 with 1 held leaves 1 and not 0, and asking for
        // -1 with 2 held leaves 2, where plain subtraction would have given 3.
        int held, amount, left;
    };
    const Case cases[] = {
        {"ConsumeHealthBoxes", 3, 2, 1}, {"ConsumeHealthBoxes", 1, 1, 0},
        {"ConsumeHealthBoxes", 1, 2, 1}, {"ConsumeHealthBoxes", 2, -1, 2},
        {"ConsumeGernades", 3, 3, 0},    {"ConsumeGernades", 2, 5, 2},
    };
    for (const Case& c : cases) {
        const bool kits = std::string(c.op) == "ConsumeHealthBoxes";
        Shop s(0, kWeapons, [&](PreferenceStore& p) {
            // Seeds only the item the row is about; the other one keeps its default of 0.
            p.SetInt(kits ? PrefKeys::HealthBoxes : PrefKeys::TotalGernades, c.held);
        });
        ASSERT_TRUE(s->wallet->call(c.op, c.amount));
        EXPECT_EQ(s.rt.prefs().GetInt(kits ? PrefKeys::HealthBoxes : PrefKeys::TotalGernades),
                  c.left)
            << c.op << " " << c.held << " " << c.amount;
        EXPECT_EQ(kits ? s->wallet->TotalHealthPackets : s->wallet->TotalGernades, c.left);
    }
}

TEST(ShopWallet, CoinsSpendOnlyWhatIsHeldAndTheHighScoreFollowsEveryFrame) {
    Shop s(100, kWeapons, [](PreferenceStore& p) { p.SetFloat(PrefKeys::HighScore, 50); });
    // One coin more than the balance: the whole request is refused and the balance is not cut down
    // to 0.
    s->wallet->ConsumeCoins(101);
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 100);
    s->wallet->ConsumeCoins(-50); // would add coins
    EXPECT_FLOAT_EQ(s->wallet->totalScore, 100);
    s->wallet->PurchasCoins(80);
    EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::TotalScore), 180);
    EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::HighScore), 50); // not inside the earn
    s.run.frames(1);
    // The high score becomes 80, the coins earned, and not the balance of 180. It changes on the
    // frame after the earning, so code that reads it straight after PurchasCoins still sees the
    // old 50.
    EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::HighScore), 80);
    s.rt.time().setTimeScale(0);
    s->wallet->SkipBtnClick();
    EXPECT_FLOAT_EQ(s.rt.time().timeScale(), 1);
}

// ---------------- insufficient-coins and no-network panels ----------------

TEST(ShortOfCoinsPanel, PictureFollowsTheMarkersAndClosingRestartsTheGame) {
    struct Case {
        int health, grenades, coins;
        int icon;
    };
    // The markers are tested in the order health, grenades, coins, and the first one set decides
    // the picture. With all three set the kit is shown; with none set the coins are.
    const Case cases[] = {{1, 1, 1, 0}, {0, 1, 1, 1}, {0, 0, 1, 2}, {0, 0, 0, 2}};
    for (const Case& c : cases) {
        Shop s(0);
        s.rt.prefs().SetInt(PrefKeys::Health, c.health);
        s.rt.prefs().SetInt(PrefKeys::Gernades, c.grenades);
        s.rt.prefs().SetInt(PrefKeys::Coins, c.coins);
        s->shortPanel->ShowUnsuffienPanel();
        EXPECT_EQ(s->picture->sprite, s->icons[static_cast<std::size_t>(c.icon)]);
        EXPECT_TRUE(s->shortObject->activeSelf());
        EXPECT_FLOAT_EQ(s->timeScale(), 0);
        // Game time is compared exactly: at time scale 0 the ten frames must add nothing at all,
        // not merely very little.
        const double before = s.rt.time().time();
        s.run.frames(10);
        EXPECT_DOUBLE_EQ(s.rt.time().time(), before); // the game stands still
        s->shortPanel->closeUnsuffienPanel();
        EXPECT_FALSE(s->shortObject->activeSelf());
        EXPECT_FLOAT_EQ(s->timeScale(), 1);
        // Closing clears all three markers, whichever were set, so an earlier shortage cannot
        // choose the picture the next time the panel opens.
        EXPECT_EQ(s->markers(), "0,0,0");
    }
}

TEST(ShortOfCoinsPanel, WithoutNetworkOrAdEveryVideoButtonShowsTheNoNetworkPanel) {
    struct Case {
        NetworkReachability reach;
        bool editorReady;
    };
    // The first row shows that a ready flag does not help without a connection. The last shows
    // that being online is not enough when the flag is false.
    const Case cases[] = {{NetworkReachability::NotReachable, true},
                          {NetworkReachability::NotReachable, false},
                          {NetworkReachability::ViaCarrier, false}}; // online, no ad manager
    const char* panelButtons[] = {"WatchVide", "WatchVidecoins", "WatchVide_Grenade",
                                  "WatchVide_Health"};
    const char* walletButtons[] = {"WatchVideo_Health", "WatchVideo_Gernade", "WatchVideo_Coins"};
    for (const Case& c : cases) {
        // Each button gets a shop of its own, because pressing one changes panels and time scale.
        // A failed ASSERT only returns from this lambda, so the remaining buttons are still tried.
        auto check = [&](bool panelButton, const char* button) {
            Shop s(0);
            s.rt.app().internetReachability = c.reach;
            s->shortPanel->AdReady = c.editorReady;
            s->wallet->IsAdReady = c.editorReady;
            s->items->PurchaseGernade(1); // short: the panel is open
            // The casts bring both branches to the common base class, which the conditional
            // operator needs to give one type. The button is then called by name, as a binding
            // would do it.
            Behaviour* target = panelButton ? static_cast<Behaviour*>(s->shortPanel)
                                            : static_cast<Behaviour*>(s->wallet);
            ASSERT_TRUE(target->call(button));
            EXPECT_TRUE(s->noNetworkObject->activeSelf()) << button;
            EXPECT_FLOAT_EQ(s->timeScale(), 0) << button;
            EXPECT_EQ(s->markers(), "0,1,0") << button; // nothing recorded
            // Closing this one panel undoes both: the insufficient-coins panel goes with it, the
            // markers are cleared and the game runs again.
            s->noNetwork->CloseNonetworkPanel();
            EXPECT_FALSE(s->noNetworkObject->activeSelf());
            EXPECT_FALSE(s->shortObject->activeSelf()); // closed with it
            EXPECT_FLOAT_EQ(s->timeScale(), 1);
            EXPECT_EQ(s->markers(), "0,0,0");
        };
        for (const char* b : panelButtons)
            check(true, b);
        for (const char* b : walletButtons)
            check(false, b);
    }
}

TEST(ShortOfCoinsPanel, AnUnregisteredNoNetworkPanelIsFoundOnTheFirstFrame) {
    Shop s(0, kWeapons, {}, /*noNetworkActive=*/false);
    // The test is only meaningful while no panel has registered in the static `share`; otherwise
    // the insufficient-coins panel could use that one and would not have to search.
    ASSERT_FALSE(ConnectionavailabiltyModified::share);
    EXPECT_EQ(s->shortPanel->_instance.get(), s->noNetwork);
    s.rt.app().internetReachability = NetworkReachability::NotReachable;
    s->items->PurchaseMeidKit(1);
    ASSERT_TRUE(s->shortObject->activeSelf());
    // The general button closes the panel before showing the no-network one.
    s->shortPanel->WatchVide();
    EXPECT_FALSE(s->shortObject->activeSelf());
    EXPECT_TRUE(s->noNetworkObject->activeSelf());
    EXPECT_FLOAT_EQ(s->timeScale(), 0);
    s->noNetwork->CloseNonetworkPanel();
    // Closing the no-network panel cleared the earlier state, so a second short purchase opens the
    // panel again for the item button.
    s->items->PurchaseMeidKit(1);
    s->shortPanel->WatchVide_Health();
    EXPECT_TRUE(s->shortObject->activeSelf()); // the item buttons leave it open
    EXPECT_TRUE(s->noNetworkObject->activeSelf());
}

TEST(ShortOfCoinsPanel, AReadyOfferMarksItsOwnItemAndNeedsAnAdManager) {
    struct Case {
        bool panelButton;
        const char* button;
        std::string markers;
    };
    // Fault mended: WatchVide_Health used to write "Health" = 0.
    const Case cases[] = {
        {true, "WatchVidecoins", "0,0,1"},      {true, "WatchVide_Grenade", "0,1,0"},
        {true, "WatchVide_Health", "1,0,0"},    {false, "WatchVideo_Coins", "0,0,1"},
        {false, "WatchVideo_Gernade", "0,1,0"}, {false, "WatchVideo_Health", "1,0,0"},
    };
    for (const Case& c : cases) {
        Shop s(0);
        // Both flags are set because a row may press a button on the panel or on the wallet, and
        // each component looks at its own.
        s->shortPanel->AdReady = true;
        s->wallet->IsAdReady = true;
        Behaviour* target = c.panelButton ? static_cast<Behaviour*>(s->shortPanel)
                                          : static_cast<Behaviour*>(s->wallet);
        ASSERT_TRUE(target->call(c.button));
        // The marker is written although no video can be shown, and no item may follow from it: a
        // marker records what was asked for, not what was earned.
        EXPECT_EQ(s->markers(), c.markers) << c.button;
        EXPECT_FALSE(s->noNetworkObject->activeSelf()) << c.button;
        EXPECT_TRUE(s.log->contains("there is no ad manager to show a rewarded video"));
        EXPECT_EQ(s->wallet->TotalHealthPackets + s->wallet->TotalGernades, 0);
    }
}

TEST(ShortOfCoinsPanel, MissingPiecesAreLoggedNotFatal) {
    Runtime rt;
    HeadlessRunner run(rt);
    auto log = std::make_shared<CaptureSink>();
    rt.log().addSink(log);
    // The three components are added without any of their references, so each use of a panel, text
    // or picture below meets an empty one.
    auto& panel = rt.createObject("Panel").addComponent<UnsufficienctAmountPanel>();
    auto& store = rt.createObject("Store").addComponent<Store>();
    auto& items = rt.createObject("Items").addComponent<StorePanel>();
    run.frames(2);
    panel.ShowUnsuffienPanel();
    // Game time stops even though there is no panel object to show, so a missing reference does
    // not cut the method short before that step.
    EXPECT_FLOAT_EQ(rt.time().timeScale(), 0);
    panel.WatchVide_Grenade();
    store.PurchaseBtnClick();
    items.PurchaseGernade(1);
    run.frames(2);
    // A lower bound, because several calls and frames may each log more than one missing piece.
    // What matters is that the run gets here and that the errors were reported.
    EXPECT_GE(errorCount(*log), 5);
}

// ---------------- rewarded videos ----------------

namespace {

// The ad manager of the first scene, a shop built next to it, and ads that
// fill and are watched to the end at once.
struct AdShop {
    // Declared before the scene so that it is destroyed after it; the scene holds a reference to
    // the runtime inside the rig.
    adtest::AdRig g;
    std::unique_ptr<ShopScene> shop;

    // Static because the constructor calls it to build `g`, before the object itself is complete.
    // The user action goes to both rewarded formats, so the outcome is the same whichever one is
    // shown.
    static berm::sdk::SdkOptions options(berm::sdk::UserAction::Kind user) {
        auto o = adtest::easyOptions();
        for (auto* f : {&o.admob.rewarded, &o.admob.rewardedInterstitial}) {
            f->user = {user, {1, 0}};
            f->rewardAfterSeconds = 0;
        }
        return o;
    }

    explicit AdShop(berm::sdk::UserAction::Kind user = berm::sdk::UserAction::Kind::Complete)
        : g(options(user)) {
        g.startReady();
        // AdMob is the only network in the sequence, which is why the readiness checks below ask
        // only its adapter.
        g.ads->rewardedAdSequences = {{{Morvane::ADNetWork::ADMOB}}};
        // With 40 coins a single grenade or kit at the default price is out of reach, so one
        // purchase opens the panel. A coin reward then shows plainly as 140.
        g.rt.prefs().SetFloat(PrefKeys::TotalScore, 40);
        shop = std::make_unique<ShopScene>(g.rt);
        // The start-up loads no rewarded ad; the shop asks for one on its first frame.
        EXPECT_FALSE(g.admob->IsAnyRewardedAdReady());
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow. A failure here is reported but the test goes on.
        EXPECT_TRUE(g.until([&] { return g.admob->IsAnyRewardedAdReady(); }));
    }
    ShopScene* operator->() { return shop.get(); }
};

} // namespace

TEST(ShopVideo, AWatchedVideoGrantsTheItemWhenTheRewardArrives) {
    struct Case {
        bool panelButton;
        const char* button;
        // The failed purchase sets the marker that the general button WatchVide follows: after a
        // kit purchase it grants a kit. With null the panel is opened directly and no marker is
        // set, so the same button grants coins, 40 + 100 = 140.
        const char* shortOf; // the purchase that opens the panel, or null
        int kits, grenades;
        float balance;
    };
    // A video grants 1 health kit, 1 grenade or 100 coins.
    const Case cases[] = {
        {true, "WatchVide_Health", "PurchaseMeidKit", 1, 0, 40},
        {true, "WatchVide_Grenade", "PurchaseGernade", 0, 1, 40},
        {true, "WatchVidecoins", "PurchaseGernade", 0, 0, 140},
        {true, "WatchVide", "PurchaseMeidKit", 1, 0, 40}, // the item the panel shows
        {true, "WatchVide", nullptr, 0, 0, 140},
        {false, "WatchVideo_Gernade", nullptr, 0, 1, 40},
        {false, "WatchVideo_Coins", nullptr, 0, 0, 140},
    };
    for (const Case& c : cases) {
        AdShop a;
        if (c.shortOf) {
            ASSERT_TRUE(a->items->call(c.shortOf, 1));
            ASSERT_FLOAT_EQ(a->timeScale(), 0);
        } else {
            a->shortPanel->ShowUnsuffienPanel();
        }
        Behaviour* target = c.panelButton ? static_cast<Behaviour*>(a->shortPanel)
                                          : static_cast<Behaviour*>(a->wallet);
        ASSERT_TRUE(target->call(c.button));
        EXPECT_FALSE(a->noNetworkObject->activeSelf()) << c.button;
        // The ad and its reward run in real time while the game stands still.
        ASSERT_TRUE(a.g.until([&] { return a.g.ads->rewardsGranted() > 0; }, 6)) << c.button;
        EXPECT_FLOAT_EQ(a->timeScale(), 0);
        // The ad manager counts the reward first, and these frames give the shop time to book it
        // before its counts are read. They run at time scale 0, so the booking must not depend on
        // game time.
        a.g.run.frames(2);
        EXPECT_EQ(a->wallet->TotalHealthPackets, c.kits) << c.button;
        EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::HealthBoxes), c.kits) << c.button;
        EXPECT_EQ(a->wallet->TotalGernades, c.grenades) << c.button;
        EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::TotalGernades), c.grenades) << c.button;
        EXPECT_FLOAT_EQ(a->wallet->totalScore, c.balance) << c.button;
        EXPECT_FLOAT_EQ(a.g.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balance);
        // A second report for the same request grants nothing more.
        a.g.ads->RewardUser();
        // Leaves time for a late grant to arrive, so the unchanged counts below mean that none
        // came and not that the test looked too early.
        a.g.run.seconds(0.3);
        EXPECT_EQ(a->wallet->TotalHealthPackets + a->wallet->TotalGernades, c.kits + c.grenades);
        EXPECT_FLOAT_EQ(a->wallet->totalScore, c.balance);
        a->shortPanel->closeUnsuffienPanel();
        EXPECT_FLOAT_EQ(a->timeScale(), 1);
    }
}

TEST(ShopVideo, ASkippedVideoGrantsNothing) {
    AdShop a(berm::sdk::UserAction::Kind::Skip);
    a->items->PurchaseMeidKit(1);
    a->shortPanel->WatchVide_Health();
    // Runs long enough for the video to be shown and skipped. Zero rewards at the manager means
    // the shop never had one to pass on.
    a.g.run.seconds(3);
    EXPECT_EQ(a.g.ads->rewardsGranted(), 0);
    EXPECT_EQ(a->wallet->TotalHealthPackets, 0);
    EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::HealthBoxes), 0);
}

// A reward the ad manager hears of without a video watched for a shop
// request (another screen's, or a network reporting twice) grants no item.
TEST(ShopVideo, ARewardWithoutAWatchedShopVideoGrantsNothing) {
    AdShop a(berm::sdk::UserAction::Kind::Skip);
    a->items->PurchaseMeidKit(1);
    a->shortPanel->WatchVide_Health();
    a.g.run.seconds(1); // shown, then skipped: no reward
    for (auto type : {Morvane::VideoRewardType::EXTRA_TIME, Morvane::VideoRewardType::NONE}) {
        a.g.ads->UpdaterRewardType(type);
        a.g.ads->RewardUser();
        a.g.run.seconds(0.3);
    }
    // The manager did count both reports, so the rewards existed and it is the shop that gave
    // nothing for them. Without this check the test would also pass if RewardUser had done
    // nothing.
    EXPECT_EQ(a.g.ads->rewardsGranted(), 2);
    EXPECT_EQ(a->wallet->TotalHealthPackets, 0);
    EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::HealthBoxes), 0);
}

// Each watched video grants the item it was requested for, once: a second
// request made before the first video's reward arrives neither takes that
// reward over nor is granted without a video of its own.
TEST(ShopVideo, EachWatchedVideoGrantsTheItemItWasRequestedForOnce) {
    AdShop a;
    a->items->PurchaseMeidKit(1);
    a->shortPanel->WatchVide_Health();
    a->shortPanel->WatchVide_Grenade(); // before the first video has even shown
    ASSERT_TRUE(a.g.until([&] { return a.g.ads->rewardsGranted() > 0; }, 12));
    a.g.run.seconds(9); // the second request finds no ad of its own and ends
    // One reward for two requests, and it must be the kit. If the later request had replaced the
    // item of the first, the grenade count would be 1 here and the kit count 0.
    EXPECT_EQ(a.g.ads->rewardsGranted(), 1);
    EXPECT_EQ(a->wallet->TotalHealthPackets, 1);
    EXPECT_EQ(a->wallet->TotalGernades, 0);

    // The same request again, now with no other one pending, must work: a request that ended
    // without a video may not block later ones. The kit count has to stay at 1 meanwhile.
    a->shortPanel->WatchVide_Grenade();
    ASSERT_TRUE(a.g.until([&] { return a.g.ads->rewardsGranted() > 1; }, 12));
    a.g.run.seconds(0.3);
    EXPECT_EQ(a->wallet->TotalHealthPackets, 1);
    EXPECT_EQ(a->wallet->TotalGernades, 1);
    EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::HealthBoxes), 1);
    EXPECT_EQ(a.g.rt.prefs().GetInt(PrefKeys::TotalGernades), 1);
    EXPECT_FLOAT_EQ(a->wallet->totalScore, 40);
}

TEST(ShopVideo, ARewardAfterTheShopIsGoneGoesToTheCoinWalletOrTheSave) {
    struct Case {
        bool coinWallet;
        // The rows start from 10 coins and empty stocks, so a coin reward gives 110 while a kit or
        // grenade leaves the 10 as it was.
        ShopVideoReward reward;
        int kits, grenades;
        float balance;
    };
    const Case cases[] = {
        {true, ShopVideoReward::HealthKit, 1, 0, 10},  {true, ShopVideoReward::Coins, 0, 0, 110},
        {false, ShopVideoReward::HealthKit, 1, 0, 10}, {false, ShopVideoReward::Gernade, 0, 1, 10},
        {false, ShopVideoReward::Coins, 0, 0, 110},
    };
    for (const Case& c : cases) {
        Runtime rt;
        HeadlessRunner run(rt);
        rt.prefs().SetFloat(PrefKeys::TotalScore, 10);
        Data_Store* wallet = nullptr;
        if (c.coinWallet) {
            wallet = &rt.createObject("Wallet").addComponent<Data_Store>();
            // The frame lets the coin wallet start and load the 10 coins. Its own balance is
            // compared at the end, so it has to be loaded before the reward comes.
            run.frames(1);
        }
        // Called as a static method with just the runtime, since no StoreController exists in this
        // scene. The reward has to reach the save in each row, with or without a coin wallet.
        StoreController::GrantVideoReward(rt, c.reward);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::HealthBoxes), c.kits);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::TotalGernades), c.grenades);
        EXPECT_FLOAT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), c.balance);
        if (wallet) {
            // The coin wallet keeps a balance of its own. It has to show the reward as well, or
            // the number in the wallet and the one in the save would differ.
            EXPECT_FLOAT_EQ(wallet->totalScore, c.balance);
        }
    }
}
