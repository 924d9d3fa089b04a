/*
 * Runs a purchase in two steps: Choose remembers a product id in pending_ and opens the
 * confirmation, then Confirm grants that product or Cancel forgets it. The grant adds coins
 * through Data_Store, stores the remove-ads flags, or does both, and reports the result in the
 * status label. The stored flags are the only record of ownership, so Start reads them to lock the
 * remove-ads buttons again in a later session.
 */
#include "progression/test_store.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void TestStore::Start() {
    if (adsRemoved())
        lockRemoveAds();
}

bool TestStore::adsRemoved() const {
    const berm::PreferenceStore& prefs = runtime().prefs();
    return prefs.GetInt(PrefKeys::NoAds) == 1 || prefs.GetInt(PrefKeys::RemoveAds) == 1;
}

const TestStore::Product* TestStore::find(const std::string& id) const {
    for (const Product& p : products)
        if (p.id == id)
            return &p;
    return nullptr;
}

void TestStore::showStatus(const std::string& text) {
    if (berm::Text* t = statusText.get())
        t->text = text;
}

void TestStore::lockRemoveAds() {
    for (const auto& b : removeAdsButtons) {
        // Empty entries in the list are skipped, and a button without a Text component is still
        // locked, just not relabelled.
        berm::Button* button = b.get();
        if (!button)
            continue;
        button->interactable = false;
        if (auto* label = button->gameObject().getComponent<berm::Text>())
            label->text = "ADS REMOVED";
    }
}

void TestStore::Choose(const std::string& productId) {
    const Product* product = find(productId);
    if (!product) {
        progression::fault(*this, fmt::format("no product '{}' in the store", productId));
        return;
    }
    if (product->removesAds && adsRemoved()) {
        showStatus("ADS ARE ALREADY REMOVED");
        lockRemoveAds();
        return;
    }
    // Tested before pending_ is set, so a product whose question could not be shown never becomes
    // the one waiting for Confirm.
    berm::GameObject* panel = confirmPanel.get();
    if (!panel) {
        progression::fault(*this, "confirmPanel is not set; nothing is bought unconfirmed");
        return;
    }
    pending_ = product->id;
    progression::setLabel(*this, confirmText, question(product->title), "confirmText");
    panel->setActive(true);
}

std::string TestStore::question(const std::string& title) {
    return fmt::format("BUY {}?\nTEST STORE: NO REAL MONEY IS CHARGED.", title);
}

void TestStore::Cancel() {
    pending_.reset();
    progression::setShown(*this, confirmPanel, false, "confirmPanel");
}

void TestStore::Confirm() {
    // Taken before anything else: a second press buys nothing more.
    const std::optional<std::string> id = std::move(pending_);
    // Moving from an optional leaves it engaged with a moved-from string, so without this reset a
    // second press would still find an id here.
    pending_.reset();
    progression::setShown(*this, confirmPanel, false, "confirmPanel");
    if (!id)
        return;
    // Only the id was kept, so the product is looked up again; if it has left the list, nothing is
    // granted.
    if (const Product* product = find(*id))
        grant(*product);
}

void TestStore::grant(const Product& product) {
    berm::Runtime& rt = runtime();
    // Coins come first because a missing wallet returns from here: a product with both coins and
    // ad removal then stores no flag either.
    if (product.coins > 0) {
        Data_Store* wallet = Data_Store::Instance.get();
        if (!wallet) {
            progression::fault(*this, "no Data_Store in the scene; the purchase is not made");
            showStatus("THE PURCHASE COULD NOT BE MADE");
            return;
        }
        wallet->PurchasCoins(static_cast<float>(product.coins));
    }
    if (product.removesAds) {
        // Stored whether or not there is an ad manager, and enough on its own for adsRemoved() to
        // return true.
        rt.prefs().SetInt(PrefKeys::NoAds, 1);
        if (auto* ads = Morvane::AdManager::Instance(rt))
            ads->RemoveAdPurchased();
        else
            rt.prefs().SetInt(PrefKeys::RemoveAds, 1); // the next start switches them off
        lockRemoveAds();
    }
    rt.log().info(
        fmt::format("TestStore: '{}' bought (test purchase, nothing charged)", product.id));
    showStatus(product.removesAds ? std::string("ADS REMOVED: A FREE TEST PURCHASE")
                                  : fmt::format("+{} COINS: A FREE TEST PURCHASE", product.coins));
}

void TestStore::listOperations(berm::Operations& ops) {
    ops.add("Choose", &TestStore::Choose);
    ops.add("Confirm", &TestStore::Confirm);
    ops.add("Cancel", &TestStore::Cancel);
}
