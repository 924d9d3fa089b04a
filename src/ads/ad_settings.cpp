/*
 * Turns the JSON text of the ad settings into an AdSettingsFile, or into one error line naming the
 * field at fault. Loading reads the file under a size limit and passes the text to the parser,
 * which builds the JSON tree and hands it to readDocument. That function first checks the set of
 * field names, then fills the values through small typed readers. A reader reports a bad value by
 * throwing a Fault, which the parser catches and turns into the error text, so a half-filled
 * result is never returned. The name check has to come before the reads, because the readers rely
 * on required fields being present.
 */
#include "ads/ad_settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/content_file.hpp"
#include "platform/runtime/log.hpp"

namespace Morvane {

namespace {

// The settings file is a few kilobytes; anything past this is not one.
constexpr std::size_t kMaxAdSettingsBytes = 1 << 20;

using nlohmann::json;

struct Fault {
    std::string field;
    std::string reason;
};

// The only spellings accepted for a position. Matching is exact, so "bottom" is refused.
const std::map<std::string, BannersPosition, std::less<>> kPositions = {
    {"Bottom", BannersPosition::Bottom},         {"Top", BannersPosition::Top},
    {"BottomLeft", BannersPosition::BottomLeft}, {"BottomRight", BannersPosition::BottomRight},
    {"TopLeft", BannersPosition::TopLeft},       {"TopRight", BannersPosition::TopRight},
};

const std::map<std::string, ADNetWork, std::less<>> kNetworks = {
    {"ADMOB", ADNetWork::ADMOB},
    {"LUMEN", ADNetWork::LUMEN},
};

// The type is tested before get(), since the library's own type exception is not a Fault and would
// escape the catch around readDocument.
std::string readString(const json& doc, const std::string& field) {
    const json& v = doc.at(field);
    if (!v.is_string())
        throw Fault{field, "expected a string"};
    return v.get<std::string>();
}

// An AdMob unit is empty (not configured) or "ca-app-pub-<publisher>/<unit>".
std::string readAdmobUnit(const json& doc, const std::string& field) {
    std::string unit = readString(doc, field);
    // rfind with position 0 can match only at the very start, so this is a prefix test. Only the
    // prefix and the presence of a slash are checked: "ca-app-pub-1/2" passes, "ca-app-pub-12"
    // does not.
    if (!unit.empty() && (unit.rfind("ca-app-pub-", 0) != 0 || unit.find('/') == std::string::npos))
        throw Fault{field, fmt::format("\"{}\" is not an AdMob unit (ca-app-pub-.../...)", unit)};
    return unit;
}

BannersPosition readPosition(const json& doc, const std::string& field) {
    std::string name = readString(doc, field);
    auto it = kPositions.find(name);
    if (it == kPositions.end())
        throw Fault{field, fmt::format("unknown banner position \"{}\"", name)};
    return it->second;
}

// Reads an array of arrays of network names, keeping order and repeats. An empty outer array gives
// no sequences, and an empty inner one gives a sequence without networks. Faults carry the
// indexes, so a bad second name in the first sequence is reported as "rewardedAdSequences[0][1]".
std::vector<AdNetworkSequence> readSequences(const json& doc, const std::string& field) {
    const json& v = doc.at(field);
    if (!v.is_array())
        throw Fault{field, "expected an array of network sequences"};
    std::vector<AdNetworkSequence> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string where = fmt::format("{}[{}]", field, i);
        if (!v[i].is_array())
            throw Fault{where, "expected an array of network names"};
        AdNetworkSequence seq;
        for (size_t j = 0; j < v[i].size(); ++j) {
            const json& n = v[i][j];
            // A non-string entry is treated like an unknown name, so one fault covers both; get()
            // runs only on a string.
            auto it = n.is_string() ? kNetworks.find(n.get<std::string>()) : kNetworks.end();
            if (it == kNetworks.end())
                throw Fault{fmt::format("{}[{}]", where, j),
                            fmt::format("expected \"ADMOB\" or \"LUMEN\", got {}", n.dump())};
            seq.adNetworks.push_back(it->second);
        }
        out.push_back(std::move(seq));
    }
    return out;
}

// An optional number of seconds: absent keeps `fallback`; present, a number from
// 0 to a day.
double readSeconds(const json& doc, const std::string& field, double fallback) {
    if (!doc.contains(field))
        return fallback;
    const json& v = doc.at(field);
    if (!v.is_number())
        throw Fault{field, "expected a number of seconds"};
    const double seconds = v.get<double>();
    constexpr double kDay = 24 * 60 * 60;
    // Both ends are allowed: 0 and 86400 pass, -1 and 86401 do not. Written as a negated range so
    // that a NaN would be refused too.
    if (!(seconds >= 0 && seconds <= kDay))
        throw Fault{field, fmt::format("{} is not from 0 to {} seconds", v.dump(), kDay)};
    return seconds;
}

constexpr const char* kCapBetween = "fullScreenAdMinSecondsBetween";
constexpr const char* kCapAtStart = "fullScreenAdQuietSecondsAtStart";

// Checks names first, then values, and throws at the first fault, so a file with several mistakes
// reports one at a time.
AdSettingsFile readDocument(const json& doc) {
    if (!doc.is_object())
        throw Fault{"(top level)", "expected an object"};
    AdSettingsFile file;
    AdSettingsValues& s = file.settings;

    using Unit = AdSettingsValues::AdmobAd AdSettingsValues::*;
    using Text = std::string AdSettingsValues::*;
    using Position = BannersPosition AdSettingsValues::*;
    // These tables pair each JSON name with the member it fills. One row makes a field required,
    // recognised and read, so a new row also makes existing files without that field fail.
    const std::pair<const char*, Position> positions[] = {
        {"bannerSimplePosition", &AdSettingsValues::bannerSimplePosition},
        {"bannerSimplePosition02", &AdSettingsValues::bannerSimplePosition02},
        {"bannerRectPosition", &AdSettingsValues::bannerRectPosition},
    };
    const std::pair<const char*, Unit> units[] = {
        {"bannerSimpleAndroid", &AdSettingsValues::bannerSimpleAndroid},
        {"bannerSimpleIOS", &AdSettingsValues::bannerSimpleIOS},
        {"bannerSimpleAndroid02", &AdSettingsValues::bannerSimpleAndroid02},
        {"bannerSimpleIOS02", &AdSettingsValues::bannerSimpleIOS02},
        {"bannerRectAndroid", &AdSettingsValues::bannerRectAndroid},
        {"bannerRectIOS", &AdSettingsValues::bannerRectIOS},
        {"appOpenAndroid", &AdSettingsValues::appOpenAndroid},
        {"appOpenIOS", &AdSettingsValues::appOpenIOS},
        {"interstitialAndroid", &AdSettingsValues::interstitialAndroid},
        {"interstitialIOS", &AdSettingsValues::interstitialIOS},
        {"rewardedInterstitialAndroid", &AdSettingsValues::rewardedInterstitialAndroid},
        {"rewardedInterstitialIOS", &AdSettingsValues::rewardedInterstitialIOS},
        {"rewardedAndroid", &AdSettingsValues::rewardedAndroid},
        {"rewardedIOS", &AdSettingsValues::rewardedIOS},
    };
    const std::pair<const char*, Text> texts[] = {
        {"lumenAppIDAndroid", &AdSettingsValues::lumenAppIDAndroid},
        {"lumenBannerIDAndroid", &AdSettingsValues::lumenBannerIDAndroid},
        {"lumenInterstitialIDAndroid", &AdSettingsValues::lumenInterstitialIDAndroid},
        {"lumenRewardVideoIDAndroid", &AdSettingsValues::lumenRewardVideoIDAndroid},
        {"lumenAppIDIOS", &AdSettingsValues::lumenAppIDIOS},
        {"lumenBannerIDIOS", &AdSettingsValues::lumenBannerIDIOS},
        {"lumenInterstitialIDIOS", &AdSettingsValues::lumenInterstitialIDIOS},
        {"lumenRewardVideoIDIOS", &AdSettingsValues::lumenRewardVideoIDIOS},
    };

    // Every field is required, so a misspelt or forgotten one is caught here
    // rather than as a silent empty unit at run time.
    std::vector<std::string> known = {"isTestAds", "NativeAdanceID", "interstitialAdSequences",
                                      "rewardedAdSequences"};
    for (auto& [name, member] : positions)
        known.push_back(name);
    for (auto& [name, member] : units)
        known.push_back(name);
    for (auto& [name, member] : texts)
        known.push_back(name);
    // Must precede the readers: they use at(), whose exception for an absent key is not a Fault.
    for (const auto& name : known)
        if (!doc.contains(name))
            throw Fault{name, "missing"};
    // The frequency cap may be left out: the networks' defaults apply.
    const std::vector<std::string> optional = {kCapBetween, kCapAtStart};
    // Catches what the check above cannot: a misspelt optional name would otherwise quietly leave
    // its default in force.
    for (const auto& [key, value] : doc.items())
        if (std::find(known.begin(), known.end(), key) == known.end() &&
            std::find(optional.begin(), optional.end(), key) == optional.end())
            throw Fault{key, "unknown field"};

    for (auto& [name, member] : positions)
        s.*member = readPosition(doc, name);
    for (auto& [name, member] : units)
        (s.*member).highECPMFloorID = readAdmobUnit(doc, name);
    s.NativeAdanceID = readAdmobUnit(doc, "NativeAdanceID");
    for (auto& [name, member] : texts)
        s.*member = readString(doc, name);

    // Only a JSON true or false is taken; 0, 1 or "true" is a fault.
    const json& test = doc.at("isTestAds");
    if (!test.is_boolean())
        throw Fault{"isTestAds", "expected true or false"};
    file.manager.isTestAds = test.get<bool>();
    file.manager.interstitialAdSequences = readSequences(doc, "interstitialAdSequences");
    file.manager.rewardedAdSequences = readSequences(doc, "rewardedAdSequences");
    FullScreenCapValues& cap = file.fullScreenCap;
    // The current member value, still the struct's default, serves as the fallback: a file without
    // either cap field keeps 90 and 60.
    cap.minSecondsBetween = readSeconds(doc, kCapBetween, cap.minSecondsBetween);
    cap.quietSecondsAtStart = readSeconds(doc, kCapAtStart, cap.quietSecondsAtStart);
    return file;
}

} // namespace

// `fileName` only labels messages; nothing is opened here. `error` is written on failure only and
// left untouched on success.
std::optional<AdSettingsFile> parseAdSettings(std::string_view text, std::string_view fileName,
                                              std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors and numbers out of range alike.
        error = fmt::format("{}: (syntax): {}", fileName, e.what());
        return std::nullopt;
    }
    // Only Fault is caught here, so new readers must check types and presence themselves before
    // using the library's throwing accessors.
    try {
        return readDocument(doc);
    } catch (const Fault& f) {
        error = fmt::format("{}: {}: {}", fileName, f.field, f.reason);
    }
    return std::nullopt;
}

// A file that cannot be read and one that cannot be parsed each log one error and give no value.
std::optional<AdSettingsFile> loadAdSettingsFile(const std::string& path, berm::Log& log) {
    std::string text;
    if (const auto problem = berm::readContentFile(path, kMaxAdSettingsBytes, text)) {
        log.error(fmt::format("{}: (file): {}", path, *problem));
        return std::nullopt;
    }
    std::string error;
    auto file = parseAdSettings(text, path, error);
    if (!file)
        log.error(error);
    return file;
}

std::string defaultAdSettingsPath() {
    const char* dir = std::getenv("BERM_CONTENT_DIR");
    // The null test guards the dereference, and a variable set to nothing counts as unset.
    return std::string(dir && *dir ? dir : "content") + "/ad_settings.json";
}

} // namespace Morvane
