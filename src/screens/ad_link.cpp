#include "screens/ad_link.hpp"

#include "platform/runtime/runtime.hpp"
#include "screens/link_address.hpp"

void adLink::OnEnable() {
    // Real time, so a panel shown over a paused game still offers its close
    // button; the wait stops with the panel, so a panel closed early and opened
    // again waits its full 3 seconds once more.
    StartCoroutine(showCloseButtonLater());
}

void adLink::OnDisable() {
    if (berm::GameObject* button = closeButton.get())
        button->setActive(false);
}

berm::Sequence adLink::showCloseButtonLater() {
    co_await berm::WaitRealSeconds{kCloseButtonDelay};
    ShowCloseButton();
}

void adLink::ShowCloseButton() {
    berm::GameObject* button = closeButton.get();
    if (!button) {
        runtime().log().error("adLink: closeButton is not set");
        return;
    }
    button->setActive(true);
}

void adLink::OpenLink(const std::string& link) {
    screens::openAddress(runtime(), link, "adLink");
}

void adLink::listOperations(berm::Operations& ops) {
    ops.add("OpenLink", &adLink::OpenLink);
    ops.add("ShowCloseButton", &adLink::ShowCloseButton);
}
