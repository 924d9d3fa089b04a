// The test store: every purchase waits for the player's confirmation, a coin
// pack pays into the wallet once, remove-ads writes both flags, stops the ads
// and is bought once, and an unknown product or a missing panel buys nothing.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_manager.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/environment.hpp"
#include "progression/data_store.hpp"
#include "progression/test_store.hpp"
#include "race/pref_keys.hpp"
#include "screens/main_manue_controller.hpp"

using namespace berm;

namespace {

// A small store scene with what a purchase touches: the prefs, the wallet, the ad manager, the
// panel, its texts and the button. The runtime is declared first because the runner and the SDK
// environment are built from it, and members are destroyed in reverse order, so it outlives both.
// The raw pointers only observe objects created in that runtime.
struct Shop {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<sdk::SdkEnvironment> sdk;
    Morvane::AdManager* ads = nullptr;
    Data_Store* wallet = nullptr;
    TestStore* store = nullptr;
    GameObject* confirm = nullptr;
    Text *question = nullptr, *status = nullptr;
    Button* removeAds = nullptr;

    explicit Shop(bool withAdManager = true) {
        // The sink goes in before anything else is created, so messages logged during the set-up
        // are captured too.
        rt.log().addSink(log);
        sdk = std::make_unique<sdk::SdkEnvironment>(rt);
        Runtime::BuildScope build(rt);
        if (withAdManager)
            ads = &rt.createObject("AdManager").addComponent<Morvane::AdManager>();
        wallet = &rt.createObject("Data_Store").addComponent<Data_Store>();
        store = &rt.createObject("TestStore").addComponent<TestStore>();
        // The coin pack carries the 500 that the tests later find in the balance, while remove-ads
        // carries 0 and pays no coins.
        store->products = {{"coins_500", "500 COINS", 500, false},
                           {TestStore::kRemoveAdsId, "REMOVE ADS", 0, true}};
        confirm = &rt.createObject("Confirm");
        // The panel starts hidden, so a test that finds it active knows that a request opened it.
        confirm->setActive(false);
        store->confirmPanel = confirm->ref();
        question = &rt.createObject("Question").addComponent<Text>();
        store->confirmText = question->ref<Text>();
        status = &rt.createObject("Status").addComponent<Text>();
        store->statusText = status->ref<Text>();
        GameObject& button = rt.createObject("RemoveAdsButton");
        // The label sits on the button's own object, where the remove-ads test looks it up again
        // to read "ADS REMOVED".
        button.addComponent<Text>().text = "REMOVE ADS";
        removeAds = &button.addComponent<Button>();
        store->removeAdsButtons.push_back(removeAds->ref<Button>());
    }
    ~Shop() { rt.log().removeSink(log); }

    // Reads the stored balance rather than the wallet component, so a test can check that the two
    // agree.
    float balance() { return rt.prefs().GetFloat(PrefKeys::TotalScore); }
};

TEST(TestStore, ACoinPackIsPaidOnceAndOnlyAfterTheConfirmation) {
    Shop s;
    s.run.frames(1);
    s.store->Choose("coins_500");
    EXPECT_TRUE(s.confirm->activeSelf());
    EXPECT_EQ(s.question->text, "BUY 500 COINS?\nTEST STORE: NO REAL MONEY IS CHARGED.");
    EXPECT_FLOAT_EQ(s.balance(), 0) << "nothing before the confirmation";

    s.store->Confirm();
    s.store->Confirm(); // a second press buys nothing more
    EXPECT_FALSE(s.confirm->activeSelf());
    EXPECT_FLOAT_EQ(s.balance(), 500);
    EXPECT_FLOAT_EQ(s.wallet->totalScore, 500);
    EXPECT_EQ(s.status->text, "+500 COINS: A FREE TEST PURCHASE");

    s.store->Choose("coins_500");
    s.store->Cancel();
    // Cancel has to drop the pending product as well as hide the panel. If it only hid the panel,
    // this press would pay again and the balance would be 1000.
    s.store->Confirm();
    EXPECT_FLOAT_EQ(s.balance(), 500) << "a cancelled purchase is not made";
}

TEST(TestStore, RemoveAdsWritesBothFlagsStopsTheAdsAndIsBoughtOnce) {
    // Each pass builds a new shop with its own prefs, so the flags written in the first pass
    // cannot make the second one succeed.
    for (bool withAdManager : {true, false}) {
        SCOPED_TRACE(withAdManager ? "with the ad manager" : "without it");
        Shop s(withAdManager);
        s.run.frames(1);
        s.store->Choose(TestStore::kRemoveAdsId);
        s.store->Confirm();
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::NoAds), 1);
        EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::RemoveAds), 1);
        if (s.ads) {
            EXPECT_TRUE(s.ads->removeAdsPurchased());
            // The banner is requested on purpose: the purchase has to block later requests, not
            // just hide a banner already on screen.
            s.ads->ShowBanner();
            EXPECT_FALSE(s.ads->isShowingBanner);
        }
        EXPECT_FALSE(s.removeAds->interactable);
        EXPECT_EQ(s.removeAds->gameObject().getComponent<Text>()->text, "ADS REMOVED");

        s.store->Choose(TestStore::kRemoveAdsId);
        EXPECT_FALSE(s.confirm->activeSelf()) << "owned: no second purchase";
        EXPECT_EQ(s.status->text, "ADS ARE ALREADY REMOVED");
    }
}

TEST(TestStore, OwnedRemoveAdsIsLockedFromTheStartAndBadRequestsBuyNothing) {
    Shop s;
    // The flag has to be stored before the first frame, because the button is expected to be
    // locked once that frame has run.
    s.rt.prefs().SetInt(PrefKeys::NoAds, 1);
    s.run.frames(1);
    EXPECT_FALSE(s.removeAds->interactable);

    s.store->Choose("coins_99999");
    EXPECT_FALSE(s.confirm->activeSelf());
    EXPECT_TRUE(s.log->contains("TestStore: no product 'coins_99999' in the store"));

    // With the panel reference empty the question cannot be shown, so the Confirm that follows
    // must find nothing pending, even though the product exists.
    s.store->confirmPanel = {};
    s.store->Choose("coins_500");
    s.store->Confirm();
    EXPECT_FLOAT_EQ(s.balance(), 0) << "nothing is bought unconfirmed";
}

TEST(TestStore, TheMainMenusRemoveAdsOpensTheStoresConfirmation) {
    Shop s;
    // The menu is given no reference to the store, so RemoveAds has to reach it by itself.
    auto& menu = s.rt.createObject("Menu").addComponent<MainManueController>();
    s.run.frames(1);
    menu.RemoveAds();
    EXPECT_TRUE(s.confirm->activeSelf());
    EXPECT_EQ(s.question->text, "BUY REMOVE ADS?\nTEST STORE: NO REAL MONEY IS CHARGED.");
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::NoAds), 0);
}

} // namespace
