// Remove-ads and the release date: which operations still act.
#include <chrono>

#include "ad_rig.hpp"

using namespace adtest;
using Morvane::ADNetWork;

TEST(RemoveAds, TurnsOffBannersAndEveryFullScreenAdButNotTheStartUp) {
    struct Case {
        int removeAds;
        bool banner, rect, interstitialShown, appOpenShown;
    };
    const Case cases[] = {{0, true, true, true, true}, {1, false, false, false, false}};
    for (const auto& c : cases) {
        AdRig g;
        g.removeAds = c.removeAds;
        g.startReady();
        // Fault mended: the handlers are resolved under remove-ads as well.
        EXPECT_EQ(g.ads->admobHandler.get(), g.admob) << c.removeAds;
        EXPECT_EQ(g.ads->lumenAdsHandler.get(), g.lumen) << c.removeAds;
        g.ads->interstitialAdSequences = {{{ADNetWork::ADMOB}}};
        g.ads->ShowBanner();
        g.ads->ShowAdmobBannerRectangle();
        g.run.frames(3);
        g.ads->ShowBanner();
        g.ads->ShowAdmobBannerRectangle();
        EXPECT_EQ(g.ads->isShowingBanner, c.banner) << c.removeAds;
        EXPECT_EQ(g.ads->isShowingBannerRect, c.rect) << c.removeAds;
        EXPECT_EQ(g.simpleBanners->isBannerShowing, c.banner) << c.removeAds;
        EXPECT_EQ(g.rectBanner->isBannerShowing, c.rect) << c.removeAds;
        g.ads->RequestInterstitial();
        ASSERT_TRUE(g.until([&] { return g.admob->IsAnyInterstitialAdReady(); }));
        g.ads->ExecuteSequence_Interstitial(0);
        g.run.frames(4);
        EXPECT_EQ(g.shown() != nullptr, c.interstitialShown) << c.removeAds;
        // The menu still loads after the start-up sequence; its app-open ad is a
        // full-screen ad too, so bought-off ads leave it out.
        g.sdk->overlay().close();
        g.run.seconds(11);
        EXPECT_EQ(g.menuLoads, 1) << c.removeAds;
        EXPECT_EQ(g.log->contains("Showing app open ad."), c.appOpenShown) << c.removeAds;
    }
}

TEST(RemoveAds, PurchaseHidesTheVisibleBannerAtOnceForThisRunAndTheNext) {
    AdRig g;
    g.startReady();
    g.ads->ShowBanner();
    g.run.frames(3);
    g.ads->ShowBanner();
    ASSERT_TRUE(g.simpleBanners->isBannerShowing);
    g.ads->RemoveAdPurchased();
    EXPECT_FALSE(g.simpleBanners->isBannerShowing);
    EXPECT_FALSE(g.simpleBanners->view(1)->visible());
    EXPECT_FALSE(g.ads->isShowingBanner);
    EXPECT_EQ(g.rt.prefs().GetInt("REMOVE_ADS"), 1);
    g.ads->ShowBanner();
    EXPECT_FALSE(g.simpleBanners->isBannerShowing);

    AdRig next; // a later run on the same save
    next.rt.prefs().SetInt("REMOVE_ADS", g.rt.prefs().GetInt("REMOVE_ADS"));
    next.removeAds = 1;
    next.startReady();
    EXPECT_TRUE(next.ads->removeAdsPurchased());
}

namespace {

// The runtime's calendar at a given local date and time of day.
berm::Time::Clock::time_point localAt(std::chrono::year_month_day date,
                                      std::chrono::seconds clock) {
    return berm::Time::Clock::time_point(std::chrono::sys_days(date).time_since_epoch() + clock);
}

} // namespace

TEST(ReleaseDate, TheRectangleBannerWaitsForTheReleaseDate) {
    using namespace std::chrono;
    struct Case {
        int year, month, day;
        bool shows;
    };
    // The runtime's calendar says 2027-01-01, ten in the morning.
    const Case cases[] = {{2026, 12, 31, true},
                          {2027, 1, 1, true},
                          {2027, 1, 2, false},
                          {2030, 6, 1, false},
                          {2027, 2, 30, false}};
    for (const auto& c : cases) {
        AdRig g;
        g.rt.time().setStartDate(localAt(2027y / January / 1, 10h));
        g.startReady();
        g.ads->Year = c.year;
        g.ads->Month = c.month;
        g.ads->Day = c.day;
        g.ads->ShowAdmobBannerRectangle();
        EXPECT_EQ(g.ads->isShowingBannerRect, c.shows) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The check reads the runtime's calendar as it runs: the banner may show from
// local midnight of the release day on.
TEST(ReleaseDate, TheCheckFollowsTheCalendarOverMidnight) {
    using namespace std::chrono;
    AdRig g;
    g.rt.time().setStartDate(localAt(2025y / March / 10, 23h + 59min + 30s));
    g.startReady();
    g.ads->Year = 2025;
    g.ads->Month = 3;
    g.ads->Day = 11;
    EXPECT_FALSE(g.ads->ShowAdsForTimeCheck());
    g.ads->ShowAdmobBannerRectangle();
    EXPECT_FALSE(g.ads->isShowingBannerRect);
    ASSERT_TRUE(g.until([&] { return g.ads->ShowAdsForTimeCheck(); }, 40));
    EXPECT_GE(g.rt.time().now(), localAt(2025y / March / 11, 0s));
    g.ads->ShowAdmobBannerRectangle();
    EXPECT_TRUE(g.ads->isShowingBannerRect);
}
