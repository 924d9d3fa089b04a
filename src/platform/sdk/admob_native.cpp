/*
 * Delivers native ads in two stages: AdLoader obtains an outcome and turns it into a NativeAd or
 * an error, and the NativeAd then holds the textures, the texts and the list of objects that show
 * them. LoadAd settles the outcome at once but raises one of the loader's two events later,
 * through the environment's scheduler. The game registers its objects on the delivered ad; once
 * the ad is destroyed, registrations fail and clicks open nothing.
 */
#include "platform/sdk/admob_native.hpp"

#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/environment.hpp"

namespace berm::sdk::admob {

// The body reads content_ because the content argument has already been moved from.
NativeAd::NativeAd(std::string unitId, HouseAd content, ResponseInfo info)
    : unitId_(std::move(unitId)), content_(std::move(content)), info_(std::move(info)) {
    icon_ = makeTexture(content_.image.empty() ? "house_icon.png" : content_.image, 128, 128);
    adChoices_ = makeTexture("adchoices.png", 40, 40);
    // A card without a picture has no image assets.
    if (!content_.image.empty())
        images_.push_back(makeTexture(content_.image, 1200, 628));
}

// Counts the attempt before any check, so tries on a destroyed ad count too. Apart from "image",
// an asset has one record: registering "headline" twice leaves one entry with the second object,
// while two "image" calls leave two entries.
bool NativeAd::registerAsset(const char* asset, GameObject& object) {
    ++attempts_;
    if (destroyed_)
        return false;
    if (SdkEnvironment* env = SdkEnvironment::current();
        env && env->admob().takeRegistrationFailure())
        return false;
    for (auto& r : registrations_) {
        if (r.asset == asset && std::string(asset) != "image") {
            r.object = object.ref(); // a later registration of the same asset replaces it
            return true;
        }
    }
    registrations_.push_back({asset, object.ref()});
    return true;
}

bool NativeAd::RegisterIconImageGameObject(GameObject& object) {
    return registerAsset("icon", object);
}
bool NativeAd::RegisterAdChoicesLogoGameObject(GameObject& object) {
    return registerAsset("adChoices", object);
}
bool NativeAd::RegisterHeadlineTextGameObject(GameObject& object) {
    return registerAsset("headline", object);
}
bool NativeAd::RegisterCallToActionGameObject(GameObject& object) {
    return registerAsset("callToAction", object);
}
bool NativeAd::RegisterAdvertiserTextGameObject(GameObject& object) {
    return registerAsset("advertiser", object);
}
bool NativeAd::RegisterBodyTextGameObject(GameObject& object) {
    return registerAsset("body", object);
}

// Null pointers are skipped and do not count as attempts, so three pointers with one null give at
// most 2.
int NativeAd::RegisterImageGameObjects(const std::vector<GameObject*>& objects) {
    int registered = 0;
    for (GameObject* o : objects)
        if (o && registerAsset("image", *o))
            ++registered;
    return registered;
}

void NativeAd::click() {
    SdkEnvironment* env = SdkEnvironment::current();
    if (env && !destroyed_ && !content_.url.empty())
        env->runtime().app().OpenURL(content_.url);
}

// The loader has to be owned by a shared_ptr, because LoadAd calls shared_from_this, which throws
// without such an owner.
std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
    return std::make_shared<AdLoader>(unitId_, native_);
}

void AdLoader::LoadAd(const AdRequest& /*request*/) {
    SdkEnvironment* env = SdkEnvironment::current();
    if (!env)
        return;
    const FormatConfig& config = env->options().admob.native;
    auto outcome = env->admob().decide(config, "native", unitId_);
    // A loader built without ForNativeAd turns a served outcome into error code 1; an outcome that
    // was not served keeps its own error.
    if (!native_ && outcome.served) {
        outcome.served = false;
        outcome.errorCode = kErrorCodeInvalidRequest;
        outcome.errorMessage = "Invalid request: the loader asks for no ad format.";
    }
    // The loader stays alive until its outcome is delivered.
    auto self = shared_from_this();
    env->schedule(config.latency, [env, self, outcome] {
        if (outcome.served) {
            auto ad = std::make_shared<NativeAd>(self->unitId_, outcome.ad, outcome.info);
            // Tracking comes before the event, so the ad is already handed to the service when the
            // handlers run.
            env->admob().track(ad);
            env->admob().emit(self->OnNativeAdLoaded, NativeAdEventArgs{ad});
        } else {
            // An empty outcome still ends in a failure event here, reported as code 3 whatever its
            // errorCode holds.
            int code = outcome.empty ? kErrorCodeNoFill : outcome.errorCode;
            std::string message = outcome.empty ? "No fill." : outcome.errorMessage;
            env->admob().emit(self->OnAdFailedToLoad,
                              AdFailedToLoadEventArgs{LoadAdError(code, message, outcome.info)});
        }
    });
}

} // namespace berm::sdk::admob
