#pragma once
// Asks the consent SDK whether consent is needed, shows the consent form when
// it is, and reports the outcome to the ad manager.
#include <functional>
#include <string>

#include "platform/runtime/object.hpp"

namespace berm {
class Runtime;
}

namespace Morvane {

class GoogleMobileAdsConsentControllerDax : public berm::Behaviour {
public:
    // The callback gets an error message, empty on success.
    using Callback = std::function<void(const std::string& error)>;

    // The stored consent status is usable (not required, or obtained).
    bool CanRequestAds() const { return StoredStatusAllowsAds(runtime()); }
    static bool StoredStatusAllowsAds(berm::Runtime& runtime);

    void GatherConsent(Callback onComplete);
    void ShowPrivacyOptionsForm(Callback onComplete);
    void ResetConsentInformation();
    void UpdatePrivacyButton() {}
    void UpdateErrorPopup(const std::string& /*message*/) {}
    void listOperations(berm::Operations& ops) override;

private:
    Callback withErrorPopup(Callback onComplete);
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::GoogleMobileAdsConsentControllerDax> {
    static const char* name() { return "GoogleMobileAdsConsentControllerDax"; }
};
