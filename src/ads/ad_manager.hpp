#pragma once
// The one object through which the game asks for advertising. It survives
// scene changes, is reached through Singleton<AdManager>::Instance, gathers
// consent, starts both networks and runs the start-up sequence (app-open ad,
// then the menu scene). Banners, interstitial and rewarded sequences and the
// native panels are asked for here and routed to the network handlers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_types.hpp"
#include "ads/reward_ticket.hpp"
#include "screens/singleton.hpp"

namespace berm::sdk::admob {
class NativeAd;
class AdLoader;
} // namespace berm::sdk::admob

namespace Morvane {

class AdmobHandler;
class LumenAdsHandler;
class AdSettings;
class GoogleMobileAdsConsentControllerDax;
struct AdSettingsFile;
struct NativeAdSlot;

class AdManager : public Singleton<AdManager> {
public:
    AdManager();
    ~AdManager() override;

    // ---- editor surface ----
    int Day = 1, Month = 1, Year = 2000;
    bool isTestAds = false;
    std::string MenuSceneName;
    berm::Ref<GoogleMobileAdsConsentControllerDax> _consentController;
    berm::Ref<AdSettings> settings;
    // Child components, resolved on creation.
    berm::Ref<AdmobHandler> admobHandler;
    berm::Ref<LumenAdsHandler> lumenAdsHandler;

    static constexpr const char* REMOVEADS_PREF = "REMOVE_ADS";
    VideoRewardType videoRewardType = VideoRewardType::NONE;
    bool appopenAfterInit = true;
    bool isShowingBanner = false;
    bool isShowingBannerRect = false;
    std::vector<AdNetworkSequence> interstitialAdSequences;
    std::vector<AdNetworkSequence> rewardedAdSequences;
    berm::Ref<berm::GameObject> adLoadingCanvas;
    berm::Ref<berm::GameObject> closeButton;
    berm::Ref<berm::GameObject> NativeAdCanvas;
    berm::Ref<berm::GameObject> NativeAdvance_Small, NativeAdvance_Med, NativeAdvance_Large;

    // Raised when no network could show a rewarded ad.
    static inline std::vector<std::function<void()>> OnRewardedAdNotAvailable;
    // Where every granted reward is handed to the game: the reward kind and
    // weapon index of the request whose video was watched, 0.1 s of real time
    // after a network reported the reward.
    std::function<void(VideoRewardType, int)> onRewardGranted;

    // ---- steps ----
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void listOperations(berm::Operations& ops) override;

    // ---- banners ----
    void ShowBanner();
    void HideBanner();
    void ShowAdmobBannerRectangle();
    void HideAdmobBannerRectangle();
    bool ShowAdsForTimeCheck() const;
    void ShowBannerSimpleAdmob(bool show);
    void ShowBannerLumen(bool show);
    void ShowBannerRectAdmob(bool show);
    void HideAllBanners();
    void HideAllBannerRects();
    void RequestLumenBanner();
    void HideBannersForAppopen();

    // ---- full-screen ads ----
    void RequestInterstitial();
    void RequestInterstitialDelayed(float delayTime);
    void ExecuteSequence_Interstitial(int sequenceNo);
    void ExecuteSequence_Rewarded(int sequenceNo, VideoRewardType type, int oneTimeWeaponIndex);
    // As above; `onWatched` runs once when a video shown for this request has
    // earned its reward (and never for a video shown for another request).
    void ExecuteSequence_Rewarded(int sequenceNo, VideoRewardType type, int oneTimeWeaponIndex,
                                  std::function<void()> onWatched);
    void ExecuteSequence_Rewarded(int sequenceNo);
    void UpdaterRewardType(VideoRewardType newType);
    // A reward earned without a request's ticket: granted as the pending kind.
    void RewardUser();
    // A reward earned by the video shown for `ticket` (empty: as RewardUser());
    // a ticket already rewarded grants nothing more.
    void RewardUser(RewardTicketPtr ticket);
    // While a rewarded sequence asks a network to show its ad: that request's
    // ticket, for the network to give back with the reward. Empty otherwise.
    RewardTicketPtr rewardTicketForShow() const { return ticketForShow_; }
    void RemoveAdPurchased();
    void InitializeNetworks();

    int PositionBannerSimpleInteger();
    int PositionBannerSimpleInteger02();

    // ---- native panels ----
    void ShowNativeAdvance_Small();
    void ShowNativeAdvance_Med();
    void ShowNativeAdvance_Large();
    void HideNativeAdvance_Small();
    void HideNativeAdvance_Med();
    void HideNativeAdvance_Large();
    // A native ad of the size (0 small, 1 medium, 2 large) has loaded.
    bool nativeAdLoaded(int size) const;
    // The last loaded native ad of a size, or null.
    std::shared_ptr<berm::sdk::admob::NativeAd> nativeAdOf(int size) const;

    // Copies the settings file into `settings` (when set) and into the manager's
    // test switch and sequences.
    void applySettingsFile(const AdSettingsFile& file);

    // ---- for tests and the simulator's report ----
    bool removeAdsPurchased() const { return removeAdsPurchased_; }
    int interstitialRequests() const { return interstitialRequests_; }
    int interstitialShows() const { return interstitialShows_; }
    int rewardsGranted() const { return rewardsGranted_; }
    bool startupSequenceStarted() const { return startupStarted_; }
    int freeOneTimeWeaponIndex() const { return freeOneTimeWeaponIndex_; }

    // The player's consent (or its stored status) allows ads to be requested;
    // both networks start only then.
    bool consentAllowsAds() const;

private:
    void resolveHandlers();
    // Starts both networks once consent allows ads.
    void startNetworks();
    void onConsentGathered(const std::string& error);
    void startStartupSequence();
    int PositionBannerRectInteger();
    int positionCode(BannersPosition position, int& stored);
    void requestNativeAd(int size);
    void showNative(int size);
    void hideNative(int size);
    bool sequenceIndexValid(const std::vector<AdNetworkSequence>& list, int sequenceNo,
                            const char* field);

    berm::Sequence WaitToLoadMainMenu();
    berm::Sequence ShowInterstitial_SeperateThread(int sequenceNo);
    void startRewarded(int sequenceNo, RewardTicketPtr ticket);
    berm::Sequence ShowRewardedAd_SeperateThread(int sequenceNo, RewardTicketPtr ticket);
    berm::Sequence WaitAndRewardUser(RewardTicketPtr ticket);

    bool removeAdsPurchased_ = false;
    int caseSwitchInteger_ = 0;
    int caseSwitchInteger02_ = 0;
    int freeOneTimeWeaponIndex_ = 0;
    bool startupStarted_ = false;
    std::unique_ptr<NativeAdSlot> native_[3];
    int interstitialRequests_ = 0;
    int interstitialShows_ = 0;
    int rewardsGranted_ = 0;
    RewardTicketPtr ticketForShow_;
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdManager> {
    static const char* name() { return "AdManager"; }
};
