/*
 * Keeps one app-open ad at a time and takes it through load, show and close. A request drops the
 * held ad, and the SDK's answer is brought to the main thread before any field changes. A good
 * answer stores the ad, its expiry and the loaded flag, tells the AdmobHandler and hooks up the
 * ad's events; the close event then asks that handler for the next ad. SetupAppOpenAd has to come
 * before the first request, which reads the unit ID.
 */
#include "ads/admob_app_open_ad.hpp"

#include <fmt/format.h>

#include "ads/ad_threads.hpp"
#include "ads/admob_handler.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/admob_fullscreen.hpp"

namespace Morvane {

namespace admob = berm::sdk::admob;

namespace {
// The component may be destroyed while a step waits for the next frame, so the step holds a Ref
// and is dropped when that gives null.
template <class F> void now(const berm::Ref<AdmobAppOpenAd>& self, F step) {
    nowOrOnMainThread([self, step] {
        if (AdmobAppOpenAd* c = self.get())
            step(*c);
    });
}
} // namespace

void AdmobAppOpenAd::Awake() {
    handler();
}

// Looks the AdmobHandler up on first use and keeps the reference. The result can be null, so code
// that uses it tests it first.
AdmobHandler* AdmobAppOpenAd::handler() {
    if (admobHandler.empty())
        if (auto* found = runtime().findObjectOfType<AdmobHandler>(true))
            admobHandler = found->ref<AdmobHandler>();
    return admobHandler.get();
}

void AdmobAppOpenAd::SetupAppOpenAd(std::string adId, std::string name) {
    appopenAdID = std::move(adId);
    appopenAdName = std::move(name);
}

void AdmobAppOpenAd::RequestNewAd() {
    if (appOpenAd)
        DestroyAd();
    // Numbers the request so that its answer can be told from a newer one's. If request 1 is still
    // loading when request 2 starts, loadSerial_ is 2; the answer carrying 1 fails the comparison,
    // its ad is destroyed and the fields are left for request 2.
    const long serial = ++loadSerial_;
    berm::Ref<AdmobAppOpenAd> self = ref<AdmobAppOpenAd>();
    admob::AppOpenAd::Load(
        appopenAdID, admob::AdRequest::Builder().Build(),
        [self, serial](std::shared_ptr<admob::AppOpenAd> ad,
                       std::optional<admob::LoadAdError> error) {
            now(self, [ad, error, serial](AdmobAppOpenAd& c) {
                if (serial != c.loadSerial_) {
                    if (ad)
                        ad->Destroy(); // a newer request is on its way
                    return;
                }
                AdmobHandler* h = c.handler();
                if (error || !ad) {
                    // No ad is held any more (the old one went at the request),
                    // so nothing is loaded.
                    c.isLoaded_ = false;
                    if (h)
                        h->setAppOpenAdReady(false);
                    if (error)
                        c.runtime().log().error("App open ad failed to load an ad with error : " +
                                                error->ToString());
                    else
                        c.runtime().log().error("Unexpected error: App open ad load event fired "
                                                "with  null ad and null error.");
                    return;
                }
                c.appOpenAd = ad;
                // An ad loaded at 10:00 gets 14:00 here; at exactly 14:00 the strict comparison in
                // ShowAdIfAvailable already refuses it.
                c._expireTime = c.runtime().time().now() + TIMEOUT;
                c.runtime().log().info("ADMOB " + c.appopenAdName + " loaded");
                c.isLoaded_ = true;
                if (h)
                    h->setAppOpenAdReady(true);
                c.runtime().log().info("App open ad loaded with response : " +
                                       ad->GetResponseInfo().ToString());
                c.RegisterEventHandlers(*ad);
            });
        });
}

void AdmobAppOpenAd::RegisterEventHandlers(admob::AppOpenAd& ad) {
    berm::Ref<AdmobAppOpenAd> self = ref<AdmobAppOpenAd>();
    auto line = [self](std::string text) {
        now(self, [text](AdmobAppOpenAd& c) { c.runtime().log().info(text); });
    };
    ad.OnAdPaid += [line](admob::AdValue v) {
        line(fmt::format("App open ad paid {} {}.", v.Value, v.CurrencyCode));
    };
    ad.OnAdImpressionRecorded += [line] { line("App open ad recorded an impression."); };
    ad.OnAdClicked += [line] { line("App open ad was clicked."); };
    ad.OnAdFullScreenContentOpened += [line] { line("App open ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed += [self] {
        now(self, [](AdmobAppOpenAd& c) {
            c.runtime().log().info("App open ad full screen content closed.");
            if (AdmobHandler* h = c.handler())
                h->RequestNewAppOpenAd();
        });
    };
    ad.OnAdFullScreenContentFailed += [self](admob::AdError error) {
        now(self, [text = error.ToString()](AdmobAppOpenAd& c) {
            c.runtime().log().error("App open ad failed to open full screen content with error : " +
                                    text);
        });
    };
}

void AdmobAppOpenAd::ShowAdIfAvailable() {
    // An expired ad is refused but stays held until the next request or destroy call. No ad, an ad
    // the SDK cannot show and an ad that is too old all end in the same log line.
    if (appOpenAd && appOpenAd->CanShowAd() && runtime().time().now() < _expireTime) {
        runtime().log().info("Showing app open ad.");
        appOpenAd->Show();
        return;
    }
    runtime().log().error("App open ad is not ready yet.");
}

void AdmobAppOpenAd::DestroyAd() {
    if (!appOpenAd)
        return;
    runtime().log().info("Destroying app open ad.");
    // Destroyed explicitly, because reset only gives up this component's share of the pointer.
    appOpenAd->Destroy();
    appOpenAd.reset();
    isLoaded_ = false; // nothing is held any more
}

// OnDestroy comes through here, releasing the ad without a log line.
void AdmobAppOpenAd::DestroyAppOpenAdObject() {
    if (!appOpenAd)
        return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}

void AdmobAppOpenAd::listOperations(berm::Operations& ops) {
    ops.add("RequestNewAd", &AdmobAppOpenAd::RequestNewAd);
    ops.add("ShowAdIfAvailable", &AdmobAppOpenAd::ShowAdIfAvailable);
    ops.add("DestroyAd", &AdmobAppOpenAd::DestroyAd);
}

} // namespace Morvane
