// The first scene (build index 0): the ad manager with its settings, both
// network handlers and every AdMob format, the consent controller, the
// analytics start-up, the audio manager and the loading screen shown while
// the ad manager starts up. The ad manager moves on to the splash scene.
#include "ads/ad_manager.hpp"
#include "ads/ad_settings.hpp"
#include "ads/admob_app_open_ad.hpp"
#include "ads/admob_banner.hpp"
#include "ads/admob_full_screen.hpp"
#include "ads/admob_handler.hpp"
#include "ads/consent_controller.hpp"
#include "ads/lumen_ads_handler.hpp"
#include "analytics/firebase_analytics.hpp"
#include <filesystem>

#include "content/content.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/tracks/track_data.hpp"
#include "platform/sdk/environment.hpp"
#include "screens/game_link_router.hpp"
#include "screens/setting_controller.hpp"

namespace content {

namespace {

// The settings file of the content folder; when the game runs from elsewhere
// than the folder holding content/ (a build folder), the one next to the tracks.
std::string adSettingsPath() {
    const std::string path = Morvane::defaultAdSettingsPath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    const auto beside = tracksDirectory().parent_path() / "ad_settings.json";
    return std::filesystem::exists(beside, ec) ? beside.string() : path;
}

void buildAds(berm::Runtime& rt) {
    berm::GameObject& root = rt.createObject("AdManager");
    auto& settings = root.addComponent<Morvane::AdSettings>();
    auto& ads = root.addComponent<Morvane::AdManager>();
    ads.Day = 1;
    ads.Month = 6;
    ads.Year = 2024;
    // The start-up sequence loads the splash, which then opens the menu: the
    // menu is loaded once, by one owner.
    ads.MenuSceneName = scenes::kSplash;
    ads.settings = settings.ref<Morvane::AdSettings>();
    Morvane::FullScreenCapValues cap; // the networks' defaults, also without the file
    if (auto file = Morvane::loadAdSettingsFile(adSettingsPath(), rt.log())) {
        ads.applySettingsFile(*file);
        cap = file->fullScreenCap;
    } else {
        rt.log().error("Boot: the ad settings file could not be read; the built-in ad "
                       "settings are used");
    }
    // The networks cap full-screen ads as the settings file says.
    if (berm::sdk::SdkEnvironment* sdk = berm::sdk::SdkEnvironment::current();
        sdk && &sdk->runtime() == &rt)
        sdk->options().fullScreenCap = {cap.minSecondsBetween, cap.quietSecondsAtStart};

    berm::GameObject& admobObject = rt.createObject("AdmobHandler", &root.transform());
    auto& admob = admobObject.addComponent<Morvane::AdmobHandler>();
    auto& banners =
        rt.createObject("Banners", &admobObject.transform()).addComponent<Morvane::AdmobBanner>();
    auto& rect = rt.createObject("BannerRect", &admobObject.transform())
                     .addComponent<Morvane::AdmobBanner>();
    berm::GameObject& formats = rt.createObject("Formats", &admobObject.transform());
    auto& appOpen = formats.addComponent<Morvane::AdmobAppOpenAd>();
    auto& interstitial = formats.addComponent<Morvane::AdmobInterstitial>();
    auto& rewardedInterstitial = formats.addComponent<Morvane::AdmobRewardedInterstitial>();
    auto& rewarded = formats.addComponent<Morvane::AdmobRewarded>();
    admob.bannerHighECPM = banners.ref<Morvane::AdmobBanner>();
    admob.bannerHighECPM02 = banners.ref<Morvane::AdmobBanner>();
    admob.bannerRectHighECPM = rect.ref<Morvane::AdmobBanner>();
    admob.appOpenHighECPM = appOpen.ref<Morvane::AdmobAppOpenAd>();
    admob.interstitialHighECPM = interstitial.ref<Morvane::AdmobInterstitial>();
    admob.rewardedInterstitialHighECPM =
        rewardedInterstitial.ref<Morvane::AdmobRewardedInterstitial>();
    admob.rewardedHighECPM = rewarded.ref<Morvane::AdmobRewarded>();

    rt.createObject("LumenAdsHandler", &root.transform()).addComponent<Morvane::LumenAdsHandler>();
    auto& consent = rt.createObject("Consent", &root.transform())
                        .addComponent<Morvane::GoogleMobileAdsConsentControllerDax>();
    ads._consentController = consent.ref<Morvane::GoogleMobileAdsConsentControllerDax>();

    // The house ads' calls to action lead into the game.
    auto& links =
        rt.createObject("GameLinkRouter", &root.transform()).addComponent<GameLinkRouter>();
    links.garageScene = scenes::kGarageIndex;
    links.levelScene = scenes::kLevelsIndex;
    links.championshipOpensAt = kChampionshipOpensAt;
    links.leagueOpensAt = kLeagueOpensAt;

    berm::GameObject& overlay = kit::panel(rt, "AdLoadingCanvas", &root.transform());
    kit::text(rt, "AdLoadingText", &overlay.transform(), "Loading ad...");
    berm::GameObject& close = kit::panel(rt, "CloseButton", &overlay.transform());
    ads.adLoadingCanvas = overlay.ref();
    ads.closeButton = close.ref();
}

void buildAudio(berm::Runtime& rt) {
    berm::GameObject& o = rt.createObject("SettingController");
    auto& music = kit::object(rt, "BGMusic", &o.transform()).addComponent<berm::AudioSource>();
    music.playOnAwake = true;
    music.loop = true;
    auto& effects =
        kit::object(rt, "EffectsSource", &o.transform()).addComponent<berm::AudioSource>();
    effects.playOnAwake = false;
    auto& s = o.addComponent<SettingController>();
    s.BGMusic = music.ref<berm::AudioSource>();
    s.MainManueClip = kit::clip("menu music", 95);
    s.GamePlayClip = kit::clip("race music", 120);
    s.FailSoundClip = kit::clip("fail jingle", 2.5f);
    s.WinSoundClip = kit::clip("win jingle", 3);
    s.StuntSoundClip = kit::clip("stunt whoosh", 0.8f);
    s.Stunt_2SoundClip = kit::clip("stunt cheer", 1.2f);
    s.GamePlaye_index = scenes::kRaceIndex;
    s.BgMusicValume = 0.6f;
    s.OnButtonPressSource = effects.ref<berm::AudioSource>();
    s.ButtonPressClip = kit::clip("pick click", 0.2f);
}

} // namespace

void buildFirstScene(berm::Runtime& rt) {
    buildAds(rt);
    rt.createObject("FirebaseAnalytics").addComponent<FirebaseAnalytics>();
    buildAudio(rt);
    berm::GameObject& canvas = kit::canvas(rt);
    // Shows progress only: in the first scene the loading screen never switches.
    berm::GameObject& loading =
        kit::loadingScreen(rt, "LoadingScreen", &canvas.transform(), scenes::kSplashIndex, 10);
    loading.setActive(true);
    // The logo on the loading screen, over its background.
    kit::place(kit::image(rt, "Logo", &loading.transform(), kit::sprite("berm logo")), {480, 200},
               kit::Anchor::Centre, {0, 60});
    kit::arrange(canvas);
}

} // namespace content
