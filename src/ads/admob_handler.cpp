/*
 * Copies ad unit ids from the settings into the format components, starts the SDK once consent
 * allows it, and passes show and request calls on to those components. The request methods and the
 * banner shows test isInitialized_ first and, while it is false, start initialization instead of
 * touching a component. Completion arrives on a worker thread, is queued for the update loop and
 * ends in onInitialized, which sends the first requests. SetupAdIds belongs before that point,
 * since those requests go to the components it fills. Load results come back through callbacks and
 * setters that keep the ready flags; the interstitial and app-open shows take theirs down again.
 */
#include "ads/admob_handler.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/admob_app_open_ad.hpp"
#include "ads/admob_banner.hpp"
#include "ads/admob_full_screen.hpp"
#include "ads/consent_controller.hpp"
#include "ads/lumen_ads_handler.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"

namespace Morvane {

namespace admob = berm::sdk::admob;

// Looked up anew on each call and possibly null, so callers test the result before using it.
AdManager* AdmobHandler::manager() const {
    return AdManager::Instance(runtime());
}

// ---------------- initialisation ----------------

bool AdmobHandler::consentAllows() const {
    // Both routes end in the same stored SDK status. The second serves a handler without a
    // manager, or a manager without a consent controller, so consent still gates the start there.
    AdManager* m = manager();
    if (m)
        if (auto* consent = m->_consentController.get())
            return consent->CanRequestAds();
    return GoogleMobileAdsConsentControllerDax::StoredStatusAllowsAds(runtime());
}

// The two flags choose which ad onInitialized loads after the banners. When consent is lacking
// nothing is queued and the flags are dropped; a later request or banner show has to come back
// here.
void AdmobHandler::InitAdmobMobileAds(bool requestInterstitial, bool requestRewarded) {
    if (isInitialized_)
        return;
    // Every path into the SDK passes here, so no ad is asked for before the
    // player's consent allows it.
    if (!consentAllows()) {
        runtime().log().info("ADMOB initialization waits for consent.");
        return;
    }
    // Counted after the consent check, so an attempt that has to wait does not raise it.
    ++initializationsStarted_;
    // The callbacks hold a Ref instead of this, because the handler may be destroyed before the
    // SDK answers. self.get() is then null and the result is dropped.
    berm::Ref<AdmobHandler> self = ref<AdmobHandler>();
    admob::MobileAds::Initialize(
        [self, requestInterstitial, requestRewarded](admob::InitializationStatus status) {
            // A worker thread: only the dispatcher is touched here.
            std::string text = status.ToString();
            // onInitialized writes plain flags and calls components without a lock, so it must run
            // in the update loop. The status travels there as a string made beforehand.
            admob::MobileAdsEventExecutor::ExecuteInUpdate(
                [self, text, requestInterstitial, requestRewarded] {
                    if (AdmobHandler* handler = self.get())
                        handler->onInitialized(text, requestInterstitial, requestRewarded);
                });
        });
}

void AdmobHandler::onInitialized(const std::string& status, bool requestInterstitial,
                                 bool requestRewarded) {
    runtime().log().info(fmt::format("ADMOB Initialized: {}", status));
    // Must be set before the requests below: each of them tests it and would otherwise call
    // InitAdmobMobileAds again instead of loading.
    isInitialized_ = true;
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    RequestNewAppOpenAd();
    RequestNewBannerSimple();
    RequestNewBannerSimple02();
    RequestNewBannerRect();
    // At most one of the two is loaded here, and the interstitial wins when both flags are set.
    // With (false, false), as passed by ShowSimpleBanner, just the app-open ad and the three
    // banners are requested.
    if (requestInterstitial)
        RequestNewInterstitial();
    else if (requestRewarded)
        RequestNewRewardedAd();
}

void AdmobHandler::configureSdkForFullScreenAds() {
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
}

void AdmobHandler::Initialize(int simpleBannerPos, int simpleBannerPos02, int bannerRectPos) {
    SetupAdIds(simpleBannerPos, simpleBannerPos02, bannerRectPos);
}

// Overwrites the ids in the settings object itself, so whoever reads it afterwards gets the test
// units. Nothing changes unless isTestAds is set.
void AdmobHandler::TestAdsIDs() {
    AdManager* m = manager();
    if (!m || !m->isTestAds)
        return;
    AdSettings* s = m->settings.get();
    if (!s)
        return;
    const berm::RuntimePlatform platform = runtime().app().platform;
    if (platform == berm::RuntimePlatform::Android) {
        s->bannerSimpleAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/6300978111";
        s->bannerSimpleAndroid02.highECPMFloorID = "ca-app-pub-3940256099942544/6300978111";
        s->bannerRectAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/6300978111";
        s->appOpenAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/9257395921";
        s->interstitialAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/1033173712";
        s->rewardedInterstitialAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/5354046379";
        s->rewardedAndroid.highECPMFloorID = "ca-app-pub-3940256099942544/5224354917";
    } else if (platform == berm::RuntimePlatform::IPhonePlayer) {
        s->bannerSimpleIOS.highECPMFloorID = "ca-app-pub-3940256099942544/2934735716";
        s->bannerSimpleIOS02.highECPMFloorID = "ca-app-pub-3940256099942544/2934735716";
        s->bannerRectIOS.highECPMFloorID = "ca-app-pub-3940256099942544/2934735716";
        s->appOpenIOS.highECPMFloorID = "ca-app-pub-3940256099942544/5575463023";
        s->interstitialIOS.highECPMFloorID = "ca-app-pub-3940256099942544/4411468910";
        s->rewardedInterstitialIOS.highECPMFloorID = "ca-app-pub-3940256099942544/6978759866";
        s->rewardedIOS.highECPMFloorID = "ca-app-pub-3940256099942544/1712485313";
    } else {
        // Other platforms leave here with the settings untouched, including the native id below.
        return;
    }
    // One field serves both platforms, unlike the paired ids above.
    s->NativeAdanceID = "ca-app-pub-3940256099942544/2247696110";
}

void AdmobHandler::SetupAdIds(int simpleBannerPos, int simpleBannerPos02, int bannerRectPos) {
    // Has to come first, because pick below reads the ids this call may replace. With isTestAds on
    // Android, interstitialHighECPM gets the test unit just written to interstitialAndroid.
    TestAdsIDs();
    AdManager* m = manager();
    AdSettings* s = m ? m->settings.get() : nullptr;
    if (!s) {
        runtime().log().error("ADMOB the ad manager has no settings; no ad unit is set.");
        return;
    }
    const berm::RuntimePlatform platform = runtime().app().platform;
    const bool android = platform == berm::RuntimePlatform::Android;
    // On other platforms the components keep the ids they already have.
    if (!android && platform != berm::RuntimePlatform::IPhonePlayer)
        return;
    // The Android entry goes first and the iOS one second; swapped arguments would compile and
    // give each platform the other's unit.
    auto pick = [android](const AdSettings::AdmobAd& a, const AdSettings::AdmobAd& i) {
        return android ? a.highECPMFloorID : i.highECPMFloorID;
    };
    if (AdmobBanner* b = bannerHighECPM.get())
        b->SetupBanner(pick(s->bannerSimpleAndroid, s->bannerSimpleIOS), "Banner_HighECPM",
                       simpleBannerPos, BannerType::SimpleBanner);
    // The second simple banner uses the 02 methods and the isBannerLoaded02 flag of its component,
    // so its setup must go through SetupBanner02.
    if (AdmobBanner* b = bannerHighECPM02.get())
        b->SetupBanner02(pick(s->bannerSimpleAndroid02, s->bannerSimpleIOS02), "Banner_HighECPM02",
                         simpleBannerPos02, BannerType::SimpleBanner);
    if (AdmobBanner* b = bannerRectHighECPM.get())
        b->SetupBanner(pick(s->bannerRectAndroid, s->bannerRectIOS), "BannerRect_HighECPM",
                       bannerRectPos, BannerType::BannerRect);
    if (AdmobAppOpenAd* a = appOpenHighECPM.get()) {
        a->appopenAdID = pick(s->appOpenAndroid, s->appOpenIOS);
        a->appopenAdName = "AppOpen_HighECPM";
    }
    if (AdmobInterstitial* a = interstitialHighECPM.get()) {
        a->interstitialAdID = pick(s->interstitialAndroid, s->interstitialIOS);
        a->interstitialName = "Interstitial_HighECPM";
    }
    if (AdmobRewardedInterstitial* a = rewardedInterstitialHighECPM.get())
        a->SetupRewarded(pick(s->rewardedInterstitialAndroid, s->rewardedInterstitialIOS),
                         "RewardedInterstitial_HighECPM");
    if (AdmobRewarded* a = rewardedHighECPM.get())
        a->SetupRewarded(pick(s->rewardedAndroid, s->rewardedIOS), "Rewarded_HighECPM");
}

// ---------------- banners ----------------

void AdmobHandler::ShowSimpleBanner() {
    // Before initialization this call shows nothing itself. It starts the SDK, and onInitialized
    // then requests the banners.
    if (!isInitialized_) {
        InitAdmobMobileAds(false, false);
        return;
    }
    AdmobBanner* banner = bannerHighECPM.get();
    AdManager* m = manager();
    LumenAdsHandler* lumen = m ? m->lumenAdsHandler.get() : nullptr;
    // AdMob's loaded banner comes first, then the other network's, and a request is made only when
    // neither is loaded. If AdMob has none and lumen->isBannerLoaded is true,
    // ShowBannerLumen(true) runs and no AdMob request goes out. m needs no test there, since lumen
    // is non-null only when m is.
    if (banner && banner->isBannerLoaded)
        banner->ShowBanner();
    else if (lumen && lumen->isBannerLoaded)
        m->ShowBannerLumen(true);
    else
        RequestNewBannerSimple();
}

void AdmobHandler::RequestNewBannerSimple() {
    if (!isInitialized_) {
        InitAdmobMobileAds(true, false);
        return;
    }
    // Hides both networks' banners before loading, so a Lumen banner shown in AdMob's place does
    // not stay up beside the new one.
    HideAllSimpleBanners();
    if (AdmobBanner* banner = bannerHighECPM.get())
        banner->RequestNewBanner();
}

void AdmobHandler::HideAllSimpleBanners() {
    if (AdmobBanner* banner = bannerHighECPM.get())
        banner->HideBanner();
    if (AdManager* m = manager())
        m->ShowBannerLumen(false);
}

void AdmobHandler::ShowSimpleBanner02() {
    if (!isInitialized_) {
        InitAdmobMobileAds(false, false);
        return;
    }
    AdmobBanner* banner = bannerHighECPM02.get();
    // This slot has no second network to fall back on; without a loaded banner it goes straight to
    // a request.
    if (banner && banner->isBannerLoaded02)
        banner->ShowBanner02();
    else
        RequestNewBannerSimple02();
}

void AdmobHandler::RequestNewBannerSimple02() {
    if (!isInitialized_) {
        InitAdmobMobileAds(true, false);
        return;
    }
    if (AdmobBanner* banner = bannerHighECPM02.get()) {
        banner->HideBanner02();
        banner->RequestNewBanner02();
    }
}

void AdmobHandler::HideAllSimpleBanners02() {
    if (AdmobBanner* banner = bannerHighECPM02.get())
        banner->HideBanner02();
}

void AdmobHandler::ShowBannerRect() {
    if (!isInitialized_) {
        InitAdmobMobileAds(false, false);
        return;
    }
    AdmobBanner* banner = bannerRectHighECPM.get();
    if (banner && banner->isBannerLoaded)
        banner->ShowBanner();
    else
        RequestNewBannerRect();
}

void AdmobHandler::RequestNewBannerRect() {
    if (!isInitialized_) {
        InitAdmobMobileAds(true, false);
        return;
    }
    // Touches the rectangle alone; the simple banners and the other network's banner stay as they
    // are.
    HideAllBannerRects();
    if (AdmobBanner* banner = bannerRectHighECPM.get())
        banner->RequestNewBanner();
}

void AdmobHandler::HideAllBannerRects() {
    if (AdmobBanner* banner = bannerRectHighECPM.get())
        banner->HideBanner();
}

// ---------------- interstitial ----------------

void AdmobHandler::RequestNewInterstitial() {
    if (!isInitialized_) {
        InitAdmobMobileAds(true, false);
        return;
    }
    // A ready interstitial is kept, whereas RequestNewRewardedAd starts over on each call.
    if (interstitialReady_)
        return; // the loaded ad stays
    interstitialReady_ = false;
    if (AdmobInterstitial* a = interstitialHighECPM.get())
        a->RequestNewAd();
}

bool AdmobHandler::ShowInterstitial() {
    runtime().log().info("Showing interstitial ad xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.");
    if (!interstitialReady_)
        return false;
    // Used up by this show, whatever its outcome: the next request loads a fresh one.
    interstitialReady_ = false;
    AdmobInterstitial* a = interstitialHighECPM.get();
    // A missing component counts as a failed show.
    return a && a->ShowAd();
}

// ---------------- rewarded ----------------

void AdmobHandler::RequestNewRewardedAd() {
    if (!isInitialized_) {
        InitAdmobMobileAds(false, true);
        return;
    }
    // Rewarded ads load in two steps, the rewarded interstitial first. If it fails,
    // AfterRewardedInterstitialLoadCallback(component, false) leaves the flag false and requests
    // the plain rewarded ad; when that one loads, AfterRewardedLoadCallback sets the flag to true.
    rewardedReady_ = false;
    if (AdmobRewardedInterstitial* a = rewardedInterstitialHighECPM.get())
        a->RequestNewAd();
}

void AdmobHandler::AfterRewardedInterstitialLoadCallback(AdmobRewardedInterstitial* component,
                                                         bool isLoaded) {
    rewardedReady_ = isLoaded;
    // The fallback starts only for a failure of the handler's own component. A null or foreign one
    // still sets the flag above but loads nothing.
    if (!isLoaded && component && component == rewardedInterstitialHighECPM.get())
        if (AdmobRewarded* a = rewardedHighECPM.get())
            a->RequestNewAd();
}

void AdmobHandler::AfterRewardedLoadCallback(AdmobRewarded* /*component*/, bool isLoaded) {
    rewardedReady_ = isLoaded;
}

bool AdmobHandler::ShowRewardedAd() {
    // Tries the formats in the order they are loaded and goes by what ShowAd returns, not by
    // rewardedReady_. Once the first one shows, the second is not asked.
    if (AdmobRewardedInterstitial* a = rewardedInterstitialHighECPM.get(); a && a->ShowAd())
        return true;
    if (AdmobRewarded* a = rewardedHighECPM.get(); a && a->ShowAd())
        return true;
    return false;
}

// ---------------- app-open ----------------

void AdmobHandler::RequestNewAppOpenAd() {
    if (!isInitialized_) {
        InitAdmobMobileAds(false, false);
        return;
    }
    // Stays false until setAppOpenAdReady raises it.
    appOpenReady_ = false;
    if (AdmobAppOpenAd* a = appOpenHighECPM.get())
        a->RequestNewAd();
}

void AdmobHandler::ShowAppOpenAd() {
    // Lowered before the tests below, so a call that ends up showing nothing also leaves it false.
    appOpenReady_ = false;
    // Ads bought off: no full-screen ad at start-up or on return either.
    if (AdManager* m = manager(); m && m->removeAdsPurchased())
        return;
    if (AdmobAppOpenAd* a = appOpenHighECPM.get(); a && a->IsLoaded())
        a->ShowAdIfAvailable();
}

void AdmobHandler::DestroyAllAdObjects() {
    // Loops over the addresses of the members, so the refs themselves are read and not copied. An
    // unset or destroyed component gives null and is skipped.
    for (auto* banner : {&bannerHighECPM, &bannerHighECPM02, &bannerRectHighECPM})
        if (AdmobBanner* b = banner->get())
            b->DestroyBannerAdObject();
    if (AdmobAppOpenAd* a = appOpenHighECPM.get())
        a->DestroyAppOpenAdObject();
    if (AdmobInterstitial* a = interstitialHighECPM.get())
        a->DestroyInterstitialAdObject();
    if (AdmobRewardedInterstitial* a = rewardedInterstitialHighECPM.get())
        a->DestroyRewardedInterstitialAdObject();
    if (AdmobRewarded* a = rewardedHighECPM.get())
        a->DestroyRewardedAdObject();
}

// ---------------- background and return ----------------

void AdmobHandler::OnApplicationPause(bool pauseStatus) {
    AdManager* m = manager();
    if (!m)
        return;
    // Banners are hidden on the way out, so none is up when the app returns and an app-open ad may
    // cover the screen.
    if (pauseStatus) {
        m->HideBannersForAppopen();
        return;
    }
    // The gate is closed when a full-screen ad starts, for example in
    // LumenAdsHandler::showPlacement, so coming back from such an ad does not bring up an app-open
    // ad on top.
    if (!m->appopenAfterInit)
        return;
    ShowAppOpenAd();
    // Started after the app-open attempt, so the ad is asked for before the banners come back.
    StartCoroutine(WaitToShowBannerAgain());
}

berm::Sequence AdmobHandler::WaitToShowBannerAgain() {
    co_await berm::WaitRealSeconds{0.0f};
    // Fetched after the wait, so the manager and its banner flags are read as they stand at that
    // moment.
    AdManager* m = manager();
    if (!m)
        co_return;
    // The two flags are independent: neither, one or both banners may return, and one the manager
    // does not count as showing stays hidden.
    if (m->isShowingBanner)
        m->ShowBanner();
    if (m->isShowingBannerRect)
        m->ShowAdmobBannerRectangle();
}

// Each entry is a void method without arguments. A renamed method needs its string checked too,
// since the compiler does not tie the two together.
void AdmobHandler::listOperations(berm::Operations& ops) {
    ops.add("ShowSimpleBanner", &AdmobHandler::ShowSimpleBanner);
    ops.add("HideAllSimpleBanners", &AdmobHandler::HideAllSimpleBanners);
    ops.add("RequestNewBannerSimple", &AdmobHandler::RequestNewBannerSimple);
    ops.add("ShowSimpleBanner02", &AdmobHandler::ShowSimpleBanner02);
    ops.add("HideAllSimpleBanners02", &AdmobHandler::HideAllSimpleBanners02);
    ops.add("RequestNewBannerSimple02", &AdmobHandler::RequestNewBannerSimple02);
    ops.add("ShowBannerRect", &AdmobHandler::ShowBannerRect);
    ops.add("HideAllBannerRects", &AdmobHandler::HideAllBannerRects);
    ops.add("RequestNewBannerRect", &AdmobHandler::RequestNewBannerRect);
    ops.add("RequestNewInterstitial", &AdmobHandler::RequestNewInterstitial);
    ops.add("RequestNewRewardedAd", &AdmobHandler::RequestNewRewardedAd);
    ops.add("RequestNewAppOpenAd", &AdmobHandler::RequestNewAppOpenAd);
    ops.add("ShowAppOpenAd", &AdmobHandler::ShowAppOpenAd);
    ops.add("TestAdsIDs", &AdmobHandler::TestAdsIDs);
    ops.add("DestroyAllAdObjects", &AdmobHandler::DestroyAllAdObjects);
}

} // namespace Morvane
