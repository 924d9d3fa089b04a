#pragma once
// The one object through which the game asks for advertising. It survives
// scene changes and is reached through Singleton<AdManager>::Instance.
//
// This is the facade's game-facing surface: the remove-ads switch, the banner
// wishes and the interstitial requests. The network handlers plug in behind
// it; until they do, requests are only counted.
#include <string>

#include "screens/singleton.hpp"

namespace Morvane {

class AdManager : public Singleton<AdManager> {
public:
    // ---- editor surface ----
    int Day = 1, Month = 1, Year = 2000;
    bool isTestAds = false;
    std::string MenuSceneName;

    static constexpr const char* REMOVEADS_PREF = "REMOVE_ADS";
    bool appopenAfterInit = true;
    bool isShowingBanner = false;
    bool isShowingBannerRect = false;

    void Awake() override;
    void listOperations(berm::Operations& ops) override;

    void ShowBanner();
    void HideBanner();
    void ShowAdmobBannerRectangle();
    void HideAdmobBannerRectangle();
    bool ShowAdsForTimeCheck() const;
    void RequestInterstitial();
    void RequestInterstitialDelayed(float delayTime);
    void ExecuteSequence_Interstitial(int sequenceNo);

    bool removeAdsPurchased() const { return removeAdsPurchased_; }
    // What was asked for so far (for tests and the simulator's report).
    int interstitialRequests() const { return interstitialRequests_; }
    int interstitialShows() const { return interstitialShows_; }

private:
    bool removeAdsPurchased_ = false;
    int interstitialRequests_ = 0;
    int interstitialShows_ = 0;
};

} // namespace Morvane
