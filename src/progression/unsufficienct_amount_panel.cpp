/*
 * Opens a panel for the item the player cannot afford and starts the rewarded video that can
 * supply it. The item travels through three stored markers: openFor sets them, ShowUnsuffienPanel
 * picks the picture from them, WatchVide picks the reward from them, and closing resets them.
 * Opening also stops game time, and closing starts it again. The static share reference is how the
 * shop finds the panel, so Awake or Start must have run before openFor can work.
 */
#include "progression/unsufficienct_amount_panel.hpp"

#include <string>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "progression/store_controller.hpp"
#include "race/pref_keys.hpp"

namespace {

// Positions in itmeIcons; the list filled in the editor has to keep this order.
constexpr int kHealthIcon = 0;
constexpr int kGernadeIcon = 1;
constexpr int kCoinsIcon = 2;

} // namespace

void UnsufficienctAmountPanel::Awake() {
    share = ref<UnsufficienctAmountPanel>();
}

void UnsufficienctAmountPanel::Start() {
    share = ref<UnsufficienctAmountPanel>();
    // The fallback is searched for only when no no-network panel has registered itself by now;
    // showNoNetwork still prefers a registered one.
    if (!ConnectionavailabiltyModified::share) {
        if (auto* found = runtime().findObjectOfType<ConnectionavailabiltyModified>(true))
            _instance = found->ref<ConnectionavailabiltyModified>();
    }
}

void UnsufficienctAmountPanel::openFor(berm::Runtime& runtime, std::string_view itemKey) {
    UnsufficienctAmountPanel* panel = share.get();
    if (!panel) {
        runtime.log().error(
            "UnsufficienctAmountPanel: there is no insufficient-coins panel to open");
        return;
    }
    // Marked before the panel opens, so that its picture is the item's.
    berm::PreferenceStore& prefs = runtime.prefs();
    // Writes all three markers, not just the chosen one: for Gernades the result is Health 0,
    // Gernades 1, Coins 0. A Health marker left at 1 would win in ShowUnsuffienPanel, which tests
    // it first.
    for (std::string_view key : {PrefKeys::Health, PrefKeys::Gernades, PrefKeys::Coins})
        prefs.SetInt(key, key == itemKey ? 1 : 0);
    panel->ShowUnsuffienPanel();
}

void UnsufficienctAmountPanel::ShowUnsuffienPanel() {
    berm::PreferenceStore& prefs = runtime().prefs();
    // Coins is the default, so the coins marker itself is not read: with neither Health nor
    // Gernades at 1, the coins picture is shown.
    int icon = kCoinsIcon;
    if (prefs.GetInt(PrefKeys::Health) == 1)
        icon = kHealthIcon;
    else if (prefs.GetInt(PrefKeys::Gernades) == 1)
        icon = kGernadeIcon;
    // A missing picture or image is only reported; the panel still opens and time still stops.
    if (!berm::inRange(itmeIcons, icon))
        progression::fault(*this, "itmeIcons has no picture " + std::to_string(icon));
    else if (berm::Image* image = TargetImage.get())
        image->sprite = itmeIcons[static_cast<std::size_t>(icon)];
    else
        progression::fault(*this, "TargetImage is not set");
    progression::setShown(*this, thisPanel, true, "thisPanel");
    runtime().time().setTimeScale(0);
    StoreController::PreloadRewardedVideo(runtime());
}

void UnsufficienctAmountPanel::closeUnsuffienPanel() {
    progression::setShown(*this, thisPanel, false, "thisPanel");
    // Sets normal speed outright rather than restoring whatever scale was in force before the
    // panel opened.
    runtime().time().setTimeScale(1);
    berm::PreferenceStore& prefs = runtime().prefs();
    prefs.SetInt(PrefKeys::Health, 0);
    prefs.SetInt(PrefKeys::Gernades, 0);
    prefs.SetInt(PrefKeys::Coins, 0);
}

bool UnsufficienctAmountPanel::offerReady() {
    return StoreController::VideoOfferReady(runtime(), AdReady);
}

void UnsufficienctAmountPanel::showNoNetwork(bool closeFirst) {
    // A registered panel ends the call here, so closeFirst has no effect and this panel stays as
    // it is.
    if (ConnectionavailabiltyModified* registered = ConnectionavailabiltyModified::share.get()) {
        registered->ShowNonetworkPanel();
        return;
    }
    // Closing also restarts time and clears the item markers, so both have happened before the
    // fallback panel appears.
    if (closeFirst)
        closeUnsuffienPanel();
    if (ConnectionavailabiltyModified* found = _instance.get())
        found->ShowNonetworkPanel();
    else
        progression::fault(*this, "there is no no-network panel to show");
}

void UnsufficienctAmountPanel::WatchVide() {
    if (!offerReady()) {
        showNoNetwork(true);
        return;
    }
    // The video is for the item the panel shows (same order as its picture).
    berm::PreferenceStore& prefs = runtime().prefs();
    // Tests the markers in the same order as ShowUnsuffienPanel; a change to one must be made in
    // the other, or the video would grant something other than the picture promises.
    ShopVideoReward reward = ShopVideoReward::Coins;
    if (prefs.GetInt(PrefKeys::Health) == 1)
        reward = ShopVideoReward::HealthKit;
    else if (prefs.GetInt(PrefKeys::Gernades) == 1)
        reward = ShopVideoReward::Gernade;
    StoreController::RequestRewardedVideo(runtime(), reward);
}

void UnsufficienctAmountPanel::WatchVidecoins() {
    if (!offerReady()) {
        showNoNetwork(false);
        return;
    }
    // The request names its reward directly, so here, unlike in WatchVide, the markers do not
    // decide what is granted.
    runtime().prefs().SetInt(PrefKeys::Coins, 1);
    StoreController::RequestRewardedVideo(runtime(), ShopVideoReward::Coins);
}

void UnsufficienctAmountPanel::WatchVide_Grenade() {
    if (!offerReady()) {
        showNoNetwork(false);
        return;
    }
    runtime().prefs().SetInt(PrefKeys::Gernades, 1);
    StoreController::RequestRewardedVideo(runtime(), ShopVideoReward::Gernade);
}

void UnsufficienctAmountPanel::WatchVide_Health() {
    if (!offerReady()) {
        showNoNetwork(false);
        return;
    }
    runtime().prefs().SetInt(PrefKeys::Health, 1);
    StoreController::RequestRewardedVideo(runtime(), ShopVideoReward::HealthKit);
}

void UnsufficienctAmountPanel::listOperations(berm::Operations& ops) {
    ops.add("ShowUnsuffienPanel", &UnsufficienctAmountPanel::ShowUnsuffienPanel);
    ops.add("closeUnsuffienPanel", &UnsufficienctAmountPanel::closeUnsuffienPanel);
    ops.add("WatchVide", &UnsufficienctAmountPanel::WatchVide);
    ops.add("WatchVidecoins", &UnsufficienctAmountPanel::WatchVidecoins);
    ops.add("WatchVide_Grenade", &UnsufficienctAmountPanel::WatchVide_Grenade);
    ops.add("WatchVide_Health", &UnsufficienctAmountPanel::WatchVide_Health);
}
