/*
 * Connects the main menu's buttons to panels, ads, links and the store. Play and the two other
 * modes swap CurrentPanel for NextPanel, while settings, store and similar panels are laid over
 * the menu. The back key and the quit button meet in openExitPanel, so both behave alike. Links go
 * through screens::openAddress, and panel references are checked before use, with a log line when
 * one is missing.
 */
#include "screens/main_manue_controller.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "analytics/firebase_analytics.hpp"
#include "platform/kits/touch_input.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/test_store.hpp"
#include "screens/link_address.hpp"
#include "screens/setting_controller.hpp"

using Morvane::AdManager;

void MainManueController::Start() {
    berm::Runtime& rt = runtime();
    if (SettingController* sound = SettingController::live(rt))
        sound->SwitchMusic();
    if (AdManager* ads = AdManager::Instance(rt)) {
        ads->ShowBanner();
        // LoadingManager switches the rectangle banner on; the menu keeps only the plain one.
        ads->HideAdmobBannerRectangle();
    }
    FirebaseAnalytics::Event("MainManue", "MainManue_StartScene", "1");
}

void MainManueController::Update() {
    const berm::TouchInput input(runtime().input());
    if (!input.GetKey(berm::KeyCode::Escape))
        return;
    berm::GameObject* current = CurrentPanel.get();
    berm::GameObject* exit = Exitpanel.get();
    if (!current || !exit) {
        // Logged on the press only; GetKey stays true while the key is held and would repeat the
        // line every frame.
        if (input.GetKeyDown(berm::KeyCode::Escape))
            runtime().log().error(
                fmt::format("MainManueController: {} is not set, the back key does nothing",
                            !current ? "CurrentPanel" : "Exitpanel"));
        return;
    }
    // Only from the main panel, and once: the key reads as down while it is held.
    if (current->activeInHierarchy() && !exit->activeSelf())
        openExitPanel();
}

void MainManueController::openExitPanel() {
    berm::GameObject* exit = Exitpanel.get();
    if (!exit) {
        runtime().log().error("MainManueController: Exitpanel is not set");
        return;
    }
    // An exit panel that is already open ends the call, so pressing quit again does not ask for
    // another interstitial.
    if (exit->activeSelf())
        return;
    exit->setActive(true);
    if (AdManager* ads = AdManager::Instance(runtime())) {
        ads->ExecuteSequence_Interstitial(0);
        ads->RequestInterstitialDelayed(2);
    }
}

// Both panels are checked before either is touched, so the swap happens completely or not at all.
// The operation name only serves the log line.
bool MainManueController::showNextPanel(const char* operation) {
    berm::GameObject* current = CurrentPanel.get();
    berm::GameObject* next = NextPanel.get();
    if (!current || !next) {
        // Hiding one panel without showing the other would leave an empty screen.
        runtime().log().error(fmt::format("MainManueController.{}: {} is not set", operation,
                                          !current ? "CurrentPanel" : "NextPanel"));
        return false;
    }
    current->setActive(false);
    next->setActive(true);
    return true;
}

// CurrentPanel is not hidden, so it stays active under the new panel and the back key can still
// open the exit panel.
void MainManueController::show(const berm::Ref<berm::GameObject>& panel, const char* field) {
    if (berm::GameObject* object = panel.get())
        object->setActive(true);
    else
        runtime().log().error(fmt::format("MainManueController: {} is not set", field));
}

void MainManueController::PlayButtonClick() {
    // A failed swap returns before the ad and the analytics event, so the event counts only
    // presses that really opened the next panel.
    if (!showNextPanel("PlayButtonClick"))
        return;
    if (AdManager* ads = AdManager::Instance(runtime())) {
        ads->ExecuteSequence_Interstitial(0);
        ads->RequestInterstitialDelayed(2);
    }
    FirebaseAnalytics::Event("MainManue", "PlayBtnClicked", "1");
}

void MainManueController::freemodeClick() {
    // Makes the same swap as Play, but without an ad or an event. The result can be dropped
    // because showNextPanel has already logged a failure.
    showNextPanel("freemodeClick");
}

void MainManueController::QuickRacemode() {
    showNextPanel("QuickRacemode");
}

void MainManueController::MoreGamesBtnClick() {
    show(MoreGamePanel, "MoreGamePanel");
}

void MainManueController::RateUsBtnClick() {
    // An empty or malformed address is refused there and logged under this field name.
    screens::openAddress(runtime(), RateUSURL, "MainManueController.RateUSURL");
}

void MainManueController::PrivacyBtnClick() {
    screens::openAddress(runtime(), PrivacyPolicyURL, "MainManueController.PrivacyPolicyURL");
}

void MainManueController::SettingBtnClick() {
    show(SettingPanel, "SettingPanel");
}

void MainManueController::StoreBtnClick() {
    show(StorePanel, "StorePanel");
}

void MainManueController::Dailyrewardclick() {
    berm::GameObject* panel = dailyreward.get();
    if (!panel) {
        runtime().log().error("MainManueController: dailyreward is not set");
        return;
    }
    // The panel is switched on before its tweens restart. A missing tween is logged by index and
    // the others still play.
    panel->setActive(true);
    for (std::size_t i = 0; i < DailyrewardAnims.size(); ++i) {
        if (berm::TweenAnimation* tween = DailyrewardAnims[i].get())
            tween->DORestart();
        else
            runtime().log().error(
                fmt::format("MainManueController: DailyrewardAnims[{}] is not set", i));
    }
}

void MainManueController::QuitBtnClick() {
    // The button only opens the exit panel; the game is left through YesExit.
    openExitPanel();
}

void MainManueController::YesExit() {
    runtime().app().Quit();
}

void MainManueController::NoExit() {
    berm::GameObject* exit = Exitpanel.get();
    if (!exit) {
        runtime().log().error("MainManueController: Exitpanel is not set");
        return;
    }
    // With the panel already closed there is nothing to undo, so the ad manager is not called.
    if (!exit->activeSelf())
        return;
    exit->setActive(false);
    if (AdManager* ads = AdManager::Instance(runtime()))
        ads->HideAdmobBannerRectangle();
}

void MainManueController::RemoveAds() {
    // Bought like any product: through the store's purchase, confirmed by the player.
    TestStore* store = runtime().findObjectOfType<TestStore>();
    if (!store) {
        runtime().log().error("MainManueController.RemoveAds: no TestStore in the scene");
        return;
    }
    // Only chooses the product; this class does not switch ads off or record the purchase itself.
    store->Choose(TestStore::kRemoveAdsId);
}

// Offers each button method under its own name; the private helpers are left out and are reached
// only through these.
void MainManueController::listOperations(berm::Operations& ops) {
    ops.add("PlayButtonClick", &MainManueController::PlayButtonClick);
    ops.add("freemodeClick", &MainManueController::freemodeClick);
    ops.add("QuickRacemode", &MainManueController::QuickRacemode);
    ops.add("MoreGamesBtnClick", &MainManueController::MoreGamesBtnClick);
    ops.add("RateUsBtnClick", &MainManueController::RateUsBtnClick);
    ops.add("PrivacyBtnClick", &MainManueController::PrivacyBtnClick);
    ops.add("SettingBtnClick", &MainManueController::SettingBtnClick);
    ops.add("StoreBtnClick", &MainManueController::StoreBtnClick);
    ops.add("Dailyrewardclick", &MainManueController::Dailyrewardclick);
    ops.add("QuitBtnClick", &MainManueController::QuitBtnClick);
    ops.add("YesExit", &MainManueController::YesExit);
    ops.add("NoExit", &MainManueController::NoExit);
    ops.add("RemoveAds", &MainManueController::RemoveAds);
}
