// The ad settings file and the unit identifiers it hands to the components.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ad_rig.hpp"

using namespace adtest;

namespace {
// Reads the file anew on each call, so a test can edit its copy freely. A file that cannot be
// opened gives an empty text, which then fails in the caller's own checks.
std::string contentText() {
    std::ifstream in(contentSettingsPath());
    // This iterator keeps white space, which matters because the tests below search for exact text
    // including line breaks.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(AdSettingsFile, TheContentFileLoads) {
    std::string error;
    auto file = Morvane::parseAdSettings(contentText(), "ad_settings.json", error);
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->manager.interstitialAdSequences.size(), 1u);
    EXPECT_EQ(file->settings.bannerSimplePosition, Morvane::BannersPosition::Bottom);
}

// Each case makes one replacement in the valid content, so the error can only come from that
// change. The message has to name the file, the field and the reason.
TEST(AdSettingsFile, AMalformedFileIsRejectedWithFieldAndReason) {
    struct Case {
        std::string from, to; // replaced in the content file's text
        const char* field;
        const char* reason;
    };
    // The first text of each row must match the content file to the letter, spaces included. Where
    // lumenAppIDIOS is respelled, the error must name the key that is now absent, not the
    // unfamiliar one in its place. A dropped comma belongs to no field, so that row expects
    // (syntax) instead.
    const Case cases[] = {
        {"\"Bottom\"", "\"Middle\"", "bannerSimplePosition", "unknown banner position"},
        {"\"ca-app-pub-3940256099942544/9257395921\"", "\"not-a-unit\"", "appOpenAndroid",
         "is not an AdMob unit"},
        {"[[\"ADMOB\", \"LUMEN\"]]", "[[\"ADMOB\", \"CHARTBOOST\"]]",
         "interstitialAdSequences[0][1]", "expected \"ADMOB\" or \"LUMEN\""},
        {"\"isTestAds\": true", "\"isTestAds\": 1", "isTestAds", "expected true or false"},
        {"\"lumenAppIDIOS\"", "\"lumenAppIdIOS\"", "lumenAppIDIOS", "missing"},
        {"\"isTestAds\": true,", "\"isTestAds\": true, \"extra\": 1,", "extra", "unknown field"},
        {"\"isTestAds\": true,", "\"isTestAds\": true", "(syntax)", "parse error"},
        {"\"fullScreenAdMinSecondsBetween\": 90", "\"fullScreenAdMinSecondsBetween\": -5",
         "fullScreenAdMinSecondsBetween", "is not from 0 to 86400 seconds"},
        {"\"fullScreenAdQuietSecondsAtStart\": 60", "\"fullScreenAdQuietSecondsAtStart\": \"60\"",
         "fullScreenAdQuietSecondsAtStart", "expected a number of seconds"},
    };
    for (const auto& c : cases) {
        std::string text = contentText();
        auto at = text.find(c.from);
        // Without this stop, a reworded content file would make replace throw on npos instead of
        // naming the text that was not found.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(Morvane::parseAdSettings(text, "ad_settings.json", error)) << c.field;
        // Only parts of the message are compared, so its remaining wording can change without
        // breaking the cases.
        EXPECT_NE(error.find("ad_settings.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AdSettingsFile, TheFullScreenCapIsReadAndDefaultsWhenLeftOut) {
    std::string error;
    auto file = Morvane::parseAdSettings(contentText(), "ad_settings.json", error);
    ASSERT_TRUE(file) << error;
    EXPECT_DOUBLE_EQ(file->fullScreenCap.minSecondsBetween, 90);
    EXPECT_DOUBLE_EQ(file->fullScreenCap.quietSecondsAtStart, 60);

    // A second copy of the content, from which both cap settings are removed before one is put
    // back as 0.
    std::string text = contentText();
    // Each piece starts with the comma before its key, so erasing it leaves valid JSON even if the
    // key was the last one.
    for (const std::string line : {",\n  \"fullScreenAdMinSecondsBetween\": 90",
                                   ",\n  \"fullScreenAdQuietSecondsAtStart\": 60"}) {
        const auto at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.erase(at, line.size());
    }
    // 18 is the length of the searched text, from the first quote to the comma, so the new field
    // goes in right behind isTestAds.
    text.replace(text.find("\"isTestAds\": true,"), 18,
                 "\"isTestAds\": true, \"fullScreenAdMinSecondsBetween\": 0,");
    file = Morvane::parseAdSettings(text, "ad_settings.json", error);
    ASSERT_TRUE(file) << error;
    EXPECT_DOUBLE_EQ(file->fullScreenCap.minSecondsBetween, 0) << "0 turns the rule off";
    // The default equals the content's own 60, so it is the erasing above that makes this a check
    // of the default.
    EXPECT_DOUBLE_EQ(file->fullScreenCap.quietSecondsAtStart, 60) << "left out: the default";
}

// What is at the path is not trusted: a missing file, a folder or a FIFO (read
// without waiting on a writer that never comes) is logged and gives nothing.
TEST(AdSettingsFile, WhatIsNoFileIsLoggedAndGivesNothing) {
    // mkdtemp writes the final name over the six X characters, so it needs a writable string and
    // pattern holds the real path afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "berm_ad_settings_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    for (const Case& c : {Case{"/nonexistent/ad_settings.json", "(file): cannot be opened"},
                          Case{dir.string(), "(file): is a folder, not a file"},
                          Case{fifo, "(file): is not a regular file"}}) {
        SCOPED_TRACE(c.path);
        // A new log for each case, so a message from an earlier one cannot satisfy the check.
        berm::Log log;
        auto capture = std::make_shared<berm::CaptureSink>();
        log.addSink(capture);
        EXPECT_FALSE(Morvane::loadAdSettingsFile(c.path, log));
        EXPECT_TRUE(capture->contains(c.path + ": " + c.says));
    }
    // The loop uses EXPECT, which does not return, so the folder is removed even after a failed
    // case.
    std::filesystem::remove_all(dir);
}

TEST(AdUnits, EachPlatformGetsItsOwnUnitsAndTestModeTheSampleUnits) {
    struct Case {
        bool android;
        bool testAds;
        const char* interstitialUnit; // what the interstitial component receives
        const char* bannerName;
    };
    const Case cases[] = {
        {true, false, "ca-app-pub-3940256099942544/1033173712", "Banner_HighECPM"},
        {true, true, "ca-app-pub-3940256099942544/1033173712", "Banner_HighECPM"},
        {false, true, "", ""}, // neither Android nor iPhone: nothing is assigned
    };
    for (const auto& c : cases) {
        // A new rig for each row, so no component keeps values from the row before; false as the
        // second argument selects the platform Other.
        AdRig g(easyOptions(), c.android);
        // buildFirst has to run first, since it creates the ad manager and sets isTestAds to
        // false. The changes after it still arrive in time, because the objects wake only when the
        // build closes.
        g.customFirst = [&](berm::Runtime& r) {
            g.buildFirst(r);
            // In test mode the settings hold ca-app-pub-1/2, so receiving the expected sample unit
            // on Android proves that it was replaced. Otherwise the expected unit itself goes into
            // the settings and must come through unchanged.
            g.ads->settings->interstitialAndroid.highECPMFloorID =
                c.testAds ? "ca-app-pub-1/2" : c.interstitialUnit;
            g.ads->isTestAds = c.testAds;
            g.ads->settings->bannerSimplePosition = Morvane::BannersPosition::TopRight;
        };
        g.start();
        EXPECT_EQ(g.interstitial->interstitialAdID, c.interstitialUnit) << c.android << c.testAds;
        EXPECT_EQ(g.simpleBanners->bannerName, c.bannerName);
        // TopRight has to arrive as 6 on Android; elsewhere nothing is assigned and the 0 stays.
        EXPECT_EQ(g.simpleBanners->bannerPosition, c.android ? 6 : 0);
        EXPECT_EQ(g.rectBanner->bannerType,
                  c.android ? Morvane::BannerType::BannerRect : Morvane::BannerType::SimpleBanner);
        EXPECT_EQ(g.appOpen->appopenAdName, c.android ? "AppOpen_HighECPM" : "");
    }
}

TEST(AdmobBanners, ARequestReplacesThePendingViewAndLoadsHidden) {
    AdRig g;
    g.startReady();
    // Checked with ASSERT because this view is dereferenced further down.
    ASSERT_NE(g.simpleBanners->view(1), nullptr);
    EXPECT_EQ(g.rectBanner->view(1)->size(), berm::sdk::admob::AdSize::MediumRectangle);
    EXPECT_EQ(g.rectBanner->position(1), berm::sdk::admob::AdPosition::TopLeft);
    EXPECT_EQ(g.simpleBanners->view(2)->size(), berm::sdk::admob::AdSize::Banner);
    EXPECT_FALSE(g.simpleBanners->view(1)->visible());
    g.simpleBanners->RequestNewBanner();
    // Looked for before any frame runs, so the old view has to be destroyed within the request
    // itself.
    EXPECT_TRUE(g.log->contains("Destroying banner view."));
    g.run.frames(3);
    EXPECT_TRUE(g.log->contains("ADMOB Banner_HighECPM Loaded"));
    // The view is fetched again each time, since the request replaced the earlier one and a kept
    // pointer would be stale.
    EXPECT_FALSE(g.simpleBanners->view(1)->visible());
    // Goes through the ad manager rather than the component, and the banner must be visible
    // without another frame.
    g.ads->ShowBanner();
    EXPECT_TRUE(g.simpleBanners->view(1)->visible());
    EXPECT_TRUE(g.log->contains("ADMOB Banner_HighECPM called for showing!"));
}
