/*
 * Sets up the scene that the ad tests run in and keeps pointers to its components for them to
 * inspect. The constructor prepares the runtime, the SDK environment and two registered scenes,
 * but no ad object exists until start loads First, which runs buildFirst or the test's own
 * customFirst. For that reason customFirst and removeAds have to be set before start. A test that
 * needs loaded ads calls startReady instead, which also waits for AdMob, and then uses until to
 * run frames up to a condition.
 */
#pragma once
// A first scene as the game builds it: the ad manager with its settings, both
// network handlers, every AdMob format component, the consent controller and
// the rewarded overlay, on the stand-in SDKs and the simulated clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/admob_app_open_ad.hpp"
#include "ads/admob_banner.hpp"
#include "ads/admob_full_screen.hpp"
#include "ads/admob_handler.hpp"
#include "ads/consent_controller.hpp"
#include "ads/lumen_ads_handler.hpp"
#include "ads/native_ads.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/sdk/sdk.hpp"

namespace adtest {

inline std::string contentSettingsPath() {
    // Works from this header's own path, so the working directory does not matter as long as that
    // path is absolute and contains /tests/. For example, /game/tests/ads/ad_rig.hpp leads to
    // /game/content/ad_settings.json. The search runs from the end, so an earlier folder named
    // tests does no harm.
    std::string here = __FILE__; // .../tests/ads/ad_rig.hpp
    return here.substr(0, here.rfind("/tests/")) + "/content/ad_settings.json";
}

// Options for a player who needs no consent choice and ads that always fill.
inline berm::sdk::SdkOptions easyOptions() {
    berm::sdk::SdkOptions o;
    o.consent.consentRequired = false;
    return o;
}

struct AdRig {
    // Declared first and so destroyed last: the runner and the SDK environment below are both
    // built on this runtime.
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();
    std::unique_ptr<berm::sdk::SdkEnvironment> sdk;
    int menuLoads = 0;
    // Replaces the usual first scene when set.
    std::function<void(berm::Runtime&)> customFirst;
    // Copied into the preferences by start; a later change has no effect on them.
    int removeAds = 0;

    // Null until buildFirst has run. The scene's objects own the components, so the rig never
    // deletes them.
    Morvane::AdManager* ads = nullptr;
    Morvane::AdmobHandler* admob = nullptr;
    Morvane::LumenAdsHandler* lumen = nullptr;
    Morvane::AdmobBanner* simpleBanners = nullptr;
    Morvane::AdmobBanner* rectBanner = nullptr;
    Morvane::AdmobAppOpenAd* appOpen = nullptr;
    Morvane::AdmobInterstitial* interstitial = nullptr;
    Morvane::AdmobRewardedInterstitial* rewardedInterstitial = nullptr;
    Morvane::AdmobRewarded* rewarded = nullptr;
    Morvane::GoogleMobileAdsConsentControllerDax* consent = nullptr;
    berm::GameObject* overlay = nullptr;
    berm::GameObject* closeButton = nullptr;

    explicit AdRig(berm::sdk::SdkOptions options = easyOptions(), bool platformAndroid = true) {
        // Attached first, so that messages from the rest of the setup are captured too.
        rt.log().addSink(log);
        // Set before the SDK environment is made and before a scene can load, so both find the
        // chosen platform.
        rt.app().platform =
            platformAndroid ? berm::RuntimePlatform::Android : berm::RuntimePlatform::Other;
        sdk = std::make_unique<berm::sdk::SdkEnvironment>(rt, std::move(options));
        // The callback holds this, so the rig must stay where it was constructed. It looks at
        // customFirst when the scene loads, not now, which lets a test set it after construction.
        rt.registerScene("First", 0, [this](berm::Runtime& r) {
            if (customFirst)
                customFirst(r);
            else
                buildFirst(r);
        });
        // The menu has no content here; counting its loads is enough to tell whether the game
        // moved on.
        rt.registerScene("startMenu", 1, [this](berm::Runtime&) { ++menuLoads; });
    }
    ~AdRig() {
        // The event is static and outlives the rig, so handlers left in it would be called in the
        // next test with captures that are gone.
        Morvane::AdManager::OnRewardedAdNotAvailable.clear();
        rt.log().removeSink(log);
    }

    // Loads the first scene; its objects wake up when the build closes.
    void start() {
        // Written before the load, so the value is in place when the ad manager wakes.
        rt.prefs().SetInt(Morvane::AdManager::REMOVEADS_PREF, removeAds);
        ASSERT_TRUE(rt.loadSceneNow("First"));
    }

    void buildFirst(berm::Runtime& r) {
        auto& root = r.createObject("AdManager");
        auto& settings = root.addComponent<Morvane::AdSettings>();
        ads = &root.addComponent<Morvane::AdManager>();
        ads->Year = 2020;
        ads->MenuSceneName = "startMenu";
        ads->settings = settings.ref<Morvane::AdSettings>();
        auto file = Morvane::loadAdSettingsFile(contentSettingsPath(), r.log());
        EXPECT_TRUE(file.has_value());
        // EXPECT does not stop the build, so a missing file needs this test before it is
        // dereferenced.
        if (file) {
            ads->applySettingsFile(*file);
            ads->isTestAds = false; // keep the file's units, so tests can tell them apart
        }

        auto& admobObject = r.createObject("AdmobHandler", &root.transform());
        admob = &admobObject.addComponent<Morvane::AdmobHandler>();
        simpleBanners = &r.createObject("Banners", &admobObject.transform())
                             .addComponent<Morvane::AdmobBanner>();
        rectBanner = &r.createObject("BannerRect", &admobObject.transform())
                          .addComponent<Morvane::AdmobBanner>();
        auto& formats = r.createObject("Formats", &admobObject.transform());
        appOpen = &formats.addComponent<Morvane::AdmobAppOpenAd>();
        interstitial = &formats.addComponent<Morvane::AdmobInterstitial>();
        rewardedInterstitial = &formats.addComponent<Morvane::AdmobRewardedInterstitial>();
        rewarded = &formats.addComponent<Morvane::AdmobRewarded>();
        // Both simple banner slots share one component, and the tests tell its banners apart as
        // view(1) and view(2).
        admob->bannerHighECPM = simpleBanners->ref<Morvane::AdmobBanner>();
        admob->bannerHighECPM02 = simpleBanners->ref<Morvane::AdmobBanner>();
        admob->bannerRectHighECPM = rectBanner->ref<Morvane::AdmobBanner>();
        admob->appOpenHighECPM = appOpen->ref<Morvane::AdmobAppOpenAd>();
        admob->interstitialHighECPM = interstitial->ref<Morvane::AdmobInterstitial>();
        admob->rewardedInterstitialHighECPM =
            rewardedInterstitial->ref<Morvane::AdmobRewardedInterstitial>();
        admob->rewardedHighECPM = rewarded->ref<Morvane::AdmobRewarded>();

        lumen = &r.createObject("LumenAdsHandler", &root.transform())
                     .addComponent<Morvane::LumenAdsHandler>();
        consent =
            &r.createObject("Consent").addComponent<Morvane::GoogleMobileAdsConsentControllerDax>();
        ads->_consentController = consent->ref<Morvane::GoogleMobileAdsConsentControllerDax>();

        overlay = &r.createObject("AdLoadingCanvas", &root.transform());
        closeButton = &r.createObject("CloseButton", &overlay->transform());
        ads->adLoadingCanvas = overlay->ref();
        ads->closeButton = closeButton->ref();
    }

    // Runs frames until `done` holds (at most `seconds`); true when it held.
    bool until(const std::function<bool()>& done, double seconds = 5) {
        return run.until(done, seconds);
    }
    // Starts and waits for AdMob's initialisation to complete.
    void startReady() {
        start();
        // ASSERT returns from this method only; the calling test carries on after a failed wait.
        ASSERT_TRUE(until([&] { return admob->isInitialized(); }));
        run.frames(3); // the first loads arrive
    }
    // A reference to the environment's own options, so a test can change them after construction.
    berm::sdk::SdkOptions& options() { return sdk->options(); }
    const berm::sdk::ShownAd* shown() const { return sdk->overlay().current(); }
    long frame() { return rt.time().frameCount(); }
};

} // namespace adtest
