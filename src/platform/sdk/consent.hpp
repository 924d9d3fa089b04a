#pragma once
// The privacy-consent companion of the first network: the consent information
// update, the stored status, the consent form and its reset.
//
// The status is kept in the game's preference store (key kStatusKey), so it
// survives restarts with the save and is committed before the call returns;
// the consent form is a panel the window draws from ConsentService::form().
#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/config.hpp"

namespace berm::sdk {
class SdkEnvironment;
}

namespace berm::sdk::ump {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* consentStatusName(ConsentStatus status);

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

using ErrorCallback = std::function<void(std::optional<FormError>)>;

class ConsentInformation {
public:
    // Refreshes the consent requirement; `onComplete` runs on the main thread
    // after the configured latency, with an error when the update failed.
    static void Update(const ConsentRequestParameters& request, ErrorCallback onComplete);
    // The stored status (Unknown before the first update or after a reset).
    static ConsentStatus GetConsentStatus();
    // Not required or obtained.
    static bool CanRequestAds();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // Forgets the stored consent information.
    static void Reset();
};

class ConsentForm {
public:
    // Shows the consent panel when the status is Required; `onDismissed` runs on
    // the main thread once the player has answered (or at once in the next
    // update when no form is needed, or with an error when it cannot load).
    static void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed);
    // Shows the panel again so the player can change the choice.
    static void ShowPrivacyOptionsForm(ErrorCallback onDismissed);
};

// The consent panel the window draws while visible.
struct ConsentPanel {
    bool visible = false;
    bool privacyOptions = false; // opened from the privacy options entry
    std::string title;
    std::string body;
    std::string acceptText;
    std::string declineText;
};

class ConsentService {
public:
    static constexpr const char* kStatusKey = "UMP_ConsentStatus";
    // 1 when the player agreed to personalised ads, 0 when declined.
    static constexpr const char* kConsentGivenKey = "UMP_ConsentGiven";

    explicit ConsentService(SdkEnvironment& env) : env_(env) {}

    ConsentStatus status() const;
    bool consentGiven() const;
    // The panel, for the window.
    const ConsentPanel& form() const { return panel_; }
    bool formVisible() const { return panel_.visible; }
    // The player's answers (main thread). Accepting or declining is a choice and
    // stores Obtained; dismissing closes the panel without a choice and leaves
    // the status as it was.
    void accept();
    void decline();
    void dismiss();
    int updates() const { return updates_; }
    int formsShown() const { return formsShown_; }

    // ---- used by the SDK's own classes ----
    void update(const ConsentRequestParameters& request, ErrorCallback onComplete);
    void loadAndShowIfRequired(ErrorCallback onDismissed, bool privacyOptions);
    void reset();

private:
    void setStatus(ConsentStatus status);
    void answer(std::optional<bool> given);
    SdkEnvironment& env_;
    ConsentPanel panel_;
    ErrorCallback pending_;
    long panelSerial_ = 0;
    int updates_ = 0;
    int formsShown_ = 0;
};

} // namespace berm::sdk::ump
