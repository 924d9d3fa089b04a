/*
 * Loads native ads, keeps the latest one in a slot for each size, and fills a panel from that
 * slot. requestNativeAd builds a loader, attaches its two outcome handlers and starts it; both
 * outcomes are handled on the main thread, where a success replaces the slot's ad. When a panel is
 * enabled it asks the manager for the ad of its size and, if there is one, Display copies the
 * content into the widgets that are set and registers their objects with the ad.
 */
#include "ads/native_ads.hpp"

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/ad_threads.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/admob_native.hpp"

namespace Morvane {

namespace admob = berm::sdk::admob;

// ---------------- the manager's native ads ----------------

bool AdManager::nativeAdLoaded(int size) const {
    // A slot is created by the first request for its size, so a size that was never requested has
    // a null pointer here.
    return size >= 0 && size < 3 && native_[size] && native_[size]->loaded;
}

std::shared_ptr<admob::NativeAd> AdManager::nativeAdOf(int size) const {
    if (size < 0 || size >= 3 || !native_[size])
        return nullptr;
    return native_[size]->ad;
}

void AdManager::requestNativeAd(int size) {
    if (size < 0 || size >= 3)
        return;
    if (!native_[size])
        native_[size] = std::make_unique<NativeAdSlot>();
    AdSettings* s = settings.get();
    if (!s) {
        runtime().log().error("AdManager: no settings; the native ad unit is unknown.");
        return;
    }
    std::shared_ptr<admob::AdLoader> loader =
        admob::AdLoader::Builder(s->NativeAdanceID).ForNativeAd().Build();
    // The slot keeps the loader alive while it works, because the local pointer ends with this
    // method.
    native_[size]->loaders.push_back(loader);
    berm::Ref<AdManager> self = ref<AdManager>();
    // The handlers below are stored in the loader itself, so a strong pointer captured there would
    // form a cycle and keep it alive.
    std::weak_ptr<admob::AdLoader> weakLoader = loader;
    auto forget = [size, weakLoader](AdManager& m) {
        auto& loaders = m.native_[size]->loaders;
        std::erase_if(loaders, [&](const auto& l) { return l == weakLoader.lock(); });
    };
    loader->OnNativeAdLoaded += [self, size, forget](admob::NativeAdEventArgs args) {
        // Everything is captured by value, since the work may run after this handler has returned.
        nowOrOnMainThread([self, size, forget, ad = args.nativeAd] {
            // The manager may be gone by the time the outcome arrives, so it is looked up again
            // instead of being captured as a pointer.
            AdManager* m = self.get();
            if (!m || !ad)
                return;
            m->runtime().log().info("Native ad loaded.");
            NativeAdSlot& slot = *m->native_[size];
            // The ad it replaces is shown nowhere any more: let the SDK release it.
            if (slot.ad && slot.ad != ad)
                slot.ad->Destroy();
            slot.ad = ad;
            slot.loaded = true;
            forget(*m);
        });
    };
    // A failure leaves the slot's ad and loaded flag alone, so an ad from an earlier request stays
    // available.
    loader->OnAdFailedToLoad += [self, forget](admob::AdFailedToLoadEventArgs) {
        nowOrOnMainThread([self, forget] {
            if (AdManager* m = self.get())
                forget(*m);
        });
    };
    // Loading starts last, so that even an immediate outcome finds its handlers attached and its
    // loader in the slot.
    loader->LoadAd(admob::AdRequest::Builder().Build());
}

// ---------------- the panel ----------------

void AdmobNative::Awake() {
    if (Instance.empty())
        Instance = ref<AdmobNative>();
}

void AdmobNative::OnEnable() {
    AdManager* m = AdManager::Instance(runtime());
    if (!m)
        return;
    // The panel's enum values serve as slot indices, so Native_Large (2) reads slot 2; the two
    // numberings must stay in step.
    if (std::shared_ptr<admob::NativeAd> ad = m->nativeAdOf(static_cast<int>(_Type)))
        Display(*ad);
}

void AdmobNative::Display(admob::NativeAd& ad) {
    berm::TextureHandle icon = ad.GetIconTexture();
    berm::TextureHandle logo = ad.GetAdChoicesLogoTexture();
    std::vector<berm::TextureHandle> images = ad.GetImageTextures();
    if (!images.empty())
        if (berm::RawImage* body = BodyImage.get()) {
            body->texture = images.front();
            std::vector<berm::GameObject*> objects{&body->gameObject()};
            if (ad.RegisterImageGameObjects(objects) < 1)
                ad.RegisterImageGameObjects(objects);
        }
    const std::string headline = ad.GetHeadlineText();
    const std::string callToAction = ad.GetCallToActionText();
    const std::string advertiser = ad.GetAdvertiserText();
    if (berm::RawImage* w = adIcon.get())
        w->texture = icon;
    if (berm::RawImage* w = adChoices.get())
        w->texture = logo;
    if (berm::Text* w = adHeadline.get())
        w->text = headline;
    if (berm::Text* w = adAdvertiser.get())
        w->text = advertiser;
    if (berm::Text* w = adCallToAction.get())
        w->text = callToAction;

    // Each registration the SDK refuses is tried once more.
    auto twice = [](berm::Behaviour* widget, auto registerIt) {
        if (widget && !registerIt(widget->gameObject()))
            registerIt(widget->gameObject());
    };
    twice(adIcon.get(), [&](berm::GameObject& o) { return ad.RegisterIconImageGameObject(o); });
    twice(adChoices.get(),
          [&](berm::GameObject& o) { return ad.RegisterAdChoicesLogoGameObject(o); });
    twice(adHeadline.get(),
          [&](berm::GameObject& o) { return ad.RegisterHeadlineTextGameObject(o); });
    twice(adCallToAction.get(),
          [&](berm::GameObject& o) { return ad.RegisterCallToActionGameObject(o); });
    twice(adAdvertiser.get(),
          [&](berm::GameObject& o) { return ad.RegisterAdvertiserTextGameObject(o); });
}

} // namespace Morvane
