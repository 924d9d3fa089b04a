#pragma once
// The loading screen with one bar: loads `LoadingSceneIndex` in the background
// and switches it in as soon as it is ready.
#include <memory>

#include "platform/runtime/ref.hpp"
#include "platform/runtime/scene.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

class laodingScene : public berm::Behaviour {
public:
    std::shared_ptr<berm::AsyncOperation> AsyOp;
    berm::Ref<berm::Image> _LoadingBar;
    int LoadingSceneIndex = 0;

    void Start() override { StartCoroutine(loadScene()); }

private:
    berm::Sequence loadScene();
    void showProgress();
};
