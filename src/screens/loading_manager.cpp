/*
 * Runs a loading screen on two independent tracks: Update fills the bars by elapsed time, while
 * the loadScene coroutine holds and releases the real load. The bars therefore show the planned
 * wait, not the load's progress. Banners are shown at the start, and the rectangle is hidden again
 * when the wait is over.
 */
#include "screens/loading_manager.hpp"

#include "ads/ad_manager.hpp"
#include "platform/runtime/runtime.hpp"

using Morvane::AdManager;

void LoadingManager::Start() {
    // The bars and the waits both run on game time, which has to be moving.
    runtime().time().setTimeScale(1);
    StartCoroutine(loadScene());
    if (AdManager* ads = AdManager::Instance(runtime())) {
        ads->ShowBanner();
        ads->ShowAdmobBannerRectangle();
    }
}

void LoadingManager::LoadingALLBars() {
    berm::Runtime& rt = runtime();
    // The first scene fills 0.1 per second, ten seconds in all, matching the 3 + 6 + 1 seconds in
    // loadScene. Elsewhere a wait of 4 fills a quarter per second.
    const bool firstScene = rt.activeSceneIndex() == 0;
    const float step = rt.time().deltaTime();
    for (auto& bar : LoadingBars) {
        rt.time().setTimeScale(1);
        berm::Image* image = bar.get();
        if (!image || image->fillAmount() == 1.0f)
            continue;
        // A wait of 0 (or less) means the screen does not linger: fill at once.
        if (!firstScene && wait <= 0)
            image->setFillAmount(1);
        else
            image->setFillAmount(image->fillAmount() + step * (firstScene ? 0.1f : 1.0f / wait));
    }
}

berm::Sequence LoadingManager::loadScene() {
    AsyOp = runtime().LoadSceneAsync(LoadingSceneIndex);
    if (!AsyOp)
        co_return; // the runtime has logged the unknown build index
    AsyOp->allowSceneActivation = false;
    while (!AsyOp->isDone()) {
        // Progress up to 0.9 falls through to the wait, so the wait begins with the load rather
        // than after it.
        if (AsyOp->progress() > 0.9f) {
            co_await berm::NextFrame{};
            continue;
        }
        if (runtime().activeSceneIndex() != 0) {
            co_await berm::WaitSeconds{wait};
            AsyOp->allowSceneActivation = true;
            if (AdManager* ads = AdManager::Instance(runtime()))
                ads->HideAdmobBannerRectangle();
            co_await berm::NextFrame{};
        } else {
            co_await berm::WaitSeconds{3};
            if (AdManager* ads = AdManager::Instance(runtime()))
                ads->RequestInterstitial();
            co_await berm::WaitSeconds{6};
            if (AdManager* ads = AdManager::Instance(runtime()))
                ads->HideAdmobBannerRectangle();
            co_await berm::WaitSeconds{1};
            co_await berm::NextFrame{};
        }
    }
}

void LoadingManager::listOperations(berm::Operations& ops) {
    ops.add("LoadingALLBars", &LoadingManager::LoadingALLBars);
}
