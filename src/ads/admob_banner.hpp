#pragma once
// Up to two AdMob banner views, slot 1 and slot 2. A slot loads its banner
// hidden, marks itself loaded when the SDK reports the load, and shows or
// hides the view only when asked.
#include <memory>
#include <string>

#include "ads/ad_types.hpp"
#include "platform/runtime/object.hpp"
#include "platform/sdk/admob_types.hpp"

namespace berm::sdk::admob {
class BannerView;
}

namespace Morvane {

class AdmobBanner : public berm::Behaviour {
public:
    std::string bannerAdID;
    std::string bannerName;
    bool isBannerLoaded = false;
    bool isBannerShowing = false;
    int bannerPosition = 0;
    BannerType bannerType = BannerType::SimpleBanner;
    std::string bannerAdID02;
    std::string bannerName02;
    bool isBannerLoaded02 = false;
    bool isBannerShowing02 = false;
    int bannerPosition02 = 0;
    BannerType bannerType02 = BannerType::SimpleBanner;

    void SetupBanner(std::string adId, std::string name, int bannerPos, BannerType type);
    void SetupBanner02(std::string adId, std::string name, int bannerPos, BannerType type);
    void RequestNewBanner() { request(1); }
    void RequestNewBanner02() { request(2); }
    void ShowBanner() { show(1); }
    void ShowBanner02() { show(2); }
    void HideBanner() { hide(1); }
    void HideBanner02() { hide(2); }
    void DestroyAd1() { destroyView(1); }
    void DestroyAd2() { destroyView(2); }
    void LogResponseInfo1() { logResponse(1); }
    void LogResponseInfo2() { logResponse(2); }
    void DestroyBannerAdObject();
    void OnDestroy() override;
    void listOperations(berm::Operations& ops) override;

    // The slot's view (1 or 2), for tests and the window; null when none.
    berm::sdk::admob::BannerView* view(int slot) const;
    berm::sdk::admob::AdPosition position(int slot) const { return slot == 1 ? adpos : adpos02; }

private:
    struct Slot;
    Slot slot(int n);
    void request(int n);
    void show(int n);
    void hide(int n);
    void destroyView(int n);
    void logResponse(int n);
    void attachEvents(int n, berm::sdk::admob::BannerView& view);

    std::shared_ptr<berm::sdk::admob::BannerView> bannerView;
    std::shared_ptr<berm::sdk::admob::BannerView> bannerView02;
    berm::sdk::admob::AdPosition adpos = berm::sdk::admob::AdPosition::Top;
    berm::sdk::admob::AdPosition adpos02 = berm::sdk::admob::AdPosition::Top;
};

// Position code 1..6 to the SDK's position; false for any other code.
bool admobPositionOf(int code, berm::sdk::admob::AdPosition& out);

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdmobBanner> {
    static const char* name() { return "AdmobBanner"; }
};
