#pragma once
// The first network's native ads: a loader built for a unit delivers native ads
// whose assets (texts and textures) the game lays out itself, then registers
// the objects that show them so that impressions and clicks are counted.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"
#include "platform/sdk/admob_types.hpp"
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk::admob {

class NativeAd;

struct NativeAdEventArgs {
    std::shared_ptr<NativeAd> nativeAd;
};
struct AdFailedToLoadEventArgs {
    admob::LoadAdError LoadError;
};

class NativeAd {
public:
    NativeAd(std::string unitId, HouseAd content, ResponseInfo info);

    TextureHandle GetIconTexture() const { return icon_; }
    TextureHandle GetAdChoicesLogoTexture() const { return adChoices_; }
    std::vector<TextureHandle> GetImageTextures() const { return images_; }
    std::string GetHeadlineText() const { return content_.title; }
    std::string GetBodyText() const { return content_.body; }
    std::string GetCallToActionText() const { return content_.callToAction; }
    std::string GetAdvertiserText() const { return content_.advertiser; }
    const ResponseInfo& GetResponseInfo() const { return info_; }

    // Each returns false when the registration failed (the object is not kept).
    bool RegisterIconImageGameObject(GameObject& object);
    bool RegisterAdChoicesLogoGameObject(GameObject& object);
    bool RegisterHeadlineTextGameObject(GameObject& object);
    bool RegisterCallToActionGameObject(GameObject& object);
    bool RegisterAdvertiserTextGameObject(GameObject& object);
    bool RegisterBodyTextGameObject(GameObject& object);
    // Returns how many were registered.
    int RegisterImageGameObjects(const std::vector<GameObject*>& objects);

    void Destroy() { destroyed_ = true; }

    // ---- state for the window and tests ----
    const std::string& adUnitId() const { return unitId_; }
    const HouseAd& content() const { return content_; }
    bool destroyed() const { return destroyed_; }
    struct Registration {
        std::string
            asset; // "icon", "adChoices", "headline", "callToAction", "advertiser", "body", "image"
        Ref<GameObject> object;
    };
    const std::vector<Registration>& registrations() const { return registrations_; }
    // Tries of registrations, failed ones included.
    int registrationAttempts() const { return attempts_; }
    // The player taps a registered asset: the ad's address opens.
    void click();

private:
    bool registerAsset(const char* asset, GameObject& object);
    std::string unitId_;
    HouseAd content_;
    ResponseInfo info_;
    TextureHandle icon_;
    TextureHandle adChoices_;
    std::vector<TextureHandle> images_;
    std::vector<Registration> registrations_;
    int attempts_ = 0;
    bool destroyed_ = false;
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    class Builder {
    public:
        explicit Builder(std::string adUnitId) : unitId_(std::move(adUnitId)) {}
        Builder& ForNativeAd() {
            native_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> Build() const;

    private:
        std::string unitId_;
        bool native_ = false;
    };

    AdLoader(std::string adUnitId, bool native) : unitId_(std::move(adUnitId)), native_(native) {}

    // Each load delivers one native ad or one failure.
    void LoadAd(const AdRequest& request);

    Event<NativeAdEventArgs> OnNativeAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;

    const std::string& adUnitId() const { return unitId_; }

private:
    std::string unitId_;
    bool native_;
};

} // namespace berm::sdk::admob
