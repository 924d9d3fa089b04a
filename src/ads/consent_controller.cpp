/*
 * Runs the consent SDK's steps in order: an information update, then the form, if ads still may
 * not be requested. Outcomes go through one wrapped callback as a string, where empty means
 * success. The ad handlers read the resulting status through StoredStatusAllowsAds before starting
 * their networks.
 */
#include "ads/consent_controller.hpp"

#include "platform/runtime/runtime.hpp"
#include "platform/sdk/consent.hpp"

namespace Morvane {

namespace ump = berm::sdk::ump;

bool GoogleMobileAdsConsentControllerDax::StoredStatusAllowsAds(berm::Runtime& /*runtime*/) {
    return ump::ConsentInformation::CanRequestAds();
}

GoogleMobileAdsConsentControllerDax::Callback
GoogleMobileAdsConsentControllerDax::withErrorPopup(Callback onComplete) {
    berm::Ref<GoogleMobileAdsConsentControllerDax> self =
        ref<GoogleMobileAdsConsentControllerDax>();
    // The caller's callback runs first and even if the controller is gone by then; the popup is
    // updated only while the controller exists. An empty onComplete is allowed.
    return [self, onComplete](const std::string& error) {
        if (onComplete)
            onComplete(error);
        if (auto* controller = self.get())
            controller->UpdateErrorPopup(error);
    };
}

void GoogleMobileAdsConsentControllerDax::GatherConsent(Callback onComplete) {
    runtime().log().info("Gathering consent.");
    ump::ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    Callback callback = withErrorPopup(std::move(onComplete));
    ump::ConsentInformation::Update(request, [callback](std::optional<ump::FormError> error) {
        if (error) {
            // An empty message would read as success, so a fixed text replaces it.
            callback(error->Message.empty() ? "consent information update failed" : error->Message);
            return;
        }
        // The status may already allow ads after the update, and then no form is loaded.
        if (ump::ConsentInformation::CanRequestAds()) {
            callback("");
            return;
        }
        ump::ConsentForm::LoadAndShowConsentFormIfRequired(
            [callback](std::optional<ump::FormError> formError) {
                callback(formError ? formError->Message : "");
            });
    });
}

void GoogleMobileAdsConsentControllerDax::ShowPrivacyOptionsForm(Callback onComplete) {
    // Unlike GatherConsent, this goes straight to the form without an update.
    runtime().log().info("Showing privacy options form.");
    Callback callback = withErrorPopup(std::move(onComplete));
    ump::ConsentForm::ShowPrivacyOptionsForm(
        [callback](std::optional<ump::FormError> error) { callback(error ? error->Message : ""); });
}

void GoogleMobileAdsConsentControllerDax::ResetConsentInformation() {
    ump::ConsentInformation::Reset();
}

void GoogleMobileAdsConsentControllerDax::listOperations(berm::Operations& ops) {
    ops.add("ResetConsentInformation",
            &GoogleMobileAdsConsentControllerDax::ResetConsentInformation);
    ops.add("UpdatePrivacyButton", &GoogleMobileAdsConsentControllerDax::UpdatePrivacyButton);
}

} // namespace Morvane
