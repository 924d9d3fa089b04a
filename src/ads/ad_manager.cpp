#include "ads/ad_manager.hpp"

#include <chrono>

namespace Morvane {

void AdManager::Awake() {
    // Replaces the single-instance creation step: a second manager is not removed.
    runtime().dontDestroyOnLoad(gameObject());
    removeAdsPurchased_ = runtime().prefs().GetInt(REMOVEADS_PREF) == 1;
}

void AdManager::ShowBanner() {
    if (removeAdsPurchased_)
        return;
    isShowingBanner = true;
}

void AdManager::HideBanner() {
    if (removeAdsPurchased_)
        return;
    isShowingBanner = false;
}

bool AdManager::ShowAdsForTimeCheck() const {
    using namespace std::chrono;
    year_month_day date{year{Year}, month{static_cast<unsigned>(Month)},
                        day{static_cast<unsigned>(Day)}};
    if (!date.ok())
        return false;
    // Compared in days: midnight of the release date has passed once today is that day.
    return sys_days(date) <= floor<days>(runtime().time().now());
}

void AdManager::ShowAdmobBannerRectangle() {
    if (!ShowAdsForTimeCheck() || removeAdsPurchased_)
        return;
    isShowingBannerRect = true;
}

void AdManager::HideAdmobBannerRectangle() {
    if (!ShowAdsForTimeCheck() || removeAdsPurchased_)
        return;
    isShowingBannerRect = false;
}

void AdManager::RequestInterstitial() {
    ++interstitialRequests_;
}

void AdManager::RequestInterstitialDelayed(float delayTime) {
    Invoke("RequestInterstitial", delayTime);
}

void AdManager::ExecuteSequence_Interstitial(int /*sequenceNo*/) {
    if (removeAdsPurchased_)
        return;
    ++interstitialShows_;
}

void AdManager::listOperations(berm::Operations& ops) {
    ops.add("ShowBanner", &AdManager::ShowBanner);
    ops.add("HideBanner", &AdManager::HideBanner);
    ops.add("ShowAdmobBannerRectangle", &AdManager::ShowAdmobBannerRectangle);
    ops.add("HideAdmobBannerRectangle", &AdManager::HideAdmobBannerRectangle);
    ops.add("RequestInterstitial", &AdManager::RequestInterstitial);
    ops.add("RequestInterstitialDelayed", &AdManager::RequestInterstitialDelayed);
    ops.add("ExecuteSequence_Interstitial", &AdManager::ExecuteSequence_Interstitial);
}

} // namespace Morvane
