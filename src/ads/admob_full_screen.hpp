#pragma once
// The AdMob full-screen formats: interstitial, rewarded and rewarded
// interstitial. Each holds at most one loaded ad of its unit, loads a new one
// on request (discarding the old), shows it on request, reports load results
// to the AdMob handler and closes the app-open gate while its ad is on screen.
#include <memory>
#include <string>

#include "ads/reward_ticket.hpp"
#include "platform/runtime/object.hpp"

namespace berm::sdk::admob {
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
} // namespace berm::sdk::admob

namespace Morvane {

class AdmobHandler;

// What the three share: the handler lookup and the app-open gate.
class AdmobFullScreenBase : public berm::Behaviour {
public:
    void Start() override { handler(); }

protected:
    AdmobHandler* handler();
    // Closes the manager's app-open gate and reopens it 4 s of real time later.
    void closeAppOpenGate();
    berm::Sequence WaitToEnableAppopen();
    // The ticket of the rewarded request this show is for (empty outside one).
    RewardTicketPtr ticketForShow();
    // Each load gets a number; an outcome of an older load is stale.
    long loadSerial_ = 0;

private:
    berm::Ref<AdmobHandler> admobHandler;
};

class AdmobInterstitial : public AdmobFullScreenBase {
public:
    std::string interstitialAdID;
    std::string interstitialName;

    void SetupInterstitial(std::string adId, std::string name);
    void RequestNewAd();
    bool ShowAd();
    void DestroyAd();
    void DestroyInterstitialAdObject();
    void OnDestroy() override { DestroyInterstitialAdObject(); }
    void listOperations(berm::Operations& ops) override;
    berm::sdk::admob::InterstitialAd* heldAd() const { return interstitialAd.get(); }

private:
    void RegisterEventHandlers(berm::sdk::admob::InterstitialAd& ad);
    std::shared_ptr<berm::sdk::admob::InterstitialAd> interstitialAd;
};

class AdmobRewarded : public AdmobFullScreenBase {
public:
    std::string rewardedAdID;
    std::string rewardedName;

    void SetupRewarded(std::string adId, std::string name);
    void RequestNewAd();
    bool ShowAd();
    void DestroyAd();
    void DestroyRewardedAdObject();
    bool IsAdAvailable() const;
    void OnDestroy() override { DestroyRewardedAdObject(); }
    void listOperations(berm::Operations& ops) override;
    berm::sdk::admob::RewardedAd* heldAd() const { return rewardedAd.get(); }

private:
    void RegisterEventHandlers(berm::sdk::admob::RewardedAd& ad);
    std::shared_ptr<berm::sdk::admob::RewardedAd> rewardedAd;
};

class AdmobRewardedInterstitial : public AdmobFullScreenBase {
public:
    std::string rewardedAdID;
    std::string rewardedName;

    void SetupRewarded(std::string adId, std::string name);
    void RequestNewAd();
    bool ShowAd();
    void DestroyAd();
    void DestroyRewardedInterstitialAdObject();
    void OnDestroy() override { DestroyRewardedInterstitialAdObject(); }
    void listOperations(berm::Operations& ops) override;
    berm::sdk::admob::RewardedInterstitialAd* heldAd() const {
        return rewardedInterstitialAd.get();
    }

private:
    void RegisterEventHandlers(berm::sdk::admob::RewardedInterstitialAd& ad);
    std::shared_ptr<berm::sdk::admob::RewardedInterstitialAd> rewardedInterstitialAd;
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdmobInterstitial> {
    static const char* name() { return "AdmobInterstitial"; }
};
template <> struct berm::RefTypeName<Morvane::AdmobRewarded> {
    static const char* name() { return "AdmobRewarded"; }
};
template <> struct berm::RefTypeName<Morvane::AdmobRewardedInterstitial> {
    static const char* name() { return "AdmobRewardedInterstitial"; }
};
