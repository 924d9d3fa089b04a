/*
 * Runs the game's ads from start-up to teardown: it finds the two network handlers, starts them
 * once consent allows, and leads the player on to the menu scene. Awake prepares handlers and ad
 * ids; Start and the consent callback can both start the networks and the start-up sequence.
 * Interstitial and rewarded requests run as coroutines that try a configured list of networks in
 * order until one shows its ad. A rewarded request carries a shared ticket that can be paid out
 * once. The remove-ads flag turns the banner and interstitial show calls into no-ops, while
 * rewarded and app-open ads carry on.
 */
#include "ads/ad_manager.hpp"

#include <chrono>

#include <fmt/format.h>

#include "ads/ad_settings.hpp"
#include "ads/admob_banner.hpp"
#include "ads/admob_handler.hpp"
#include "ads/consent_controller.hpp"
#include "ads/lumen_ads_handler.hpp"
#include "ads/native_ads.hpp"
#include "platform/runtime/checked.hpp"

namespace Morvane {

using berm::GameObject;

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

// ---------------- creation and first frame ----------------

void AdManager::Awake() {
    // Replaces the single-instance creation step: a second manager is not removed.
    runtime().dontDestroyOnLoad(gameObject());
    removeAdsPurchased_ = false;
    // The handlers are needed under remove-ads too (start-up sequence, app-open
    // and rewarded ads), so they are looked up in every case.
    resolveHandlers();
    // RemoveAdPurchased stores this 1, which is how a purchase carries over to later runs.
    if (runtime().prefs().GetInt(REMOVEADS_PREF) == 1) {
        removeAdsPurchased_ = true;
        // No network is started, but the app-open unit must still be known.
        if (AdmobHandler* admob = admobHandler.get())
            admob->SetupAdIds(PositionBannerSimpleInteger(), PositionBannerSimpleInteger02(),
                              PositionBannerRectInteger());
        return;
    }
    if (GameObject* canvas = adLoadingCanvas.get())
        canvas->setActive(false);
    if (GameObject* button = closeButton.get())
        button->setActive(false);
    InitializeNetworks();
    runtime().app().sleepTimeout = berm::kSleepNeverSleep;
}

// Fills only references that are still empty, so a handler assigned beforehand is kept and calling
// this again does no harm. A handler that is not found stays empty, which is why the other methods
// test get() before each use.
void AdManager::resolveHandlers() {
    if (admobHandler.empty())
        if (auto* found = gameObject().getComponentInChildren<AdmobHandler>(true))
            admobHandler = found->ref<AdmobHandler>();
    if (lumenAdsHandler.empty())
        if (auto* found = gameObject().getComponentInChildren<LumenAdsHandler>(true))
            lumenAdsHandler = found->ref<LumenAdsHandler>();
}

// Gives Admob its ad ids and banner positions but starts no network. Both handlers have to be
// present: with Lumen missing, Admob gets no ids from this call either. It is also a listed
// operation, so it looks the handlers up itself instead of relying on Awake.
void AdManager::InitializeNetworks() {
    resolveHandlers();
    AdmobHandler* admob = admobHandler.get();
    LumenAdsHandler* lumen = lumenAdsHandler.get();
    if (!admob || !lumen) {
        runtime().log().error("Admob, Lumen or Chartboost Ad Handler/Manager is missing!");
        return;
    }
    admob->SetupAdIds(PositionBannerSimpleInteger(), PositionBannerSimpleInteger02(),
                      PositionBannerRectInteger());
    // The second network starts with the first, once consent allows ads
    // (startNetworks); starting it here would serve its ads before consent.
}

// Does not check consent itself; callers ask consentAllowsAds first. It can run twice in one
// start-up, from Start on a stored consent and again from onConsentGathered, so the handlers' init
// calls have to bear being repeated.
void AdManager::startNetworks() {
    if (AdmobHandler* admob = admobHandler.get())
        admob->InitAdmobMobileAds(true, true);
    if (LumenAdsHandler* lumen = lumenAdsHandler.get())
        lumen->InitLumenAds();
}

void AdManager::Start() {
    if (GameObject* canvas = NativeAdCanvas.get())
        canvas->setActive(true);
    for (auto* panel :
         {&NativeAdvance_Small, &NativeAdvance_Med, &NativeAdvance_Large, &adLoadingCanvas})
        if (GameObject* o = panel->get())
            o->setActive(false);

    if (AdmobHandler* admob = admobHandler.get())
        admob->configureSdkForFullScreenAds();

    // A consent already held lets ads and the start-up sequence begin at once. Consent is still
    // gathered below, and without a held one both wait for that callback.
    if (consentAllowsAds()) {
        startNetworks();
        startStartupSequence();
    }

    GoogleMobileAdsConsentControllerDax* consent = _consentController.get();
    if (!consent) {
        // Without a consent controller nobody can ask; the menu is still reached.
        runtime().log().error("AdManager: the consent controller is not set; ads wait for "
                              "consent and the start-up sequence runs without it.");
        startStartupSequence();
        return;
    }
    runtime().log().info("Google Mobile Ads gathering consent.");
    // The answer can come late, so the callback holds a reference it can test instead of a bare
    // this; if the manager is gone by then, nothing happens.
    berm::Ref<AdManager> self = ref<AdManager>();
    consent->GatherConsent([self](const std::string& error) {
        if (AdManager* manager = self.get())
            manager->onConsentGathered(error);
    });
}

// The controller decides when there is one, otherwise the status stored earlier does. A missing
// controller therefore does not by itself keep ads from a player whose stored status allows them.
bool AdManager::consentAllowsAds() const {
    if (auto* consent = _consentController.get())
        return consent->CanRequestAds();
    return GoogleMobileAdsConsentControllerDax::StoredStatusAllowsAds(runtime());
}

// An error is only logged. Whether the networks start depends on the consent check alone, so a
// failed update can still be followed by ads when consent was already held.
void AdManager::onConsentGathered(const std::string& error) {
    if (!error.empty())
        runtime().log().error("Failed to gather consent with error: " + error);
    else
        runtime().log().info("Google Mobile Ads consent updated.");
    if (consentAllowsAds())
        startNetworks();
    // Whatever the outcome, the player goes on to the menu.
    startStartupSequence();
}

void AdManager::startStartupSequence() {
    // A returning player reaches this from the first frame and from the consent
    // callback: one run is enough, a second would load the menu twice.
    if (startupStarted_)
        return;
    // Set before the coroutine starts, so any further call finds it set.
    startupStarted_ = true;
    StartCoroutine(WaitToLoadMainMenu());
}

// Loads the menu about 10.5 real seconds after it starts: 1 second, the app-open request, 9
// seconds for that ad to load, the show call, then half a second. The waits are fixed, so an ad
// that loads early or fails does not shorten them. The handler is fetched again after each wait
// because it may have gone meanwhile.
berm::Sequence AdManager::WaitToLoadMainMenu() {
    co_await berm::WaitRealSeconds{1.0f};
    if (AdmobHandler* admob = admobHandler.get())
        admob->RequestNewAppOpenAd();
    co_await berm::WaitRealSeconds{9.0f};
    if (AdmobHandler* admob = admobHandler.get())
        admob->ShowAppOpenAd();
    co_await berm::WaitRealSeconds{0.5f};
    if (MenuSceneName.empty()) {
        runtime().log().error("AdManager: MenuSceneName is not set; no menu scene to load.");
        co_return;
    }
    runtime().LoadScene(MenuSceneName);
}

void AdManager::OnDisable() {
    AdmobHandler* admob = admobHandler.get();
    if (!admob)
        return;
    try {
        admob->HideAllSimpleBanners();
        if (AdmobBanner* rect = admob->bannerRectHighECPM.get())
            rect->HideBanner();
    } catch (const std::exception&) {
        // Tearing down: a banner that cannot be hidden any more is of no concern.
    }
}

// OnDisable only hides the banners; the ad objects themselves are given up here.
void AdManager::OnDestroy() {
    if (AdmobHandler* admob = admobHandler.get())
        admob->DestroyAllAdObjects();
}

// Can run while a sequence is waiting, and the new lists may be shorter than the old ones; this is
// why the show coroutines test their index again. The settings part is dropped when no settings
// object is set, and banner positions already handed to Admob are not sent again from here.
void AdManager::applySettingsFile(const AdSettingsFile& file) {
    if (AdSettings* s = settings.get())
        s->assign(file.settings);
    isTestAds = file.manager.isTestAds;
    interstitialAdSequences = file.manager.interstitialAdSequences;
    rewardedAdSequences = file.manager.rewardedAdSequences;
}

// ---------------- banners ----------------

void AdManager::ShowBanner() {
    if (removeAdsPurchased_)
        return;
    // Records that a banner was asked for, not that one is visible: it is set even when there is
    // no handler.
    isShowingBanner = true;
    if (AdmobHandler* admob = admobHandler.get())
        admob->ShowSimpleBanner();
}

void AdManager::HideBanner() {
    if (removeAdsPurchased_)
        return;
    isShowingBanner = false;
    if (AdmobHandler* admob = admobHandler.get())
        admob->HideAllSimpleBanners();
}

// Release date gate for the rectangle banner. With Year 2030, Month 3 and Day 1 it is false
// through 28 February 2030 and true from 1 March on; Month 2 with Day 30 is no calendar date and
// stays false.
bool AdManager::ShowAdsForTimeCheck() const {
    using namespace std::chrono;
    year_month_day date{year{Year}, month{static_cast<unsigned>(Month)},
                        day{static_cast<unsigned>(Day)}};
    if (!date.ok())
        return false; // not a calendar date: never released
    // Midnight of the release date against the device's date and time, in days
    // (a far release year would overflow the clock's finer unit).
    return sys_days(date) <= floor<days>(runtime().time().now());
}

void AdManager::ShowAdmobBannerRectangle() {
    // The release date comes from the single instance when there is one, so a second manager
    // follows the same date. The purchase flag and the handler are still this object's own.
    AdManager* single = Instance(runtime());
    if (!(single ? single : this)->ShowAdsForTimeCheck() || removeAdsPurchased_)
        return;
    isShowingBannerRect = true;
    if (AdmobHandler* admob = admobHandler.get())
        admob->ShowBannerRect();
}

void AdManager::HideAdmobBannerRectangle() {
    AdManager* single = Instance(runtime());
    if (!(single ? single : this)->ShowAdsForTimeCheck() || removeAdsPurchased_)
        return;
    isShowingBannerRect = false;
    if (AdmobHandler* admob = admobHandler.get())
        if (AdmobBanner* rect = admob->bannerRectHighECPM.get())
            rect->HideBanner();
}

// Unlike ShowBanner and HideBanner, this leaves isShowingBanner as it was.
void AdManager::ShowBannerSimpleAdmob(bool show) {
    if (removeAdsPurchased_)
        return;
    if (AdmobHandler* admob = admobHandler.get()) {
        if (show)
            admob->ShowSimpleBanner();
        else
            admob->HideAllSimpleBanners();
    }
}

void AdManager::ShowBannerLumen(bool show) {
    if (removeAdsPurchased_)
        return;
    if (LumenAdsHandler* lumen = lumenAdsHandler.get()) {
        if (show)
            lumen->ShowBanner();
        else
            lumen->HideBanner();
    }
}

// Asks for no release date and leaves isShowingBannerRect alone, unlike ShowAdmobBannerRectangle.
void AdManager::ShowBannerRectAdmob(bool show) {
    if (removeAdsPurchased_)
        return;
    if (AdmobHandler* admob = admobHandler.get()) {
        if (show)
            admob->ShowBannerRect();
        else if (AdmobBanner* rect = admob->bannerRectHighECPM.get())
            rect->HideBanner();
    }
}

// Covers the simple Admob banners and the Lumen banner. The rectangle is left standing and needs
// HideAllBannerRects.
void AdManager::HideAllBanners() {
    ShowBannerSimpleAdmob(false);
    ShowBannerLumen(false);
}

void AdManager::HideAllBannerRects() {
    ShowBannerRectAdmob(false);
}

void AdManager::RequestLumenBanner() {
    if (LumenAdsHandler* lumen = lumenAdsHandler.get())
        lumen->RequestNewBanner();
}

// Works on the banners directly, without the purchase check. Both isShowing flags are left
// untouched, so after the app-open ad they still tell which banners had been asked for.
void AdManager::HideBannersForAppopen() {
    AdmobHandler* admob = admobHandler.get();
    if (!admob)
        return;
    admob->HideAllSimpleBanners();
    if (AdmobBanner* second = admob->bannerHighECPM02.get())
        second->HideBanner02();
    if (AdmobBanner* rect = admob->bannerRectHighECPM.get())
        rect->HideBanner();
}

// ---------------- position codes ----------------

int AdManager::positionCode(BannersPosition position, int& stored) {
    // Positions 0 to 5 become codes 1 to 6, and the code is also written to the caller's field.
    // Position 2 stores and returns 3; a value such as 9 changes nothing and returns the code
    // stored before.
    const int v = static_cast<int>(position);
    if (v >= 0 && v <= 5)
        stored = v + 1;
    return stored;
}

// Without a settings object the last stored code is returned.
int AdManager::PositionBannerSimpleInteger() {
    AdSettings* s = settings.get();
    return s ? positionCode(s->bannerSimplePosition, caseSwitchInteger_) : caseSwitchInteger_;
}

int AdManager::PositionBannerSimpleInteger02() {
    AdSettings* s = settings.get();
    return s ? positionCode(s->bannerSimplePosition02, caseSwitchInteger02_) : caseSwitchInteger02_;
}

int AdManager::PositionBannerRectInteger() {
    AdSettings* s = settings.get();
    return s ? positionCode(s->bannerRectPosition, caseSwitchInteger_) : caseSwitchInteger_;
}

// ---------------- interstitials ----------------

void AdManager::RequestInterstitial() {
    // Counts requests made, whether or not a handler is there to take them.
    ++interstitialRequests_;
    if (AdmobHandler* admob = admobHandler.get())
        admob->RequestNewInterstitial();
    // Both networks are asked, since the show sequence may pass over one and need the other.
    if (LumenAdsHandler* lumen = lumenAdsHandler.get())
        lumen->RequestNewInterstitial();
}

void AdManager::RequestInterstitialDelayed(float delayTime) {
    // The method is named by a string, so a rename of RequestInterstitial has to be repeated here;
    // the compiler will not point it out.
    Invoke("RequestInterstitial", delayTime);
}

// Tests an index before a coroutine is started and logs a bad one: for a list of 3, index 3 is
// refused. The field name only serves the message.
bool AdManager::sequenceIndexValid(const std::vector<AdNetworkSequence>& list, int sequenceNo,
                                   const char* field) {
    if (berm::inRange(list, sequenceNo))
        return true;
    runtime().log().error(fmt::format("AdManager: sequence {} is outside {} (size {}); nothing "
                                      "is shown.",
                                      sequenceNo, field, list.size()));
    return false;
}

void AdManager::ExecuteSequence_Interstitial(int sequenceNo) {
    if (removeAdsPurchased_)
        return;
    // Counted before the index test, so a refused sequence number still counts, while a call after
    // the remove-ads purchase does not.
    ++interstitialShows_;
    if (!sequenceIndexValid(interstitialAdSequences, sequenceNo, "interstitialAdSequences"))
        return;
    StartCoroutine(ShowInterstitial_SeperateThread(sequenceNo));
}

berm::Sequence AdManager::ShowInterstitial_SeperateThread(int sequenceNo) {
    co_await berm::EndOfFrame{};
    bool completed = false;
    if (!berm::inRange(interstitialAdSequences, sequenceNo))
        co_return; // the list was edited while waiting
    // A copy, because the loop waits between networks and applySettingsFile may replace the list
    // during those frames.
    const std::vector<ADNetWork> networks = interstitialAdSequences[sequenceNo].adNetworks;
    for (ADNetWork network : networks) {
        if (network == ADNetWork::ADMOB) {
            AdmobHandler* admob = admobHandler.get();
            // A missing handler counts as an ad not shown, so the loop moves on to the next
            // network.
            completed = admob && admob->ShowInterstitial();
        } else if (network == ADNetWork::LUMEN && !completed) {
            LumenAdsHandler* lumen = lumenAdsHandler.get();
            completed = lumen && lumen->ShowInterstitialAd();
        }
        co_await berm::EndOfFrame{};
        if (completed)
            co_return;
        co_await berm::EndOfFrame{};
    }
    co_await berm::EndOfFrame{};
}

// ---------------- rewarded ads ----------------

void AdManager::ExecuteSequence_Rewarded(int sequenceNo, VideoRewardType type,
                                         int oneTimeWeaponIndex) {
    ExecuteSequence_Rewarded(sequenceNo, type, oneTimeWeaponIndex, nullptr);
}

void AdManager::ExecuteSequence_Rewarded(int sequenceNo, VideoRewardType type,
                                         int oneTimeWeaponIndex, std::function<void()> onWatched) {
    // Type and weapon index are remembered for later calls that name none: the one-argument
    // overload and RewardUser without a ticket. The ticket holds its own copies, so a later
    // request cannot change what this one pays.
    videoRewardType = type;
    freeOneTimeWeaponIndex_ = oneTimeWeaponIndex;
    startRewarded(sequenceNo, std::make_shared<RewardTicket>(
                                  RewardTicket{type, oneTimeWeaponIndex, std::move(onWatched)}));
}

// Pays whatever reward was set last, and has no onWatched callback.
void AdManager::ExecuteSequence_Rewarded(int sequenceNo) {
    startRewarded(sequenceNo, std::make_shared<RewardTicket>(
                                  RewardTicket{videoRewardType, freeOneTimeWeaponIndex_, {}}));
}

void AdManager::startRewarded(int sequenceNo, RewardTicketPtr ticket) {
    if (!sequenceIndexValid(rewardedAdSequences, sequenceNo, "rewardedAdSequences"))
        return;
    StartCoroutine(ShowRewardedAd_SeperateThread(sequenceNo, std::move(ticket)));
}

// Changes the type only; the remembered weapon index stays. Tickets already made keep their old
// type.
void AdManager::UpdaterRewardType(VideoRewardType newType) {
    videoRewardType = newType;
}

// Asks both networks for a fresh ad, holds the loading canvas up while Admob gets ready, then
// tries the networks in the listed order. Each try passes the same ticket, so whichever network
// shows its ad pays for this request.
berm::Sequence AdManager::ShowRewardedAd_SeperateThread(int sequenceNo, RewardTicketPtr ticket) {
    if (AdmobHandler* admob = admobHandler.get())
        admob->RequestNewRewardedAd();
    if (LumenAdsHandler* lumen = lumenAdsHandler.get())
        lumen->RequestNewRewardedAd();

    double elapsed = 0;
    if (GameObject* canvas = adLoadingCanvas.get())
        canvas->setActive(true);
    if (GameObject* button = closeButton.get())
        button->setActive(false);
    auto admobReady = [this] {
        AdmobHandler* admob = admobHandler.get();
        return admob && admob->IsAnyRewardedAdReady();
    };
    // Only Admob being ready ends the wait early; Lumen is not asked. With frames of 0.5 seconds,
    // elapsed reaches 7.5 on the 15th pass and the close button appears, and 8.0 on the 16th ends
    // the loop. Unscaled time keeps the limit working while the game's time scale is zero.
    while (!admobReady() && elapsed < 8.0) {
        elapsed += runtime().time().unscaledDeltaTime();
        if (elapsed > 7.0)
            if (GameObject* button = closeButton.get(); button && !button->activeSelf())
                button->setActive(true);
        co_await berm::EndOfFrame{};
    }
    if (GameObject* button = closeButton.get())
        button->setActive(false);
    if (GameObject* canvas = adLoadingCanvas.get())
        canvas->setActive(false);
    co_await berm::EndOfFrame{};

    bool completed = false;
    // Tested again because the list may have changed during the wait above.
    if (!berm::inRange(rewardedAdSequences, sequenceNo))
        co_return;
    const std::vector<ADNetWork> networks = rewardedAdSequences[sequenceNo].adNetworks;
    for (ADNetWork network : networks) {
        // The network that shows its ad keeps this request's ticket for the reward.
        ticketForShow_ = ticket;
        if (network == ADNetWork::ADMOB) {
            AdmobHandler* admob = admobHandler.get();
            completed = admob && admob->ShowRewardedAd();
        } else if (network == ADNetWork::LUMEN && !completed) {
            LumenAdsHandler* lumen = lumenAdsHandler.get();
            completed = lumen && lumen->ShowRewardedAd();
        }
        // The ticket is set only around the show call, with no wait in between, so requests
        // running side by side cannot pick up each other's ticket.
        ticketForShow_.reset();
        if (completed)
            co_return;
        co_await berm::EndOfFrame{};
    }
    if (!OnRewardedAdNotAvailable.empty()) {
        // Reached when no listed network showed an ad. The copy lets a listener add or remove
        // listeners while the loop runs, and empty entries are skipped because calling an empty
        // std::function throws.
        const auto listeners = OnRewardedAdNotAvailable;
        for (const auto& listener : listeners)
            if (listener)
                listener();
    }
    co_await berm::EndOfFrame{};
}

void AdManager::RewardUser() {
    RewardUser(nullptr);
}

void AdManager::RewardUser(RewardTicketPtr ticket) {
    // Without a ticket a new one is made from the remembered type and index. It starts out
    // ungranted, so the test below only stops repeats that bring the same ticket.
    if (!ticket)
        ticket = std::make_shared<RewardTicket>(
            RewardTicket{videoRewardType, freeOneTimeWeaponIndex_, {}});
    if (ticket->granted) {
        runtime().log().info("AdManager: this video's reward was already granted");
        return;
    }
    // Marked before the delayed coroutine starts: a second call with this ticket during the 0.1
    // second wait is already refused.
    ticket->granted = true;
    StartCoroutine(WaitAndRewardUser(std::move(ticket)));
}

// Holds its own share of the ticket, which keeps it alive through the wait. The request's own
// callback runs first, then the manager's general one with the type and index from the ticket.
berm::Sequence AdManager::WaitAndRewardUser(RewardTicketPtr ticket) {
    co_await berm::WaitRealSeconds{0.1f};
    ++rewardsGranted_;
    if (ticket->onWatched)
        ticket->onWatched();
    if (onRewardGranted)
        onRewardGranted(ticket->type, ticket->weaponIndex);
}

void AdManager::RemoveAdPurchased() {
    // Stored first, so the purchase is on record before any handler is called.
    runtime().prefs().SetInt(REMOVEADS_PREF, 1);
    if (AdmobHandler* admob = admobHandler.get()) {
        admob->HideAllSimpleBanners();
        if (AdmobBanner* rect = admob->bannerRectHighECPM.get())
            rect->HideBanner();
    }
    if (LumenAdsHandler* lumen = lumenAdsHandler.get())
        lumen->HideBanner();
    isShowingBanner = false;
    isShowingBannerRect = false;
    // The hiding above goes straight to the handlers because the manager's own hide methods return
    // early once this flag is set.
    removeAdsPurchased_ = true;
}

// ---------------- native panels ----------------

static berm::GameObject* AdManager_nativePanel(AdManager& m, int size) {
    // The size is 0 for small, 1 for medium and 2 for large. It is used as an index without a
    // range test, so callers must keep to these three.
    berm::Ref<berm::GameObject>* panels[] = {&m.NativeAdvance_Small, &m.NativeAdvance_Med,
                                             &m.NativeAdvance_Large};
    return panels[size]->get();
}

void AdManager::showNative(int size) {
    // When no ad of this size is loaded, this call only requests one and leaves the panel as it
    // is.
    if (!nativeAdLoaded(size)) {
        requestNativeAd(size);
        return;
    }
    if (GameObject* panel = AdManager_nativePanel(*this, size))
        panel->setActive(true);
}

void AdManager::hideNative(int size) {
    if (GameObject* panel = AdManager_nativePanel(*this, size))
        panel->setActive(false);
}

void AdManager::ShowNativeAdvance_Small() {
    showNative(0);
}
void AdManager::ShowNativeAdvance_Med() {
    showNative(1);
}
void AdManager::ShowNativeAdvance_Large() {
    showNative(2);
}
void AdManager::HideNativeAdvance_Small() {
    hideNative(0);
}
void AdManager::HideNativeAdvance_Med() {
    hideNative(1);
}
void AdManager::HideNativeAdvance_Large() {
    hideNative(2);
}

// ---------------- operations ----------------

void AdManager::listOperations(berm::Operations& ops) {
    // Operations are registered under plain strings, so renaming a method does not rename its
    // operation; whoever calls by name depends on the text.
    ops.add("ShowBanner", &AdManager::ShowBanner);
    ops.add("HideBanner", &AdManager::HideBanner);
    ops.add("ShowAdmobBannerRectangle", &AdManager::ShowAdmobBannerRectangle);
    ops.add("HideAdmobBannerRectangle", &AdManager::HideAdmobBannerRectangle);
    ops.add("HideAllBanners", &AdManager::HideAllBanners);
    ops.add("HideAllBannerRects", &AdManager::HideAllBannerRects);
    ops.add("RequestLumenBanner", &AdManager::RequestLumenBanner);
    ops.add("HideBannersForAppopen", &AdManager::HideBannersForAppopen);
    ops.add("RequestInterstitial", &AdManager::RequestInterstitial);
    ops.add("RequestInterstitialDelayed", &AdManager::RequestInterstitialDelayed);
    ops.add("ExecuteSequence_Interstitial", &AdManager::ExecuteSequence_Interstitial);
    // The name has several overloads, and the cast picks the one taking just the sequence number.
    // Its reward is the remembered one. RewardUser below needs a cast for the same reason and is
    // listed in its form without a ticket.
    ops.add("ExecuteSequence_Rewarded",
            static_cast<void (AdManager::*)(int)>(&AdManager::ExecuteSequence_Rewarded));
    ops.add("RewardUser", static_cast<void (AdManager::*)()>(&AdManager::RewardUser));
    ops.add("RemoveAdPurchased", &AdManager::RemoveAdPurchased);
    ops.add("InitializeNetworks", &AdManager::InitializeNetworks);
    ops.add("ShowNativeAdvance_Small", &AdManager::ShowNativeAdvance_Small);
    ops.add("ShowNativeAdvance_Med", &AdManager::ShowNativeAdvance_Med);
    ops.add("ShowNativeAdvance_Large", &AdManager::ShowNativeAdvance_Large);
    ops.add("HideNativeAdvance_Small", &AdManager::HideNativeAdvance_Small);
    ops.add("HideNativeAdvance_Med", &AdManager::HideNativeAdvance_Med);
    ops.add("HideNativeAdvance_Large", &AdManager::HideNativeAdvance_Large);
}

} // namespace Morvane
