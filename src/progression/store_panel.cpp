/*
 * Turns the shop's buy buttons into wallet calls and copies the wallet's counts into three labels.
 * Both purchase operations run through one helper, which checks amount, price and balance before
 * it either calls StoreController::Instance or opens the insufficient-coins panel. A purchase does
 * not touch the labels itself: the next Update reads the wallet's fields and shows the result.
 */
#include "progression/store_panel.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "progression/store_controller.hpp"
#include "progression/unsufficienct_amount_panel.hpp"
#include "race/pref_keys.hpp"

namespace {

enum class Item { Gernade, MedKit };

// Checks the balance against the price the wallet will charge, so a purchase
// either pays in full or opens the insufficient-coins panel.
void purchase(StorePanel& panel, Item item, int amount, float unitPrice) {
    const char* what = item == Item::Gernade ? "PurchaseGernade" : "PurchaseMeidKit";
    if (amount < 0) {
        progression::fault(panel,
                           fmt::format("{}: a negative amount ({}) is refused", what, amount));
        return;
    }
    // NaN needs the isfinite test: every comparison with NaN is false, so a NaN price would pass
    // both the sign test here and the balance test below.
    if (!std::isfinite(unitPrice) || unitPrice < 0) {
        progression::fault(panel, fmt::format("{}: the price {} is not a price", what, unitPrice));
        return;
    }
    StoreController* wallet = StoreController::Instance.get();
    if (!wallet) {
        progression::fault(panel, fmt::format("{}: there is no shop wallet", what));
        return;
    }
    // With 250 coins, two items at 100 leave 50 and are bought, while three leave -50 and open the
    // panel. A cost equal to the balance leaves 0 and goes through.
    if (wallet->totalScore - unitPrice * static_cast<float>(amount) < 0) {
        UnsufficienctAmountPanel::openFor(
            panel.runtime(), item == Item::Gernade ? PrefKeys::Gernades : PrefKeys::Health);
        return;
    }
    if (item == Item::Gernade)
        wallet->PurchaseGernades(amount, unitPrice);
    else
        wallet->PurchaseHealthBoxes(amount, unitPrice);
}

} // namespace

void StorePanel::PurchaseGernade(int amount) {
    purchase(*this, Item::Gernade, amount, GernadPrice);
}

void StorePanel::PurchaseMeidKit(int amount) {
    purchase(*this, Item::MedKit, amount, MidKitPrice);
}

void StorePanel::CloseBtnClick() {
    progression::setShown(*this, CurrentPanel, false, "CurrentPanel");
    progression::setShown(*this, PreviousPanel, true, "PreviousPanel");
}

void StorePanel::Update() {
    // The insufficient-coins panel sets the time scale to 0, so the labels keep their last values
    // while it is open.
    if (runtime().time().timeScale() == 0)
        return;
    const StoreController* wallet = StoreController::Instance.get();
    berm::Text* grenades = GernaCount.get();
    berm::Text* coins = CoinsCount.get();
    berm::Text* kits = HealthPackets.get();
    // A missing label only costs that label, since the others are still filled below; without a
    // wallet there is nothing to show.
    if (!wallet || !grenades || !coins || !kits) {
        // Reported once: this runs every frame.
        if (!reportedLabels_)
            progression::fault(*this, wallet ? "a label is not set" : "there is no shop wallet");
        reportedLabels_ = true;
        if (!wallet)
            return;
    }
    if (grenades)
        grenades->text = std::to_string(wallet->TotalGernades);
    if (coins)
        coins->text = progression::coinText(wallet->totalScore);
    if (kits)
        kits->text = std::to_string(wallet->TotalHealthPackets);
}

void StorePanel::listOperations(berm::Operations& ops) {
    ops.add("PurchaseGernade", &StorePanel::PurchaseGernade);
    ops.add("PurchaseMeidKit", &StorePanel::PurchaseMeidKit);
    ops.add("CloseBtnClick", &StorePanel::CloseBtnClick);
}
