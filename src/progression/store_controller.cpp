/*
 * Holds the player's coins, health boxes and grenades, and writes each accepted change to the
 * preferences at once. Every purchase checks its arguments, pays through TryConsumeCoins and only
 * then adds the goods. Rewarded videos take another path: watchVideo checks that one can be
 * offered, RequestRewardedVideo hands it to the ad manager with a callback, and GrantVideoReward
 * later credits whichever wallet exists by then. The static methods take the runtime as an
 * argument, so they work without a live instance.
 */
#include "progression/store_controller.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "ads/admob_handler.hpp"
#include "ads/lumen_ads_handler.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "progression/connectionavailabilty_modified.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void StoreController::Awake() {
    Instance = ref<StoreController>();
    // Read now as well, so that a purchase before the first frame spends the
    // saved balance instead of 0.
    readSavedCounts();
}

void StoreController::readSavedCounts() {
    berm::PreferenceStore& prefs = runtime().prefs();
    highscore = prefs.GetFloat(PrefKeys::HighScore);
    totalScore = prefs.GetFloat(PrefKeys::TotalScore);
    TotalHealthPackets = prefs.GetInt(PrefKeys::HealthBoxes);
    TotalGernades = prefs.GetInt(PrefKeys::TotalGernades);
}

// Taking Instance again makes the last controller to start the one others find, and the second
// read picks up anything saved since Awake.
void StoreController::Start() {
    Instance = ref<StoreController>();
    readSavedCounts();
    PreloadRewardedVideo(runtime());
}

void StoreController::Update() {
    // Once saved, the two values are equal and the test fails, so the preference is written only
    // when the record rises and not on every frame.
    if (score > highscore) {
        highscore = score;
        runtime().prefs().SetFloat(PrefKeys::HighScore, highscore);
    }
}

// ---- coins ----

bool StoreController::acceptPrice(const char* operation, float price) {
    // The finite test is needed besides the sign test, because NaN < 0 is false. A negative price
    // would turn spending into a gain. Zero is accepted, which the free video rewards depend on.
    if (!std::isfinite(price) || price < 0) {
        progression::fault(*this, fmt::format("{} of {} coins is refused", operation, price));
        return false;
    }
    return true;
}

// Adds to both the running score and the spendable balance. Spending lowers only totalScore, so a
// purchase never reduces the score that Update compares with the record.
void StoreController::PurchasCoins(float Amount) {
    if (!acceptPrice("PurchasCoins", Amount))
        return;
    score = berm::saturatingAdd(score, Amount);
    totalScore = berm::saturatingAdd(totalScore, Amount);
    runtime().prefs().SetFloat(PrefKeys::TotalScore, totalScore);
}

// Returns true only when the coins were taken; on false the balance and the save are unchanged, so
// callers must hand out goods only on true. Spending everything is allowed: 50 from 50 leaves 0.
bool StoreController::TryConsumeCoins(float Amount) {
    if (!acceptPrice("ConsumeCoins", Amount))
        return false;
    const float rest = berm::saturatingAdd(totalScore, -Amount);
    if (rest < 0)
        return false;
    totalScore = rest;
    runtime().prefs().SetFloat(PrefKeys::TotalScore, rest);
    return true;
}

void StoreController::ConsumeCoins(float Amount) {
    TryConsumeCoins(Amount);
}

// ---- items ----

bool StoreController::acceptAmount(const char* operation, int amount, int held) {
    if (amount < 0) {
        progression::fault(
            *this, fmt::format("{} of a negative amount ({}) is refused", operation, amount));
        return false;
    }
    // Written as a subtraction because held + amount could itself overflow. With a maximum of
    // 2147483647, holding 2147483640 and adding 10 compares against 2147483637 and is refused. The
    // sign test above must come first, as a negative amount would overflow this subtraction.
    if (held > std::numeric_limits<int>::max() - amount) {
        progression::fault(
            *this, fmt::format("{} of {} would overflow the {} held", operation, amount, held));
        return false;
    }
    return true;
}

bool StoreController::PurchaseHealthBoxes(int Amount, float unitPrice) {
    // Both checks come before the payment, so coins are never taken for boxes that could not be
    // added.
    if (!acceptAmount("PurchaseHealthBoxes", Amount, TotalHealthPackets) ||
        !acceptPrice("PurchaseHealthBoxes", unitPrice))
        return false;
    // If this product grows to infinity, TryConsumeCoins refuses it through its own price check.
    const float price = static_cast<float>(Amount) * unitPrice;
    if (!TryConsumeCoins(price)) {
        runtime().log().warning(fmt::format(
            "StoreController: {} coins are not enough for {} health boxes", totalScore, Amount));
        return false;
    }
    TotalHealthPackets += Amount;
    runtime().prefs().SetInt(PrefKeys::HealthBoxes, TotalHealthPackets);
    return true;
}

// The form for callers that pass only an amount: it applies the shared item price and drops the
// result, so a refusal shows only in the log.
void StoreController::PurchaseHealthBoxes(int Amount) {
    PurchaseHealthBoxes(Amount, static_cast<float>(Data_Store::kItemPrice));
}

void StoreController::ConsumeHealthBoxes(int Amount) {
    // A held count of 0 can never trip the overflow test, so only the sign of the amount matters
    // here.
    if (!acceptAmount("ConsumeHealthBoxes", Amount, 0))
        return;
    // All or nothing: using 3 with 2 held changes neither the count nor the save.
    if (TotalHealthPackets - Amount < 0)
        return;
    TotalHealthPackets -= Amount;
    runtime().prefs().SetInt(PrefKeys::HealthBoxes, TotalHealthPackets);
}

bool StoreController::PurchaseGernades(int Amount, float unitPrice) {
    berm::PreferenceStore& prefs = runtime().prefs();
    // Counts from the saved value, not from TotalGernades, which may be out of date. With 4 saved
    // and 2 in the member, buying 3 makes both 7.
    const int held = prefs.GetInt(PrefKeys::TotalGernades);
    if (!acceptAmount("PurchaseGernades", Amount, held) ||
        !acceptPrice("PurchaseGernades", unitPrice))
        return false;
    const float price = static_cast<float>(Amount) * unitPrice;
    if (!TryConsumeCoins(price)) {
        runtime().log().warning(fmt::format(
            "StoreController: {} coins are not enough for {} grenades", totalScore, Amount));
        return false;
    }
    TotalGernades = held + Amount;
    prefs.SetInt(PrefKeys::TotalGernades, TotalGernades);
    return true;
}

void StoreController::PurchaseGernades(int Amount) {
    PurchaseGernades(Amount, static_cast<float>(Data_Store::kItemPrice));
}

void StoreController::ConsumeGernades(int Amount) {
    if (!acceptAmount("ConsumeGernades", Amount, 0))
        return;
    berm::PreferenceStore& prefs = runtime().prefs();
    int held = prefs.GetInt(PrefKeys::TotalGernades);
    // Asking for more than is held leaves the count as it is. The lines below run either way,
    // which also brings the member back in line with the save.
    if (held - Amount >= 0)
        held -= Amount;
    TotalGernades = held;
    prefs.SetInt(PrefKeys::TotalGernades, held);
}

void StoreController::SkipBtnClick() {
    if (runtime().time().timeScale() != 1)
        runtime().time().setTimeScale(1);
}

// ---- videos ----

namespace {

// One network with a loaded ad is enough, and a missing handler counts as having none.
bool rewardedAdHeld(const Morvane::AdManager& ads) {
    const Morvane::AdmobHandler* admob = ads.admobHandler.get();
    const Morvane::LumenAdsHandler* lumen = ads.lumenAdsHandler.get();
    return (admob && admob->IsAnyRewardedAdReady()) || (lumen && lumen->rewardedLoaded());
}

} // namespace

// editorReady replaces only the test for a loaded ad; the connection is required in every case.
bool StoreController::VideoOfferReady(berm::Runtime& runtime, bool editorReady) {
    if (!ConnectionavailabiltyModified::online(runtime))
        return false;
    if (editorReady)
        return true;
    const Morvane::AdManager* ads = Morvane::AdManager::Instance(runtime);
    return ads && rewardedAdHeld(*ads);
}

void StoreController::PreloadRewardedVideo(berm::Runtime& runtime) {
    Morvane::AdManager* ads = Morvane::AdManager::Instance(runtime);
    // A held ad from either network makes a new request needless, so the method can be called
    // repeatedly.
    if (!ads || rewardedAdHeld(*ads) || !ConnectionavailabiltyModified::online(runtime))
        return;
    // Only once the start-up has brought the networks up: an earlier request
    // would start their initialisation out of turn.
    Morvane::AdmobHandler* admob = ads->admobHandler.get();
    if (!admob || !admob->isInitialized())
        return;
    admob->RequestNewRewardedAd();
    if (Morvane::LumenAdsHandler* lumen = ads->lumenAdsHandler.get())
        lumen->RequestNewRewardedAd();
}

bool StoreController::RequestRewardedVideo(berm::Runtime& runtime, ShopVideoReward reward) {
    Morvane::AdManager* ads = Morvane::AdManager::Instance(runtime);
    if (!ads) {
        runtime.log().error("StoreController: there is no ad manager to show a rewarded video");
        return false;
    }
    // Coins travel as the ad framework's coin reward; kits and grenades have no
    // kind of their own there: the grant goes with the request itself, and
    // the ad manager runs it only for a video shown for this request.
    const Morvane::VideoRewardType type = reward == ShopVideoReward::Coins
                                              ? Morvane::VideoRewardType::COINS
                                              : Morvane::VideoRewardType::NONE;
    berm::Runtime* rt = &runtime;
    // The callback captures the runtime pointer and the reward but not a controller, since the
    // controller may be gone when the video ends. The runtime must outlive the request. The true
    // returned below means the request was handed over, not that a video was shown.
    ads->ExecuteSequence_Rewarded(0, type, 0, [rt, reward] { GrantVideoReward(*rt, reward); });
    return true;
}

// Credits exactly one place, in a fixed order: this controller, then Data_Store, then the save
// itself. Each wallet branch returns, so a reward cannot be counted twice.
void StoreController::GrantVideoReward(berm::Runtime& runtime, ShopVideoReward reward) {
    // Instance is static, so its runtime is compared as well; a wallet that belongs to another
    // runtime must not receive the reward.
    if (StoreController* shop = Instance.get(); shop && &shop->runtime() == &runtime) {
        switch (reward) {
        case ShopVideoReward::HealthKit:
            // A unit price of 0 sends the gift through the normal purchase, which keeps the
            // overflow check and the saving in one place.
            shop->PurchaseHealthBoxes(kVideoHealthKits, 0.0f);
            break;
        case ShopVideoReward::Gernade:
            shop->PurchaseGernades(kVideoGernades, 0.0f);
            break;
        case ShopVideoReward::Coins:
            shop->PurchasCoins(kVideoCoins);
            break;
        }
        return;
    }
    if (Data_Store* wallet = Data_Store::Instance.get(); wallet && &wallet->runtime() == &runtime) {
        switch (reward) {
        case ShopVideoReward::HealthKit:
            wallet->PurchaseHealthBoxes(kVideoHealthKits, true);
            break;
        case ShopVideoReward::Gernade:
            wallet->PurchaseGernades(kVideoGernades, true);
            break;
        case ShopVideoReward::Coins:
            wallet->PurchasCoins(kVideoCoins);
            break;
        }
        return;
    }
    // The scene changed while the video played: keep the reward in the save,
    // where the next wallet reads it.
    berm::PreferenceStore& prefs = runtime.prefs();
    switch (reward) {
    case ShopVideoReward::HealthKit:
        prefs.SetInt(PrefKeys::HealthBoxes,
                     berm::saturatingAdd(prefs.GetInt(PrefKeys::HealthBoxes), kVideoHealthKits));
        break;
    case ShopVideoReward::Gernade:
        prefs.SetInt(PrefKeys::TotalGernades,
                     berm::saturatingAdd(prefs.GetInt(PrefKeys::TotalGernades), kVideoGernades));
        break;
    case ShopVideoReward::Coins:
        prefs.SetFloat(PrefKeys::TotalScore,
                       berm::saturatingAdd(prefs.GetFloat(PrefKeys::TotalScore), kVideoCoins));
        break;
    }
}

void StoreController::watchVideo(ShopVideoReward reward) {
    // A missing ad and a missing connection end alike: the no-network panel opens and nothing is
    // requested.
    if (!VideoOfferReady(runtime(), IsAdReady)) {
        if (ConnectionavailabiltyModified* panel = ConnectionavailabiltyModified::share.get())
            panel->ShowNonetworkPanel();
        else
            progression::fault(*this, "there is no no-network panel to show");
        return;
    }
    std::string_view key = PrefKeys::Coins;
    if (reward == ShopVideoReward::HealthKit)
        key = PrefKeys::Health;
    else if (reward == ShopVideoReward::Gernade)
        key = PrefKeys::Gernades;
    // The mark for the chosen item is set before the request, so code run by the request already
    // finds it.
    runtime().prefs().SetInt(key, 1);
    RequestRewardedVideo(runtime(), reward);
}

void StoreController::WatchVideo_Health() {
    watchVideo(ShopVideoReward::HealthKit);
}

void StoreController::WatchVideo_Gernade() {
    watchVideo(ShopVideoReward::Gernade);
}

void StoreController::WatchVideo_Coins() {
    watchVideo(ShopVideoReward::Coins);
}

void StoreController::listOperations(berm::Operations& ops) {
    ops.add("PurchasCoins", &StoreController::PurchasCoins);
    ops.add("ConsumeCoins", &StoreController::ConsumeCoins);
    // The name has two overloads, so the cast is needed to pick the one that takes only an amount;
    // the grenade entry below needs the same.
    ops.add("PurchaseHealthBoxes",
            static_cast<void (StoreController::*)(int)>(&StoreController::PurchaseHealthBoxes));
    ops.add("ConsumeHealthBoxes", &StoreController::ConsumeHealthBoxes);
    ops.add("PurchaseGernades",
            static_cast<void (StoreController::*)(int)>(&StoreController::PurchaseGernades));
    ops.add("ConsumeGernades", &StoreController::ConsumeGernades);
    ops.add("SkipBtnClick", &StoreController::SkipBtnClick);
    ops.add("WatchVideo_Health", &StoreController::WatchVideo_Health);
    ops.add("WatchVideo_Gernade", &StoreController::WatchVideo_Gernade);
    ops.add("WatchVideo_Coins", &StoreController::WatchVideo_Coins);
}
