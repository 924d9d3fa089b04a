#pragma once
// The first network's full-screen formats: interstitial, rewarded, rewarded
// interstitial and app-open ads. Each is loaded with a static Load whose
// callback receives the ad or the error, and is used up by one show.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/admob_types.hpp"
#include "platform/sdk/environment.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk::admob {

// What the formats have in common: the events, the show check, destroy.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    // Loaded, not yet shown, not destroyed.
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    void Destroy() { destroyed_ = true; }
    const ResponseInfo& GetResponseInfo() const { return info_; }

    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;

    // ---- state for tests ----
    const std::string& adUnitId() const { return unitId_; }
    const HouseAd& content() const { return content_; }
    bool shown() const { return shown_; }
    bool destroyed() const { return destroyed_; }
    AdFormat format() const { return format_; }

    // Internal: set up by the loader.
    void init(AdFormat format, std::string unitId, HouseAd content, ResponseInfo info,
              const FormatConfig& config);

protected:
    // Starts the show; `onReward` is called when a rewarded format earns its reward.
    void present(std::function<void(Reward)> onReward);

private:
    AdFormat format_ = AdFormat::Interstitial;
    std::string unitId_;
    HouseAd content_;
    ResponseInfo info_;
    FormatConfig config_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// The load callback: the ad, or the error; both empty only in the SDK's
// unexpected case.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;

class InterstitialAd : public FullScreenAd {
public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<InterstitialAd> callback);
    void Show() { present(nullptr); }
};

class RewardedAd : public FullScreenAd {
public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<RewardedAd> callback);
    void Show(std::function<void(Reward)> userRewardEarnedCallback) {
        present(std::move(userRewardEarnedCallback));
    }
    Reward GetRewardItem() const { return {10, "coins"}; }
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<RewardedInterstitialAd> callback);
    void Show(std::function<void(Reward)> userRewardEarnedCallback) {
        present(std::move(userRewardEarnedCallback));
    }
    Reward GetRewardItem() const { return {10, "coins"}; }
};

class AppOpenAd : public FullScreenAd {
public:
    static void Load(const std::string& adUnitId, const AdRequest& request,
                     LoadCallback<AppOpenAd> callback);
    void Show() { present(nullptr); }
};

} // namespace berm::sdk::admob
