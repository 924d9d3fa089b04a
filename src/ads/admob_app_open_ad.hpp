#pragma once
// Holds the AdMob app-open ad: loads one for the app-open unit, remembers when
// it expires (4 hours after loading), shows it only while it has not expired,
// and loads the next one as soon as a shown ad is closed.
#include <chrono>
#include <memory>
#include <string>

#include "platform/runtime/object.hpp"

namespace berm::sdk::admob {
class AppOpenAd;
}

namespace Morvane {

class AdmobHandler;

class AdmobAppOpenAd : public berm::Behaviour {
public:
    std::string appopenAdID;
    std::string appopenAdName;

    bool IsLoaded() const { return isLoaded_; }

    void Awake() override;
    void OnDestroy() override { DestroyAppOpenAdObject(); }
    void listOperations(berm::Operations& ops) override;

    void SetupAppOpenAd(std::string adId, std::string name);
    void RequestNewAd();
    void ShowAdIfAvailable();
    void DestroyAd();
    void DestroyAppOpenAdObject();

    berm::sdk::admob::AppOpenAd* heldAd() const { return appOpenAd.get(); }
    static constexpr std::chrono::hours TIMEOUT{4};

private:
    AdmobHandler* handler();
    void RegisterEventHandlers(berm::sdk::admob::AppOpenAd& ad);

    std::shared_ptr<berm::sdk::admob::AppOpenAd> appOpenAd;
    berm::Ref<AdmobHandler> admobHandler;
    std::chrono::system_clock::time_point _expireTime{};
    bool isLoaded_ = false;
    long loadSerial_ = 0;
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdmobAppOpenAd> {
    static const char* name() { return "AdmobAppOpenAd"; }
};
