#pragma once
// A banner view of the first network: created for a unit, a size and a
// position, loaded with a request, then shown and hidden on request.
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/admob_types.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk::admob {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Use Create: the SDK keeps track of its views for the window.
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size,
                                              AdPosition position);
    BannerView(std::string adUnitId, AdSize size, AdPosition position);

    // Loads a banner into the view; the outcome arrives as OnBannerAdLoaded or
    // OnBannerAdLoadFailed. A new view starts shown, as on the device, so a game
    // that wants it hidden hides it.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // The view goes away: no further events, nothing drawn.
    void Destroy();
    void SetPosition(AdPosition position) { position_ = position; }
    // Response of the last load, if any.
    const ResponseInfo* GetResponseInfo() const { return info_ ? &*info_ : nullptr; }

    float GetHeightInPixels() const { return static_cast<float>(size_.Height()); }
    float GetWidthInPixels() const { return static_cast<float>(size_.Width()); }

    Event<> OnBannerAdLoaded;
    Event<LoadAdError> OnBannerAdLoadFailed;
    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;

    // ---- state for the window and tests ----
    const std::string& adUnitId() const { return unitId_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }
    bool loaded() const { return content_.has_value(); }
    bool loading() const { return loading_; }
    bool destroyed() const { return destroyed_; }
    // The card shown in the view once loaded.
    const HouseAd* content() const { return content_ ? &*content_ : nullptr; }
    // Drawn: loaded, visible and not destroyed.
    bool onScreen() const { return loaded() && visible_ && !destroyed_; }
    // The player taps the banner: its address opens in the browser, which the
    // SDK reports as a click and full-screen content opened, then closed on
    // the next update.
    void click();

private:
    void impressionIfDue();
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool loading_ = false;
    bool destroyed_ = false;
    bool impressionPending_ = false;
    long loadSerial_ = 0;
    std::optional<HouseAd> content_;
    std::optional<ResponseInfo> info_;
};

} // namespace berm::sdk::admob
