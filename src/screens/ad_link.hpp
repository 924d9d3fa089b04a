#pragma once
// A house-ad panel's link and its close button, which shows only after the
// panel has been on screen for 3 seconds.
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"

class adLink : public berm::Behaviour {
public:
    static constexpr float kCloseButtonDelay = 3.0f;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> closeButton;

    void OnEnable() override;
    void OnDisable() override;
    void listOperations(berm::Operations& ops) override;

    void OpenLink(const std::string& link);
    void ShowCloseButton();

private:
    berm::Sequence showCloseButtonLater();
};
