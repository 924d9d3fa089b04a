#pragma once
// Shows the shop wallet's coins earned in this scene.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class scoretext : public berm::Behaviour {
public:
    berm::Ref<berm::Text> ScoreText;

    void Update() override;

private:
    bool reported_ = false;
};
