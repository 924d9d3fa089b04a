#pragma once
// The loading screen with several bars. It loads `LoadingSceneIndex` in the
// background and switches it in after `wait` seconds; in the first scene it
// never switches (the ad manager moves the game on) and asks for an
// interstitial every 10 seconds instead.
#include <memory>
#include <vector>

#include "platform/runtime/ref.hpp"
#include "platform/runtime/scene.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

class LoadingManager : public berm::Behaviour {
public:
    std::shared_ptr<berm::AsyncOperation> AsyOp;
    std::vector<berm::Ref<berm::Image>> LoadingBars;
    int LoadingSceneIndex = 0;
    float wait = 0;

    void Start() override;
    void Update() override { LoadingALLBars(); }
    void LoadingALLBars();
    void listOperations(berm::Operations& ops) override;

private:
    berm::Sequence loadScene();
};
