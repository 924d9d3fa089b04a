/*
 * Runs two banner slots through one set of methods that take a slot number. A request replaces the
 * slot's view, hooks up its events and starts a hidden load; the SDK's load, failure and close
 * events later update the loaded and showing flags on the main thread. Setup has to come before
 * the request, since the ID, position and type are read at that moment.
 */
#include "ads/admob_banner.hpp"

#include <fmt/format.h>

#include "ads/ad_threads.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/admob_banner.hpp"

namespace Morvane {

namespace admob = berm::sdk::admob;

// Holds references into the AdmobBanner, not copies: a write through a Slot changes the component.
// It must not outlive the component, so it is built where needed and never stored.
struct AdmobBanner::Slot {
    std::shared_ptr<admob::BannerView>& view;
    std::string& id;
    std::string& name;
    bool& loaded;
    bool& showing;
    int& position;
    BannerType& type;
    admob::AdPosition& adpos;
};

// Only 2 picks the second slot; any other number falls to the first.
AdmobBanner::Slot AdmobBanner::slot(int n) {
    if (n == 2)
        return {bannerView02,      bannerAdID02,     bannerName02, isBannerLoaded02,
                isBannerShowing02, bannerPosition02, bannerType02, adpos02};
    return {bannerView,      bannerAdID,     bannerName, isBannerLoaded,
            isBannerShowing, bannerPosition, bannerType, adpos};
}

bool admobPositionOf(int code, admob::AdPosition& out) {
    static constexpr admob::AdPosition kByCode[] = {
        admob::AdPosition::Bottom,      admob::AdPosition::Top,     admob::AdPosition::BottomLeft,
        admob::AdPosition::BottomRight, admob::AdPosition::TopLeft, admob::AdPosition::TopRight,
    };
    // The table follows the order of the codes, so code 3 reads index 3 - 1 = 2, BottomLeft. For a
    // code outside 1 to 6, `out` is left as it was.
    if (!isBannerCode(code))
        return false;
    out = kByCode[code - kFirstBannerCode];
    return true;
}

// Only stores the values; a view already created keeps its old ones until the next request.
// `bannerPos` is a code from 1 to 6, one more than the matching BannersPosition value.
void AdmobBanner::SetupBanner(std::string adId, std::string name, int bannerPos, BannerType type) {
    bannerAdID = std::move(adId);
    bannerName = std::move(name);
    bannerPosition = bannerPos;
    bannerType = type;
}

void AdmobBanner::SetupBanner02(std::string adId, std::string name, int bannerPos,
                                BannerType type) {
    bannerAdID02 = std::move(adId);
    bannerName02 = std::move(name);
    bannerPosition02 = bannerPos;
    bannerType02 = type;
}

// The component still owns the view; the pointer goes stale after a new request or a destroy.
admob::BannerView* AdmobBanner::view(int n) const {
    return (n == 2 ? bannerView02 : bannerView).get();
}

void AdmobBanner::request(int n) {
    Slot s = slot(n);
    if (s.view)
        destroyView(n);
    // A code out of range leaves the slot's last position in place, which is Top until a valid
    // code has been used.
    admobPositionOf(s.position, s.adpos);
    // The rectangle type gives both slots the same size. For a simple banner, slot 1 adapts to the
    // full width and slot 2 uses the standard Banner size.
    admob::AdSize size =
        s.type == BannerType::BannerRect ? admob::AdSize::MediumRectangle
        : n == 1 ? admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                       admob::AdSize::FullWidth)
                 : admob::AdSize::Banner;
    s.view = admob::BannerView::Create(s.id, size, s.adpos);
    // Attached before LoadAd, so that no event of the load can come before its handler.
    attachEvents(n, *s.view);
    admob::AdRequest request = admob::AdRequest::Builder().Build();
    runtime().log().info("Loading banner ad.");
    s.view->LoadAd(request);
    // The view stays hidden after loading until show is called.
    s.view->Hide();
}

void AdmobBanner::attachEvents(int n, admob::BannerView& view) {
    berm::Ref<AdmobBanner> self = ref<AdmobBanner>();
    // Reactions that touch the slot run on the main thread, in the next frame.
    auto onMain = [self, n](std::function<void(AdmobBanner&, Slot)> step) {
        // Queued even on the main thread, so the flags do not change inside the SDK's callback.
        // The slot is looked up again from `n` when the step runs, because references captured
        // earlier could dangle once the component is gone.
        onMainThread([self, n, step] {
            if (AdmobBanner* b = self.get())
                step(*b, b->slot(n));
        });
    };
    auto logNow = [self](std::string text) {
        nowOrOnMainThread([self, text] {
            if (AdmobBanner* b = self.get())
                b->runtime().log().info(text);
        });
    };
    view.OnBannerAdLoaded += [onMain] {
        onMain([](AdmobBanner& b, Slot s) {
            b.runtime().log().info("ADMOB " + s.name + " Loaded");
            s.loaded = true;
        });
    };
    view.OnBannerAdLoadFailed += [onMain](admob::LoadAdError) {
        onMain([](AdmobBanner&, Slot s) {
            s.loaded = false;
            s.showing = false;
        });
    };
    view.OnAdPaid += [logNow](admob::AdValue value) {
        logNow(fmt::format("Banner view paid {} {}.", value.Value, value.CurrencyCode));
    };
    view.OnAdImpressionRecorded += [logNow] { logNow("Banner view recorded an impression."); };
    view.OnAdClicked += [logNow] { logNow("Banner view was clicked."); };
    view.OnAdFullScreenContentOpened +=
        [logNow] { logNow("Banner view full screen content opened."); };
    view.OnAdFullScreenContentClosed += [onMain] {
        onMain([](AdmobBanner& b, Slot s) {
            b.runtime().log().info("ADMOB " + s.name + " Closed");
            s.loaded = false;
            s.showing = false;
        });
    };
}

void AdmobBanner::show(int n) {
    Slot s = slot(n);
    if (!s.view)
        return;
    // Records that showing was asked for; it is set even while the load is still running.
    s.showing = true;
    runtime().log().info("ADMOB " + s.name + " called for showing!");
    s.view->Show();
}

void AdmobBanner::hide(int n) {
    Slot s = slot(n);
    if (!s.view)
        return;
    s.showing = false;
    s.view->Hide();
    runtime().log().info("ADMOB " + s.name + " called for hiding!");
}

void AdmobBanner::destroyView(int n) {
    Slot s = slot(n);
    if (!s.view)
        return;
    runtime().log().info("Destroying banner view.");
    s.view->Destroy();
    s.view.reset();
}

void AdmobBanner::logResponse(int n) {
    Slot s = slot(n);
    if (s.view)
        if (const admob::ResponseInfo* info = s.view->GetResponseInfo())
            runtime().log().info(info->ToString());
}

void AdmobBanner::DestroyBannerAdObject() {
    if (!bannerView)
        return;
    isBannerLoaded = false;
    isBannerShowing = false;
}

void AdmobBanner::OnDestroy() {
    // The views go with their component, so none is left drawn or loading.
    for (auto* v : {&bannerView, &bannerView02})
        if (*v) {
            (*v)->Destroy();
            v->reset();
        }
}

void AdmobBanner::listOperations(berm::Operations& ops) {
    ops.add("RequestNewBanner", &AdmobBanner::RequestNewBanner);
    ops.add("RequestNewBanner02", &AdmobBanner::RequestNewBanner02);
    ops.add("ShowBanner", &AdmobBanner::ShowBanner);
    ops.add("ShowBanner02", &AdmobBanner::ShowBanner02);
    ops.add("HideBanner", &AdmobBanner::HideBanner);
    ops.add("HideBanner02", &AdmobBanner::HideBanner02);
    ops.add("DestroyAd1", &AdmobBanner::DestroyAd1);
    ops.add("DestroyAd2", &AdmobBanner::DestroyAd2);
    ops.add("LogResponseInfo1", &AdmobBanner::LogResponseInfo1);
    ops.add("LogResponseInfo2", &AdmobBanner::LogResponseInfo2);
    ops.add("DestroyBannerAdObject", &AdmobBanner::DestroyBannerAdObject);
}

} // namespace Morvane
