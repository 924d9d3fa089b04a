// The main menu's items played as a player would, from the first scene: the
// test store, remove-ads with the banner gone, the daily gift, the privacy
// choice through the consent form, and the links that open web pages.
#include <algorithm>

#include "platform/sdk/admob_banner.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/consent.hpp"
#include "race/pref_keys.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using content_test::GameRig;

// The first scene to the main menu, the name prompt answered.
void toMenu(GameRig& g) {
    ASSERT_TRUE(g.waitScene("startMenu", 25));
    if (g.shown("EnterNamePanel")) {
        g.rt.find("NameInput")->getComponent<berm::InputField>()->setText("Ada");
        ASSERT_TRUE(g.click("SubmitNameButton"));
    }
    g.run.seconds(1);
}

bool bannerOnScreen(GameRig& g) {
    for (const auto& view : g.sdk->admob().bannerViews())
        if (view && view->onScreen())
            return true;
    return false;
}

bool opened(GameRig& g, const std::string& url) {
    const auto& urls = g.rt.app().openedUrls;
    return std::find(urls.begin(), urls.end(), url) != urls.end();
}

TEST(MenuItems, TheStoreSellsCoinPacksFreeAndRemoveAdsStopsTheBanner) {
    GameRig g;
    toMenu(g);
    ASSERT_TRUE(bannerOnScreen(g)) << "the menu shows its banner";

    ASSERT_TRUE(g.click("StoreButton"));
    EXPECT_EQ(g.text("StoreTestNote"),
              "TEST STORE: EVERY PURCHASE IS FREE, NO REAL MONEY IS CHARGED");
    ASSERT_TRUE(g.click("Buy1500CoinsButton"));
    EXPECT_TRUE(g.shown("PurchaseConfirmPanel"));
    EXPECT_FALSE(g.click("StoreCloseButton")) << "the confirmation holds the store";
    ASSERT_TRUE(g.click("ConfirmPurchaseButton"));
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 1500);
    g.run.frames(1);
    EXPECT_EQ(g.text("CoinsText"), "1500");
    ASSERT_TRUE(g.click("StoreCloseButton"));

    // REMOVE ADS on the main panel goes through the same store.
    ASSERT_TRUE(g.click("RemoveAdsButton"));
    ASSERT_TRUE(g.click("ConfirmPurchaseButton"));
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::NoAds), 1);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::RemoveAds), 1);
    g.run.frames(2);
    EXPECT_FALSE(bannerOnScreen(g)) << "the banner goes at once";
    EXPECT_EQ(g.text("RemoveAdsButton"), "ADS REMOVED");
    EXPECT_FALSE(g.click("RemoveAdsButton")) << "bought once";
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 1500) << "nothing charged";

    // The next screen asks for its banner again: none comes.
    ASSERT_TRUE(g.click("PlayButton"));
    ASSERT_TRUE(g.waitScene("ModeSelection", 5));
    g.run.seconds(1);
    EXPECT_FALSE(bannerOnScreen(g));
}

TEST(MenuItems, TheDailyGiftIsClaimedOnceADay) {
    GameRig g;
    toMenu(g);
    ASSERT_TRUE(g.click("DailyRewardButton"));
    EXPECT_EQ(g.text("DailyRewardStatus"), "DAY 1 OF 7: 100 COINS TO CLAIM TODAY");
    ASSERT_TRUE(g.click("ClaimGiftButton"));
    EXPECT_FLOAT_EQ(g.rt.prefs().GetFloat(PrefKeys::TotalScore), 100);
    EXPECT_TRUE(g.shown("Day1Claimed"));
    EXPECT_FALSE(g.click("ClaimGiftButton")) << "once a day";
    ASSERT_TRUE(g.click("DailyRewardCloseButton"));
    EXPECT_FALSE(g.shown("DailyRewardPanel"));
}

TEST(MenuItems, PrivacyShowsTheChoiceAndTheConsentFormChangesIt) {
    GameRig g;
    toMenu(g);
    ASSERT_TRUE(g.click("PrivacyButton"));
    EXPECT_TRUE(g.shown("PrivacyPanel"));
    // The rig's player needs no choice where they play.
    EXPECT_EQ(g.text("PrivacyChoiceText"), "NO CHOICE NEEDED IN YOUR REGION");
    g.run.frames(2);
    ASSERT_TRUE(g.sdk->consent().formVisible()) << "the consent form opens again";
    g.sdk->consent().decline();
    g.run.frames(3);
    EXPECT_EQ(g.text("PrivacyChoiceText"), "YOUR CHOICE: NO PERSONALISED ADS");
    ASSERT_TRUE(g.click("ChangeChoiceButton"));
    g.run.frames(2);
    g.sdk->consent().accept();
    g.run.frames(3);
    EXPECT_EQ(g.text("PrivacyChoiceText"), "YOUR CHOICE: PERSONALISED ADS");
    ASSERT_TRUE(g.click("PrivacyPolicyButton"));
    EXPECT_TRUE(opened(g, "https://berm.games/privacy"));
}

TEST(MenuItems, FullScreenAdsAreCappedAsTheSettingsFileSays) {
    GameRig g;
    // Full-screen ads that went on screen, as the ad handlers log them.
    auto shown = [&] {
        int n = 0;
        for (const auto& l : g.log->lines)
            n += l.text.find("full screen content opened") != std::string::npos;
        return n;
    };
    // The exit panel asks for an interstitial each time it opens.
    auto askForAnAd = [&](double at) {
        g.run.seconds(at - g.rt.time().realtimeSinceStartup());
        ASSERT_TRUE(g.click("ExitButton"));
        g.run.seconds(3);
        ASSERT_TRUE(g.click("ExitNoButton"));
    };
    toMenu(g);
    EXPECT_TRUE(g.logged("Frequency cap: no full-screen ad in the first 60 s of a session."))
        << "the start-up's app-open ad is refused";
    askForAnAd(30);
    EXPECT_EQ(shown(), 0) << "none in the first 60 s";
    askForAnAd(70);
    EXPECT_EQ(shown(), 1);
    askForAnAd(120);
    EXPECT_EQ(shown(), 1) << "50 s after the last one";
    askForAnAd(170);
    EXPECT_EQ(shown(), 2) << "100 s after it";
}

TEST(MenuItems, RateUsAndMoreGamesOpenTheirPages) {
    GameRig g;
    toMenu(g);
    ASSERT_TRUE(g.click("RateUsButton"));
    EXPECT_TRUE(opened(g, "https://play.google.com/store/apps/details?id=com.berm.bmx"));
    ASSERT_TRUE(g.click("MoreGamesButton"));
    ASSERT_TRUE(g.click("OpenGamesPageButton"));
    EXPECT_TRUE(opened(g, "https://play.google.com/store/apps/dev?id=berm.games"));
    ASSERT_TRUE(g.click("MoreGamesCloseButton"));
}

} // namespace
