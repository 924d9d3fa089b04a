#pragma once
// Stands between the ad manager and the AdMob SDK: starts the SDK once, holds
// one component per AdMob format, keeps the ready flags the manager reads,
// routes show and request calls, falls back to the second network's banner,
// and reacts to the app going to the background and coming back.
#include <string>

#include "platform/runtime/object.hpp"

namespace Morvane {

class AdManager;
class AdmobBanner;
class AdmobAppOpenAd;
class AdmobInterstitial;
class AdmobRewardedInterstitial;
class AdmobRewarded;

class AdmobHandler : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<AdmobBanner> bannerHighECPM;
    berm::Ref<AdmobBanner> bannerHighECPM02;
    berm::Ref<AdmobBanner> bannerRectHighECPM;
    berm::Ref<AdmobAppOpenAd> appOpenHighECPM;
    berm::Ref<AdmobInterstitial> interstitialHighECPM;
    berm::Ref<AdmobRewardedInterstitial> rewardedInterstitialHighECPM;
    berm::Ref<AdmobRewarded> rewardedHighECPM;

    bool IsAnyInterstitialAdReady() const { return interstitialReady_; }
    bool IsAnyRewardedAdReady() const { return rewardedReady_; }
    bool IsAnyAppOpenAdReady() const { return appOpenReady_; }
    // Written by the format components.
    void setInterstitialAdReady(bool ready) { interstitialReady_ = ready; }
    void setAppOpenAdReady(bool ready) { appOpenReady_ = ready; }
    bool isInitialized() const { return isInitialized_; }

    void OnApplicationPause(bool pauseStatus) override;
    void listOperations(berm::Operations& ops) override;

    // ---- initialisation ----
    void InitAdmobMobileAds(bool requestInterstitial, bool requestRewarded);
    void SetupAdIds(int simpleBannerPos, int simpleBannerPos02, int bannerRectPos);
    void Initialize(int simpleBannerPos, int simpleBannerPos02, int bannerRectPos);
    void TestAdsIDs();
    // Pause the app on iOS while a full-screen ad shows; raise ad events on the main thread.
    void configureSdkForFullScreenAds();

    // ---- banners ----
    void ShowSimpleBanner();
    void HideAllSimpleBanners();
    void RequestNewBannerSimple();
    void ShowSimpleBanner02();
    void HideAllSimpleBanners02();
    void RequestNewBannerSimple02();
    void ShowBannerRect();
    void HideAllBannerRects();
    void RequestNewBannerRect();

    // ---- full-screen formats ----
    void RequestNewInterstitial();
    bool ShowInterstitial();
    void RequestNewRewardedAd();
    bool ShowRewardedAd();
    void AfterRewardedInterstitialLoadCallback(AdmobRewardedInterstitial* component, bool isLoaded);
    void AfterRewardedLoadCallback(AdmobRewarded* component, bool isLoaded);
    void RequestNewAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAllAdObjects();

    // Initialisations asked of the SDK so far (for tests).
    int initializationsStarted() const { return initializationsStarted_; }

private:
    AdManager* manager() const;
    bool consentAllows() const;
    void onInitialized(const std::string& status, bool requestInterstitial, bool requestRewarded);
    berm::Sequence WaitToShowBannerAgain();

    bool isInitialized_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    bool appOpenReady_ = false;
    int initializationsStarted_ = 0;
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdmobHandler> {
    static const char* name() { return "AdmobHandler"; }
};
