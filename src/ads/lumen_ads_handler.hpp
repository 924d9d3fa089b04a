#pragma once
// Drives the second ad network: starts its SDK once the player's consent
// allows ads (as the first network does), loads and shows its
// interstitial and rewarded placements for the manager's network sequences,
// reports a completed rewarded placement to the manager, and offers the banner
// the AdMob handler falls back to. It is the SDK's listener for all three.
#include <string>

#include "ads/reward_ticket.hpp"
#include "platform/runtime/object.hpp"
#include "platform/sdk/lumen.hpp"

namespace Morvane {

class LumenAdsHandler : public berm::Behaviour,
                        public berm::sdk::lumen::ILumenAdsInitializationListener,
                        public berm::sdk::lumen::ILumenAdsLoadListener,
                        public berm::sdk::lumen::ILumenAdsShowListener {
public:
    bool isBannerLoaded = false;
    bool isBannerShowing = false;

    void InitLumenAds();
    void RequestNewInterstitial();
    void RequestNewRewardedAd();
    bool ShowInterstitialAd();
    bool ShowRewardedAd();
    void RequestNewBanner();
    void ShowBanner();
    void HideBanner();
    void listOperations(berm::Operations& ops) override;

    // ---- listener operations ----
    void OnInitializationComplete() override;
    void OnInitializationFailed(berm::sdk::lumen::LumenAdsInitializationError error,
                                const std::string& message) override;
    void OnLumenAdsAdLoaded(const std::string& placementId) override;
    void OnLumenAdsFailedToLoad(const std::string& placementId,
                                berm::sdk::lumen::LumenAdsLoadError error,
                                const std::string& message) override;
    void OnLumenAdsShowFailure(const std::string& placementId,
                               berm::sdk::lumen::LumenAdsShowError error,
                               const std::string& message) override;
    void OnLumenAdsShowStart(const std::string& placementId) override;
    void OnLumenAdsShowClick(const std::string& placementId) override;
    void OnLumenAdsShowComplete(const std::string& placementId,
                                berm::sdk::lumen::LumenAdsShowCompletionState state) override;

    // ---- for tests ----
    bool interstitialLoaded() const { return isInterstitialLoaded; }
    bool rewardedLoaded() const { return isRewardedLoaded; }
    const std::string& interstitialPlacement() const { return interstitialAdId; }
    const std::string& rewardedPlacement() const { return rewardedVideoAdId; }
    const std::string& gameId() const { return appId; }
    berm::sdk::lumen::BannerPosition bannerPosition() const { return adpos; }

private:
    void SetupAdIds();
    bool consentAllows() const;
    bool showPlacement(const std::string& placement, bool& loaded);
    // Clears the loaded flag of `placementId`; an unknown placement changes nothing.
    void clearLoaded(const std::string& placementId);
    berm::Sequence WaitToEnableAppopen();

    bool isInterstitialLoaded = false;
    bool isRewardedLoaded = false;
    std::string appId;
    std::string bannerAdID;
    std::string interstitialAdId;
    std::string rewardedVideoAdId;
    int bannerPosition_ = 0;
    // The request the rewarded placement on screen was shown for.
    RewardTicketPtr rewardTicket_;
    bool consentWaitLogged_ = false;
    berm::sdk::lumen::BannerPosition adpos = berm::sdk::lumen::BannerPosition::TOP_LEFT;
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::LumenAdsHandler> {
    static const char* name() { return "LumenAdsHandler"; }
};
