/*
 * Runs the second ad network: takes its ids from the settings, starts it once consent allows, and
 * loads and shows its interstitial, rewarded and banner units. Calls made before the network runs
 * lead to InitLumenAds, except the banner ones, which go to the SDK directly. Results come back
 * through the listener methods, which match the placement id to set or clear the loaded flags that
 * showPlacement tests. For a rewarded ad, the ticket taken at the show is kept until the
 * completion or failure callback settles it.
 */
#include "ads/lumen_ads_handler.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/consent_controller.hpp"
#include "platform/runtime/runtime.hpp"

namespace Morvane {

namespace lumen = berm::sdk::lumen;

void LumenAdsHandler::SetupAdIds() {
    AdManager* m = AdManager::Instance(runtime());
    AdSettings* s = m ? m->settings.get() : nullptr;
    if (!s)
        return;
    // On other platforms the ids keep the values they already have.
    const berm::RuntimePlatform platform = runtime().app().platform;
    if (platform == berm::RuntimePlatform::Android) {
        appId = s->lumenAppIDAndroid;
        bannerAdID = s->lumenBannerIDAndroid;
        interstitialAdId = s->lumenInterstitialIDAndroid;
        rewardedVideoAdId = s->lumenRewardVideoIDAndroid;
    } else if (platform == berm::RuntimePlatform::IPhonePlayer) {
        appId = s->lumenAppIDIOS;
        bannerAdID = s->lumenBannerIDIOS;
        interstitialAdId = s->lumenInterstitialIDIOS;
        rewardedVideoAdId = s->lumenRewardVideoIDIOS;
    }
}

bool LumenAdsHandler::consentAllows() const {
    // The manager's answer counts when there is one; without it the stored SDK status decides.
    if (const AdManager* m = AdManager::Instance(runtime()))
        return m->consentAllowsAds();
    return GoogleMobileAdsConsentControllerDax::StoredStatusAllowsAds(runtime());
}

void LumenAdsHandler::InitLumenAds() {
    // Must precede Initialize, which needs appId. It runs even when the network is already up, so
    // the ids are refreshed from the settings on each call.
    SetupAdIds();
    if (lumen::LumenAds::isInitialized())
        return;
    // Every request and show passes here while the network is not started, so
    // none of its ads is asked for before the player's consent allows it.
    if (!consentAllows()) {
        // Requests and shows come back here repeatedly while consent is missing, so the message is
        // logged just once.
        if (!consentWaitLogged_)
            runtime().log().info("LUMENADS initialization waits for consent.");
        consentWaitLogged_ = true;
        return;
    }
    lumen::LumenAds::Initialize(appId, false, ref<LumenAdsHandler>().weak());
}

void LumenAdsHandler::OnInitializationComplete() {
    runtime().log().info("Lumen Ads initialization complete.");
    // Only the interstitial is loaded at start-up; a rewarded ad needs its own
    // RequestNewRewardedAd call.
    lumen::LumenAds::Load(interstitialAdId, ref<LumenAdsHandler>().weak());
}

void LumenAdsHandler::OnInitializationFailed(lumen::LumenAdsInitializationError error,
                                             const std::string& message) {
    runtime().log().info(fmt::format("Lumen Ads initialization failed => error: {}, message: {}",
                                     lumen::errorName(error), message));
}

void LumenAdsHandler::RequestNewInterstitial() {
    if (lumen::LumenAds::isInitialized())
        lumen::LumenAds::Load(interstitialAdId, ref<LumenAdsHandler>().weak());
    else
        InitLumenAds();
}

void LumenAdsHandler::RequestNewRewardedAd() {
    // While the network is down this call only tries to start it. The rewarded unit is loaded by a
    // call made after initialization.
    if (lumen::LumenAds::isInitialized())
        lumen::LumenAds::Load(rewardedVideoAdId, ref<LumenAdsHandler>().weak());
    else
        InitLumenAds();
}

// The flag comes in by reference, so this one routine serves both formats and clears the right
// one. With isRewardedLoaded true, the ad is shown, the flag drops and true is returned; a second
// call returns false until OnLumenAdsAdLoaded sets the flag again.
bool LumenAdsHandler::showPlacement(const std::string& placement, bool& loaded) {
    if (!lumen::LumenAds::isInitialized()) {
        InitLumenAds();
        return false;
    }
    if (!loaded)
        return false;
    // The gate closes before Show, so a pause and return caused by the ad itself does not open an
    // app-open ad.
    if (AdManager* m = AdManager::Instance(runtime()))
        m->appopenAfterInit = false;
    StartCoroutine(WaitToEnableAppopen());
    lumen::LumenAds::Show(placement, ref<LumenAdsHandler>().weak());
    loaded = false;
    return true;
}

bool LumenAdsHandler::ShowInterstitialAd() {
    return showPlacement(interstitialAdId, isInterstitialLoaded);
}

bool LumenAdsHandler::ShowRewardedAd() {
    // The ticket is fetched before the show but stored only if the show went ahead. A refused call
    // therefore leaves the ticket of an earlier show in place.
    AdManager* m = AdManager::Instance(runtime());
    RewardTicketPtr ticket = m ? m->rewardTicketForShow() : nullptr;
    if (!showPlacement(rewardedVideoAdId, isRewardedLoaded))
        return false;
    // Its completion rewards the request this placement was shown for.
    rewardTicket_ = std::move(ticket);
    return true;
}

berm::Sequence LumenAdsHandler::WaitToEnableAppopen() {
    // The time counts from the start of the show, not from the moment the ad closes.
    co_await berm::WaitRealSeconds{4.0f};
    if (AdManager* m = AdManager::Instance(runtime()))
        m->appopenAfterInit = true;
}

// An id that is neither of the two, such as the banner's, changes nothing.
void LumenAdsHandler::clearLoaded(const std::string& placementId) {
    if (placementId == interstitialAdId)
        isInterstitialLoaded = false;
    else if (placementId == rewardedVideoAdId)
        isRewardedLoaded = false;
}

void LumenAdsHandler::OnLumenAdsAdLoaded(const std::string& placementId) {
    runtime().log().info("Lumen Ads Loaded: " + placementId);
    if (placementId == interstitialAdId)
        isInterstitialLoaded = true;
    else if (placementId == rewardedVideoAdId)
        isRewardedLoaded = true;
}

void LumenAdsHandler::OnLumenAdsFailedToLoad(const std::string& placementId,
                                             lumen::LumenAdsLoadError error,
                                             const std::string& message) {
    runtime().log().info(fmt::format("Lumen Ads Error loading Ad Unit: {} - {} - {}", placementId,
                                     lumen::errorName(error), message));
    clearLoaded(placementId);
}

void LumenAdsHandler::OnLumenAdsShowFailure(const std::string& placementId,
                                            lumen::LumenAdsShowError error,
                                            const std::string& message) {
    runtime().log().info(fmt::format("Lumen Ads Error showing Ad Unit {}: {} - {}", placementId,
                                     lumen::errorName(error), message));
    clearLoaded(placementId);
    // No completion will reward this show, so its ticket is dropped. An interstitial failure
    // leaves the ticket alone.
    if (placementId == rewardedVideoAdId)
        rewardTicket_.reset();
}

void LumenAdsHandler::OnLumenAdsShowStart(const std::string& placementId) {
    runtime().log().info("LUMENADS " + placementId + " OnAdOpening");
}

void LumenAdsHandler::OnLumenAdsShowClick(const std::string& /*placementId*/) {}

void LumenAdsHandler::OnLumenAdsShowComplete(const std::string& placementId,
                                             lumen::LumenAdsShowCompletionState state) {
    if (placementId != rewardedVideoAdId)
        return;
    // Taken out of the member before the state is checked, so a skipped view uses up its ticket as
    // well and cannot pass it to a later one.
    RewardTicketPtr ticket = std::move(rewardTicket_);
    rewardTicket_.reset();
    // Only a view watched to the end earns the reward; a skipped one does not.
    if (state != lumen::LumenAdsShowCompletionState::COMPLETED)
        return;
    if (AdManager* m = AdManager::Instance(runtime()))
        m->RewardUser(std::move(ticket));
}

void LumenAdsHandler::RequestNewBanner() {
    // The load may finish after the handler is destroyed, so the callbacks hold a Ref and do
    // nothing once it is null.
    berm::Ref<LumenAdsHandler> self = ref<LumenAdsHandler>();
    lumen::BannerLoadOptions options;
    options.loadCallback = [self] {
        if (LumenAdsHandler* h = self.get()) {
            h->runtime().log().info("LumenAds Banner loaded!");
            h->isBannerLoaded = true;
        }
    };
    options.errorCallback = [self](const std::string& message) {
        if (LumenAdsHandler* h = self.get()) {
            h->runtime().log().info("LumenAds Banner Error: " + message);
            h->isBannerLoaded = false;
        }
    };
    if (AdManager* m = AdManager::Instance(runtime()))
        bannerPosition_ = m->PositionBannerSimpleInteger();
    static constexpr lumen::BannerPosition kByCode[] = {
        lumen::BannerPosition::BOTTOM_CENTER, lumen::BannerPosition::TOP_CENTER,
        lumen::BannerPosition::BOTTOM_LEFT,   lumen::BannerPosition::BOTTOM_RIGHT,
        lumen::BannerPosition::TOP_LEFT,      lumen::BannerPosition::TOP_RIGHT,
    };
    // Codes run from 1 to 6 and the table from 0, hence the minus one: code 2 gives kByCode[1],
    // TOP_CENTER. A code outside the range, such as 0 or 7, keeps the previous adpos.
    if (bannerPosition_ >= 1 && bannerPosition_ <= 6)
        adpos = kByCode[bannerPosition_ - 1];
    lumen::LumenAds::Banner::SetPosition(adpos);
    lumen::LumenAds::Banner::Load(bannerAdID, options);
}

void LumenAdsHandler::ShowBanner() {
    berm::Ref<LumenAdsHandler> self = ref<LumenAdsHandler>();
    lumen::BannerOptions options;
    options.clickCallback = [self] {
        if (LumenAdsHandler* h = self.get())
            h->runtime().log().info("LumenAds Banner Clicked!");
    };
    options.hideCallback = [self] {
        if (LumenAdsHandler* h = self.get()) {
            h->runtime().log().info("LumenAds Banner Hiding!");
            h->isBannerShowing = false;
        }
    };
    // isBannerShowing turns true when the SDK reports the banner as shown, not when Show is
    // called.
    options.showCallback = [self] {
        if (LumenAdsHandler* h = self.get()) {
            h->runtime().log().info("LumenAds Banner Showing!");
            h->isBannerShowing = true;
        }
    };
    lumen::LumenAds::Banner::Show(bannerAdID, options);
}

void LumenAdsHandler::HideBanner() {
    lumen::LumenAds::Banner::Hide(false);
    // Cleared at once, without waiting for hideCallback, so readers see the banner as hidden right
    // after this call.
    isBannerShowing = false;
}

void LumenAdsHandler::listOperations(berm::Operations& ops) {
    ops.add("InitLumenAds", &LumenAdsHandler::InitLumenAds);
    ops.add("RequestNewInterstitial", &LumenAdsHandler::RequestNewInterstitial);
    ops.add("RequestNewRewardedAd", &LumenAdsHandler::RequestNewRewardedAd);
    ops.add("RequestNewBanner", &LumenAdsHandler::RequestNewBanner);
    ops.add("ShowBanner", &LumenAdsHandler::ShowBanner);
    ops.add("HideBanner", &LumenAdsHandler::HideBanner);
}

} // namespace Morvane
