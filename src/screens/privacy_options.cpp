/*
 * Shows the stored consent state as one line of text and reopens the consent form on request.
 * ChangeChoice picks a route to the form, the ad manager's controller or the SDK itself, and both
 * routes end in the same callback, which logs any error and calls Refresh to read the state again.
 */
#include "screens/privacy_options.hpp"

#include <optional>

#include "ads/ad_manager.hpp"
#include "ads/consent_controller.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/consent.hpp"
#include "platform/sdk/environment.hpp"

namespace ump = berm::sdk::ump;

std::string PrivacyOptions::choiceLine() {
    switch (ump::ConsentInformation::GetConsentStatus()) {
    case ump::ConsentStatus::Obtained: {
        berm::sdk::SdkEnvironment* sdk = berm::sdk::SdkEnvironment::current();
        // Obtained only says that the form was answered; what was answered comes from the SDK
        // environment, and with no environment the line falls back to no personalised ads.
        return sdk && sdk->consent().consentGiven() ? "YOUR CHOICE: PERSONALISED ADS"
                                                    : "YOUR CHOICE: NO PERSONALISED ADS";
    }
    case ump::ConsentStatus::NotRequired:
        return "NO CHOICE NEEDED IN YOUR REGION";
    case ump::ConsentStatus::Required:
    case ump::ConsentStatus::Unknown:
        break;
    }
    return "YOUR CHOICE: NONE MADE YET";
}

void PrivacyOptions::OnEnable() {
    Refresh();
}

void PrivacyOptions::Refresh() {
    if (berm::Text* t = choiceText.get())
        t->text = choiceLine();
    else
        runtime().log().error("PrivacyOptions: choiceText is not set");
}

void PrivacyOptions::ChangeChoice() {
    // The callback holds a Ref instead of `this`, because the panel may be gone when the answer
    // arrives; get() then gives null and the answer is dropped.
    berm::Ref<PrivacyOptions> self = ref<PrivacyOptions>();
    auto answered = [self](const std::string& error) {
        if (PrivacyOptions* panel = self.get()) {
            if (!error.empty())
                panel->runtime().log().error("PrivacyOptions: the consent form: " + error);
            panel->Refresh();
        }
    };
    Morvane::AdManager* ads = Morvane::AdManager::Instance(runtime());
    if (Morvane::GoogleMobileAdsConsentControllerDax* consent =
            ads ? ads->_consentController.get() : nullptr) {
        consent->ShowPrivacyOptionsForm(answered);
        return;
    }
    // A menu without the ad manager (opened on its own): the consent SDK is asked directly.
    ump::ConsentForm::ShowPrivacyOptionsForm([answered](std::optional<ump::FormError> error) {
        // Both routes report through a string, where empty means that there was no error.
        answered(error ? error->Message : std::string());
    });
}

void PrivacyOptions::listOperations(berm::Operations& ops) {
    ops.add("ChangeChoice", &PrivacyOptions::ChangeChoice);
    ops.add("Refresh", &PrivacyOptions::Refresh);
}
