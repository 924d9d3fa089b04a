/*
 * Starts a background load with its activation held back and polls it once per frame; showProgress
 * copies the progress to the bar and also releases the held scene.
 */
#include "screens/laoding_scene.hpp"

#include "platform/runtime/runtime.hpp"

void laodingScene::showProgress() {
    berm::Image* bar = _LoadingBar.get();
    if (bar)
        bar->setFillAmount(AsyOp->progress());
    // A held-back load stops at exactly 0.9: that is the moment to switch.
    if (AsyOp->progress() == 0.9f) {
        if (bar)
            bar->setFillAmount(1);
        AsyOp->allowSceneActivation = true;
    }
}

berm::Sequence laodingScene::loadScene() {
    runtime().log().info("Code over Loading");
    runtime().log().info("No error over");
    AsyOp = runtime().LoadSceneAsync(LoadingSceneIndex);
    if (!AsyOp)
        co_return;
    AsyOp->allowSceneActivation = false;
    while (!AsyOp->isDone()) {
        showProgress();
        co_await berm::NextFrame{};
    }
    // The loop ends without showing the finished state, so the bar is updated once more.
    showProgress();
}
