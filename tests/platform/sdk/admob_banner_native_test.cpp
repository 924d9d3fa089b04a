// Banner views and native ads of the first network.
#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::admob;

class BannerTest : public SdkTest {
protected:
    // The journal is a plain vector without a lock, so the callbacks that append to it have to run
    // on the main thread.
    BannerTest() { MobileAds::SetRaiseAdEventsOnUnityMainThread(true); }
    std::vector<std::string> journal;
    // Each handler copies the tag, because it runs long after this call has returned. The tag
    // tells apart the entries of two views that share the journal.
    void watch(BannerView& v, const std::string& tag = "") {
        v.OnBannerAdLoaded += [this, tag] { journal.push_back(tag + "loaded"); };
        v.OnBannerAdLoadFailed +=
            [this, tag](LoadAdError e) { journal.push_back(tag + "failed " + e.GetMessage()); };
        v.OnAdImpressionRecorded += [this, tag] { journal.push_back(tag + "impression"); };
        v.OnAdPaid += [this, tag](AdValue) { journal.push_back(tag + "paid"); };
        v.OnAdClicked += [this, tag] { journal.push_back(tag + "clicked"); };
        v.OnAdFullScreenContentOpened += [this, tag] { journal.push_back(tag + "opened"); };
        v.OnAdFullScreenContentClosed += [this, tag] { journal.push_back(tag + "closed"); };
    }
};

TEST_F(BannerTest, ALoadedBannerHiddenAtOnceIsDrawnOnlyAfterShow) {
    auto view = BannerView::Create("banner-unit", AdSize::Banner, AdPosition::Bottom);
    watch(*view);
    view->LoadAd(AdRequest());
    // Hiding comes while the load is still pending. It must not cancel the load, only keep the
    // finished banner off the screen and its impression unrecorded.
    view->Hide();
    EXPECT_TRUE(view->loading());
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(view->loaded());
    EXPECT_FALSE(view->onScreen());
    ASSERT_NE(view->GetResponseInfo(), nullptr);
    EXPECT_EQ(view->GetResponseInfo()->GetHouseAdId(), view->content()->id);

    view->Show();
    // Show takes effect at once, while the impression and paid events wait for the next frame.
    EXPECT_TRUE(view->onScreen());
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "impression", "paid"}));
    auto live = env->admob().bannerViews();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], view);

    // A second show of the same load records no second impression.
    view->Hide();
    view->Show();
    frames(1);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(BannerTest, ANewerLoadOrADestroyReplacesThePendingOne) {
    // The first number is a wait in frames. The first load is due in frame 3, the second starts in
    // frame 1 and is due in frame 4, and the test stops in frame 4. If both loads were alive, the
    // journal would hold "loaded" twice.
    options().admob.banner.latency = {3, 0};
    auto view = BannerView::Create("u", AdSize::Banner, AdPosition::Top);
    watch(*view);
    view->LoadAd(AdRequest());
    frames(1);
    view->LoadAd(AdRequest());
    frames(3);
    EXPECT_EQ(journal, std::vector<std::string>{"loaded"}) << "the first load is superseded";

    auto doomed = BannerView::Create("u", AdSize::Banner, AdPosition::Top);
    watch(*doomed, "doomed ");
    doomed->LoadAd(AdRequest());
    doomed->Destroy();
    // Five frames outlast the three-frame latency, so a load that survived Destroy would have left
    // a "doomed" entry.
    frames(5);
    // A new view starts shown, so its load is followed by its impression.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "impression", "paid"}));
    // The destroyed view has left the live list although this test still holds a pointer to it.
    EXPECT_EQ(env->admob().bannerViews().size(), 1u);
}

TEST_F(BannerTest, FailedLoadsClickAndSizes) {
    options().admob.banner.fill = false;
    auto view = BannerView::Create("u", AdSize::MediumRectangle, AdPosition::TopRight);
    watch(*view);
    view->LoadAd(AdRequest());
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"failed No fill."});
    EXPECT_FALSE(view->loaded());
    // The size comes from the requested format, so it is known even though no ad was loaded.
    EXPECT_EQ(view->GetWidthInPixels(), 300);
    EXPECT_EQ(view->GetHeightInPixels(), 250);

    journal.clear();
    options().admob.banner.fill = true;
    view->LoadAd(AdRequest());
    // One frame delivers the load and the next its impression and paid events, so that none of
    // these can land behind the events of the click.
    frames(2);
    view->click();
    // The link opens inside the click itself. The opened and closed events follow in the next two
    // frames, one in each.
    EXPECT_EQ(rt.app().openedUrls, std::vector<std::string>{view->content()->url});
    frames(1);
    EXPECT_EQ(journal.back(), "opened");
    frames(1);
    EXPECT_EQ(journal.back(), "closed");

    rt.app().screenWidth = 1600;
    rt.app().screenHeight = 900;
    // FullWidth is resolved against the screen width at the moment of the call, so the screen has
    // to be set up before it.
    AdSize adaptive =
        AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    EXPECT_EQ(adaptive.Width(), 1600);
    EXPECT_EQ(adaptive.Height(), 90);
    EXPECT_EQ(adaptive.AdType(), AdSize::Type::AnchoredAdaptive);
}

class NativeTest : public BannerTest {};

TEST_F(NativeTest, ALoaderDeliversAnAdWithItsAssets) {
    auto loader = AdLoader::Builder("native-unit").ForNativeAd().Build();
    std::shared_ptr<NativeAd> ad;
    loader->OnNativeAdLoaded += [&](NativeAdEventArgs e) { ad = e.nativeAd; };
    loader->LoadAd(AdRequest());
    loader.reset(); // the SDK keeps the loader until it has answered
    frames(1);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->GetHeadlineText(), ad->content().title);
    EXPECT_EQ(ad->GetCallToActionText(), ad->content().callToAction);
    EXPECT_EQ(ad->GetAdvertiserText(), "Berm BMX");
    ASSERT_TRUE(ad->GetIconTexture());
    ASSERT_TRUE(ad->GetAdChoicesLogoTexture());
    ASSERT_EQ(ad->GetImageTextures().size(), 1u);
    // Textures carry the name of the card's image, which lets the test match them without looking
    // at pixels.
    EXPECT_EQ(ad->GetImageTextures()[0]->name, ad->content().image);

    GameObject& icon = rt.createObject("icon");
    GameObject& headline = rt.createObject("headline");
    EXPECT_TRUE(ad->RegisterIconImageGameObject(icon));
    EXPECT_TRUE(ad->RegisterHeadlineTextGameObject(headline));
    // The null entry is skipped and not counted, so three pointers give 2.
    EXPECT_EQ(ad->RegisterImageGameObjects({&icon, nullptr, &headline}), 2);
    // One icon, one headline and two images make 4. The same two objects were registered again as
    // images, so entries are counted per asset and object, not per object alone.
    EXPECT_EQ(ad->registrations().size(), 4u);
    EXPECT_EQ(env->admob().nativeAds().size(), 1u);
    ad->Destroy();
    // A destroyed ad refuses registrations but can still be called, as the test keeps its own
    // pointer to it.
    EXPECT_FALSE(ad->RegisterHeadlineTextGameObject(headline));
    EXPECT_TRUE(env->admob().nativeAds().empty());
}

TEST_F(NativeTest, ConfiguredRegistrationFailuresAndCardsWithoutPictures) {
    options().admob.nativeRegistrationFailures = 1;
    // The fourth field, the image, is empty. Such a card still loads, and its ad reports an empty
    // list of image textures.
    env->inventory().setAds({{"plain", "Title", "Body", "", "https://x", "Go", "Berm BMX"}});
    auto loader = AdLoader::Builder("u").ForNativeAd().Build();
    std::shared_ptr<NativeAd> ad;
    loader->OnNativeAdLoaded += [&](NativeAdEventArgs e) { ad = e.nativeAd; };
    loader->LoadAd(AdRequest());
    frames(1);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->GetImageTextures().empty());
    GameObject& o = rt.createObject("cta");
    EXPECT_FALSE(ad->RegisterCallToActionGameObject(o));
    EXPECT_TRUE(ad->RegisterCallToActionGameObject(o)) << "only the first one fails";
    // The refused attempt counts too: one failure and one success make 2.
    EXPECT_EQ(ad->registrationAttempts(), 2);

    std::optional<LoadAdError> error;
    options().admob.native.fill = false;
    // The same loader serves a second load, and a handler added after the first load still
    // receives the outcome of the second.
    loader->OnAdFailedToLoad += [&](AdFailedToLoadEventArgs e) { error = e.LoadError; };
    loader->LoadAd(AdRequest());
    frames(1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetCode(), kErrorCodeNoFill);
}

} // namespace
} // namespace berm::testing
