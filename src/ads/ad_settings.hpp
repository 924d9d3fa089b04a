#pragma once
// Every ad-unit identifier of both networks for Android and iOS, and the
// screen position of each AdMob banner. Read once at start-up by the handlers.
//
// The values come from the ad settings file (content/ad_settings.json), which
// also holds the test switch and the network sequences of the manager.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_types.hpp"
#include "platform/runtime/object.hpp"

namespace berm {
class Log;
}

namespace Morvane {

// The values of the settings component, apart from the behaviour itself.
struct AdSettingsValues {
    struct AdmobAd {
        std::string highECPMFloorID;
        bool operator==(const AdmobAd&) const = default;
    };

    BannersPosition bannerSimplePosition = BannersPosition::Bottom;
    AdmobAd bannerSimpleAndroid, bannerSimpleIOS;
    BannersPosition bannerSimplePosition02 = BannersPosition::Bottom;
    AdmobAd bannerSimpleAndroid02, bannerSimpleIOS02;
    BannersPosition bannerRectPosition = BannersPosition::Bottom;
    AdmobAd bannerRectAndroid, bannerRectIOS;
    AdmobAd appOpenAndroid, appOpenIOS;
    AdmobAd interstitialAndroid, interstitialIOS;
    AdmobAd rewardedInterstitialAndroid, rewardedInterstitialIOS;
    AdmobAd rewardedAndroid, rewardedIOS;
    std::string NativeAdanceID;
    std::string lumenAppIDAndroid;
    std::string lumenBannerIDAndroid, lumenInterstitialIDAndroid, lumenRewardVideoIDAndroid;
    std::string lumenAppIDIOS, lumenBannerIDIOS, lumenInterstitialIDIOS, lumenRewardVideoIDIOS;
};

// What the settings file holds for the manager rather than for the settings.
struct AdManagerValues {
    bool isTestAds = false;
    std::vector<AdNetworkSequence> interstitialAdSequences;
    std::vector<AdNetworkSequence> rewardedAdSequences;
};

// The networks' frequency cap on full-screen ads, in seconds (optional in the
// file; these are the defaults): at most one every `minSecondsBetween`, none in
// the first `quietSecondsAtStart` of a session. 0 turns a rule off.
struct FullScreenCapValues {
    double minSecondsBetween = 90;
    double quietSecondsAtStart = 60;
};

struct AdSettingsFile {
    AdSettingsValues settings;
    AdManagerValues manager;
    FullScreenCapValues fullScreenCap;
};

// Parses the settings file's text. On a fault returns no value and sets `error`
// to "<file>: <field>: <reason>".
std::optional<AdSettingsFile> parseAdSettings(std::string_view text, std::string_view fileName,
                                              std::string& error);
// Reads and parses the file at `path`; a fault is logged and gives no value.
std::optional<AdSettingsFile> loadAdSettingsFile(const std::string& path, berm::Log& log);
// The settings file of the built-in content: $BERM_CONTENT_DIR/ad_settings.json,
// else content/ad_settings.json under the working folder.
std::string defaultAdSettingsPath();

class AdSettings : public berm::Behaviour, public AdSettingsValues {
public:
    using AdmobAd = AdSettingsValues::AdmobAd;
    void assign(const AdSettingsValues& values) { static_cast<AdSettingsValues&>(*this) = values; }
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdSettings> {
    static const char* name() { return "AdSettings"; }
};
