/*
 * Loads, holds and shows AdMob's three full-screen formats, each in a component that keeps one ad
 * at a time. A request drops the held ad and takes a new serial number; the SDK's ad is stored if
 * that number is still the latest, and the AdmobHandler hears of it in the next frame. SDK
 * callbacks reach a component through the `now` and `later` helpers, which bring them to the main
 * thread and skip a component that is gone. Rewards go to the AdManager with a ticket taken at
 * show time.
 */
#include "ads/admob_full_screen.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "ads/ad_threads.hpp"
#include "ads/admob_handler.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/admob_fullscreen.hpp"

namespace Morvane {

namespace admob = berm::sdk::admob;

namespace {

// Runs `step` on the component if it still exists: at once (on the main
// thread) or through the dispatcher in the next frame.
template <class C, class F> void now(const berm::Ref<C>& self, F step) {
    nowOrOnMainThread([self, step] {
        if (C* c = self.get())
            step(*c);
    });
}
// Unlike `now`, this waits for the next frame even on the main thread. Code that calls `now` and
// then `later` gets that order on either thread: on the main thread the first step has already
// run, on a worker both are queued one after the other.
template <class C, class F> void later(const berm::Ref<C>& self, F step) {
    onMainThread([self, step] {
        if (C* c = self.get())
            step(*c);
    });
}

std::string paid(const char* what, const admob::AdValue& v) {
    return fmt::format("{} paid {} {}.", what, v.Value, v.CurrencyCode);
}

// The event lines every format logs; `what` is "Interstitial ad" and so on.
template <class C, class Ad> void logEvents(const berm::Ref<C>& self, Ad& ad, const char* what) {
    // The handlers can run long after this call has returned, so they capture their own copy of
    // the text.
    const std::string w = what;
    ad.OnAdPaid += [self, w](admob::AdValue v) {
        now(self, [line = paid(w.c_str(), v)](C& c) { c.runtime().log().info(line); });
    };
    ad.OnAdClicked +=
        [self, w] { now(self, [w](C& c) { c.runtime().log().info(w + " was clicked."); }); };
    ad.OnAdFullScreenContentClosed += [self, w] {
        now(self, [w](C& c) { c.runtime().log().info(w + " full screen content closed."); });
    };
}

} // namespace

// ---------------- shared ----------------

AdmobHandler* AdmobFullScreenBase::handler() {
    // Found once and then kept; the result can be null, so the callbacks test it before each use.
    if (admobHandler.empty())
        if (auto* found = runtime().findObjectOfType<AdmobHandler>(true))
            admobHandler = found->ref<AdmobHandler>();
    return admobHandler.get();
}

// Called as a show starts, which ties the later reward to that show and not to whatever the
// manager holds when the reward arrives. Null when there is no manager.
RewardTicketPtr AdmobFullScreenBase::ticketForShow() {
    AdManager* m = AdManager::Instance(runtime());
    return m ? m->rewardTicketForShow() : nullptr;
}

// Sets appopenAfterInit to false at once and lets a coroutine set it back. The interstitial calls
// this just before showing, the two rewarded formats when the reward comes in.
void AdmobFullScreenBase::closeAppOpenGate() {
    if (AdManager* m = AdManager::Instance(runtime()))
        m->appopenAfterInit = false;
    StartCoroutine(WaitToEnableAppopen());
}

berm::Sequence AdmobFullScreenBase::WaitToEnableAppopen() {
    // The manager is fetched again after the four seconds instead of being kept across the wait,
    // as it may have gone in the meantime.
    co_await berm::WaitRealSeconds{4.0f};
    if (AdManager* m = AdManager::Instance(runtime()))
        m->appopenAfterInit = true;
}

// ---------------- interstitial ----------------

void AdmobInterstitial::SetupInterstitial(std::string adId, std::string name) {
    interstitialAdID = std::move(adId);
    interstitialName = std::move(name);
}

void AdmobInterstitial::RequestNewAd() {
    if (interstitialAd)
        DestroyAd();
    // With two requests in flight, the first holds serial 1 and the second has raised loadSerial_
    // to 2. The first answer compares 1 with 2 and destroys its ad, so the second request's ad is
    // the one kept, whichever answer comes first. Both rewarded formats number their requests the
    // same way.
    const long serial = ++loadSerial_;
    berm::Ref<AdmobInterstitial> self = ref<AdmobInterstitial>();
    admob::InterstitialAd::Load(
        interstitialAdID, admob::AdRequest::Builder().Build(),
        [self, serial](std::shared_ptr<admob::InterstitialAd> ad,
                       std::optional<admob::LoadAdError> error) {
            if (error) {
                now(self, [text = error->ToString()](AdmobInterstitial& c) {
                    c.runtime().log().error("Interstitial ad failed to load an ad with error : " +
                                            text);
                });
                return;
            }
            // An answer with neither an ad nor an error counts as a failure: it is logged, and the
            // handler is told in the next frame that nothing is ready.
            if (!ad) {
                now(self, [](AdmobInterstitial& c) {
                    c.runtime().log().error("Unexpected error: Interstitial load event fired "
                                            "with null ad and null error.");
                });
                later(self, [](AdmobInterstitial& c) {
                    if (AdmobHandler* h = c.handler())
                        h->setInterstitialAdReady(false);
                });
                return;
            }
            now(self, [ad, serial](AdmobInterstitial& c) {
                // An outdated ad has to be destroyed here, because no field refers to it and no
                // later call could reach it.
                if (serial != c.loadSerial_) {
                    ad->Destroy(); // an older request: a newer one is on its way
                    return;
                }
                c.runtime().log().info("Interstitital ad loaded");
                c.runtime().log().info("Interstitial ad loaded with response : " +
                                       ad->GetResponseInfo().ToString());
                c.interstitialAd = ad;
                c.RegisterEventHandlers(*ad);
            });
            later(self, [ad](AdmobInterstitial& c) {
                // This comparison covers two cases: the ad was turned down above as outdated, or
                // it was held but replaced or destroyed before this frame. In both, a report would
                // announce an ad that the component does not hold.
                if (c.interstitialAd != ad)
                    return;
                c.runtime().log().info("ADMOB " + c.interstitialName + ": Loaded");
                if (AdmobHandler* h = c.handler())
                    h->setInterstitialAdReady(true);
            });
        });
}

void AdmobInterstitial::RegisterEventHandlers(admob::InterstitialAd& ad) {
    berm::Ref<AdmobInterstitial> self = ref<AdmobInterstitial>();
    logEvents(self, ad, "Interstitial ad");
    // A shown interstitial is used up: its impression and opening do not make
    // it ready again, so the next request loads a fresh one.
    ad.OnAdImpressionRecorded += [self] {
        now(self, [](AdmobInterstitial& c) {
            c.runtime().log().info("Interstitial ad recorded an impression.");
        });
    };
    ad.OnAdFullScreenContentOpened += [self] {
        now(self, [](AdmobInterstitial& c) {
            c.runtime().log().info("Interstitial ad full screen content opened.");
        });
    };
    // The handler loses its ready state in the next frame, while the ad object stays held until
    // the next request or destroy call.
    ad.OnAdFullScreenContentFailed += [self](admob::AdError error) {
        now(self, [text = error.ToString()](AdmobInterstitial& c) {
            c.runtime().log().error(
                "Interstitial ad failed to open full screen content with error : " + text);
        });
        later(self, [](AdmobInterstitial& c) {
            if (AdmobHandler* h = c.handler())
                h->setInterstitialAdReady(false);
        });
    };
}

// True means that Show was called, not that the ad appeared; a failure to open comes later through
// OnAdFullScreenContentFailed. False leaves the app-open flag alone, since both checks come before
// closeAppOpenGate.
bool AdmobInterstitial::ShowAd() {
    runtime().log().info(
        "Showing interstitial ad xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyyyyyyyyyyyyyyyyyyyyy.");
    if (!interstitialAd)
        return false;
    if (!interstitialAd->CanShowAd()) {
        runtime().log().error("Interstitial ad is not ready yet.");
        return false;
    }
    closeAppOpenGate();
    runtime().log().info("Showing interstitial ad xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.");
    interstitialAd->Show();
    return true;
}

// Does nothing without an ad, so it can be called twice. Once the pointer is reset, a `later` step
// still queued for this ad finds a mismatch and reports nothing.
void AdmobInterstitial::DestroyAd() {
    if (!interstitialAd)
        return;
    runtime().log().info("Destroying interstitial ad.");
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdmobInterstitial::DestroyInterstitialAdObject() {
    if (!interstitialAd)
        return;
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdmobInterstitial::listOperations(berm::Operations& ops) {
    ops.add("RequestNewAd", &AdmobInterstitial::RequestNewAd);
    ops.add("DestroyAd", &AdmobInterstitial::DestroyAd);
}

// ---------------- rewarded ----------------

void AdmobRewarded::SetupRewarded(std::string adId, std::string name) {
    rewardedAdID = std::move(adId);
    rewardedName = std::move(name);
}

// Takes the same course as the interstitial's request, but the outcome goes to
// AfterRewardedLoadCallback along with the component itself, which shows the handler which
// rewarded ad it concerns.
void AdmobRewarded::RequestNewAd() {
    if (rewardedAd)
        DestroyAd();
    const long serial = ++loadSerial_;
    berm::Ref<AdmobRewarded> self = ref<AdmobRewarded>();
    admob::RewardedAd::Load(
        rewardedAdID, admob::AdRequest::Builder().Build(),
        [self, serial](std::shared_ptr<admob::RewardedAd> ad,
                       std::optional<admob::LoadAdError> error) {
            if (error) {
                now(self, [text = error->ToString()](AdmobRewarded& c) {
                    c.runtime().log().error("Rewarded ad failed to load an ad with error : " +
                                            text);
                });
                return;
            }
            if (!ad) {
                // On the main thread the log line below is still written before this report; on a
                // worker the report is queued first. Neither step needs the other, so both orders
                // work.
                later(self, [](AdmobRewarded& c) {
                    if (AdmobHandler* h = c.handler())
                        h->AfterRewardedLoadCallback(&c, false);
                });
                now(self, [](AdmobRewarded& c) {
                    c.runtime().log().error("Unexpected error: Rewarded load event fired with "
                                            "null ad and null error.");
                });
                return;
            }
            now(self, [ad, serial](AdmobRewarded& c) {
                if (serial != c.loadSerial_) {
                    ad->Destroy();
                    return;
                }
                c.runtime().log().info("Rewarded ad loaded with response : " +
                                       ad->GetResponseInfo().ToString());
                c.rewardedAd = ad;
                c.RegisterEventHandlers(*ad);
            });
            later(self, [ad](AdmobRewarded& c) {
                if (c.rewardedAd != ad)
                    return;
                c.runtime().log().info("ADMOB " + c.rewardedName + " Loaded");
                if (AdmobHandler* h = c.handler())
                    h->AfterRewardedLoadCallback(&c, true);
            });
        });
}

void AdmobRewarded::RegisterEventHandlers(admob::RewardedAd& ad) {
    berm::Ref<AdmobRewarded> self = ref<AdmobRewarded>();
    logEvents(self, ad, "Rewarded ad");
    ad.OnAdImpressionRecorded += [self] {
        now(self, [](AdmobRewarded& c) {
            c.runtime().log().info("Rewarded ad recorded an impression.");
        });
    };
    ad.OnAdFullScreenContentOpened += [self] {
        now(self, [](AdmobRewarded& c) {
            c.runtime().log().info("Rewarded ad full screen content opened.");
        });
    };
    ad.OnAdFullScreenContentFailed += [self](admob::AdError error) {
        // A failed opening reaches the handler with the same false as an empty load answer.
        later(self, [](AdmobRewarded& c) {
            if (AdmobHandler* h = c.handler())
                h->AfterRewardedLoadCallback(&c, false);
        });
        now(self, [text = error.ToString()](AdmobRewarded& c) {
            c.runtime().log().error("Rewarded ad failed to open full screen content with error : " +
                                    text);
        });
    };
}

// Asks the SDK on every call and keeps no flag, so the result can turn false while the ad is still
// held.
bool AdmobRewarded::IsAdAvailable() const {
    return rewardedAd && rewardedAd->CanShowAd();
}

bool AdmobRewarded::ShowAd() {
    if (!rewardedAd)
        return false;
    if (!rewardedAd->CanShowAd()) {
        runtime().log().error("Rewarded ad is not ready yet.");
        return false;
    }
    runtime().log().info("Showing rewarded ad.");
    berm::Ref<AdmobRewarded> self = ref<AdmobRewarded>();
    // The ticket is taken while the callback is being built, before Show runs, and travels with it
    // to RewardUser. If the SDK never reports a reward, this path grants none.
    rewardedAd->Show([self, ticket = ticketForShow()](admob::Reward reward) {
        // The app-open flag closes at the reward, not when the ad opens, so the four seconds count
        // from that moment.
        now(self, [reward](AdmobRewarded& c) {
            c.closeAppOpenGate();
            c.runtime().log().info(
                fmt::format("Rewarded ad granted a reward: {} {}", reward.Amount, reward.Type));
        });
        later(self, [ticket](AdmobRewarded& c) {
            if (AdManager* m = AdManager::Instance(c.runtime()))
                m->RewardUser(ticket);
        });
    });
    return true;
}

void AdmobRewarded::DestroyAd() {
    if (!rewardedAd)
        return;
    runtime().log().info("Destroying rewarded ad.");
    rewardedAd->Destroy();
    rewardedAd.reset();
}

void AdmobRewarded::DestroyRewardedAdObject() {
    if (!rewardedAd)
        return;
    rewardedAd->Destroy();
    rewardedAd.reset();
}

void AdmobRewarded::listOperations(berm::Operations& ops) {
    ops.add("RequestNewAd", &AdmobRewarded::RequestNewAd);
    ops.add("DestroyAd", &AdmobRewarded::DestroyAd);
}

// ---------------- rewarded interstitial ----------------

void AdmobRewardedInterstitial::SetupRewarded(std::string adId, std::string name) {
    rewardedAdID = std::move(adId);
    rewardedName = std::move(name);
}

void AdmobRewardedInterstitial::RequestNewAd() {
    if (rewardedInterstitialAd)
        DestroyAd();
    const long serial = ++loadSerial_;
    berm::Ref<AdmobRewardedInterstitial> self = ref<AdmobRewardedInterstitial>();
    admob::RewardedInterstitialAd::Load(
        rewardedAdID, admob::AdRequest::Builder().Build(),
        [self, serial](std::shared_ptr<admob::RewardedInterstitialAd> ad,
                       std::optional<admob::LoadAdError> error) {
            // Captures nothing, so it can be copied into a queued step that runs after this
            // callback has returned.
            auto notLoaded = [](AdmobRewardedInterstitial& c) {
                c.runtime().log().info("ADMOB " + c.rewardedName + " not loaded");
                if (AdmobHandler* h = c.handler())
                    h->AfterRewardedInterstitialLoadCallback(&c, false);
            };
            if (error || !ad) {
                // The serial is compared in the next frame, not now. If request 4 fails and
                // request 5 starts before that frame, 4 no longer equals loadSerial_, so the
                // handler is not told of a failure while 5 is still loading. The error line below
                // is logged in either case.
                later(self, [notLoaded, serial](AdmobRewardedInterstitial& c) {
                    if (serial == c.loadSerial_)
                        notLoaded(c);
                });
                const std::string line =
                    error ? "Rewarded interstitial ad failed to load an ad with error : " +
                                error->ToString()
                          : "Unexpected error: Rewarded interstitial load event fired with null "
                            "ad and null error.";
                now(self, [line](AdmobRewardedInterstitial& c) { c.runtime().log().error(line); });
                return;
            }
            // Holding the ad comes first: off the main thread both steps are
            // queued, and the report finds the ad only once it is held.
            now(self, [ad, serial](AdmobRewardedInterstitial& c) {
                if (serial != c.loadSerial_) {
                    ad->Destroy();
                    return;
                }
                c.runtime().log().info("Rewarded interstitial ad loaded with response : " +
                                       ad->GetResponseInfo().ToString());
                c.rewardedInterstitialAd = ad;
                c.RegisterEventHandlers(*ad);
            });
            later(self, [ad](AdmobRewardedInterstitial& c) {
                if (c.rewardedInterstitialAd != ad)
                    return;
                c.runtime().log().info("ADMOB " + c.rewardedName + " loaded");
                if (AdmobHandler* h = c.handler())
                    h->AfterRewardedInterstitialLoadCallback(&c, true);
            });
        });
}

void AdmobRewardedInterstitial::RegisterEventHandlers(admob::RewardedInterstitialAd& ad) {
    berm::Ref<AdmobRewardedInterstitial> self = ref<AdmobRewardedInterstitial>();
    logEvents(self, ad, "Rewarded interstitial ad");
    ad.OnAdImpressionRecorded += [self] {
        now(self, [](AdmobRewardedInterstitial& c) {
            c.runtime().log().info("Rewarded interstitial ad recorded an impression.");
        });
    };
    ad.OnAdFullScreenContentOpened += [self] {
        now(self, [](AdmobRewardedInterstitial& c) {
            c.runtime().log().info("Rewarded interstitial ad full screen content opened.");
        });
    };
    ad.OnAdFullScreenContentFailed += [self](admob::AdError error) {
        now(self, [text = error.ToString()](AdmobRewardedInterstitial& c) {
            c.runtime().log().error(
                "Rewarded interstitial ad failed to open full screen content with error : " + text);
        });
    };
}

bool AdmobRewardedInterstitial::ShowAd() {
    // The null test comes first, so CanShowAd is not called without an ad. Neither refusal writes
    // a log line.
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->CanShowAd())
        return false;
    berm::Ref<AdmobRewardedInterstitial> self = ref<AdmobRewardedInterstitial>();
    rewardedInterstitialAd->Show([self, ticket = ticketForShow()](admob::Reward reward) {
        // Issued before the reward step, so the app-open flag is already false when RewardUser
        // runs, whether the SDK called on the main thread or on a worker.
        now(self, [](AdmobRewardedInterstitial& c) { c.closeAppOpenGate(); });
        later(self, [reward, ticket](AdmobRewardedInterstitial& c) {
            if (AdManager* m = AdManager::Instance(c.runtime()))
                m->RewardUser(ticket);
            c.runtime().log().info(
                fmt::format("ADMOB {} OnUserEarnedReward: {}", c.rewardedName, reward.Amount));
        });
    });
    return true;
}

// RequestNewAd comes through here when an ad is held, so the old one is gone before the new load
// starts and a failed load leaves nothing to show.
void AdmobRewardedInterstitial::DestroyAd() {
    if (!rewardedInterstitialAd)
        return;
    runtime().log().info("Destroying rewarded interstitial ad.");
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
}

// Releases the ad without a log line; ShowAd then returns false until a later load succeeds.
void AdmobRewardedInterstitial::DestroyRewardedInterstitialAdObject() {
    if (!rewardedInterstitialAd)
        return;
    rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
}

void AdmobRewardedInterstitial::listOperations(berm::Operations& ops) {
    ops.add("RequestNewAd", &AdmobRewardedInterstitial::RequestNewAd);
    ops.add("DestroyAd", &AdmobRewardedInterstitial::DestroyAd);
}

} // namespace Morvane
