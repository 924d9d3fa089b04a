/*
 * Keeps the player's consent status and answer in the preferences and runs the panel that asks for
 * them. The static ConsentInformation and ConsentForm calls forward to the current environment's
 * ConsentService. The usual path is an update, which sets the status from the configured region,
 * then a form, which opens the panel if the status is Required, and then an answer, which stores
 * the choice. The service hands its callbacks to the environment's scheduler instead of calling
 * them directly.
 */
#include "platform/sdk/consent.hpp"

#include "platform/sdk/environment.hpp"

namespace berm::sdk::ump {

const char* consentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    return "Unknown";
}

// Without a current environment nothing is scheduled and onComplete is not called.
void ConsentInformation::Update(const ConsentRequestParameters& request, ErrorCallback onComplete) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->consent().update(request, std::move(onComplete));
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env ? env->consent().status() : ConsentStatus::Unknown;
}

// Obtained means that a choice was made, not that it was a yes: declining also allows ad requests.
// ConsentService::consentGiven tells the two apart.
bool ConsentInformation::CanRequestAds() {
    ConsentStatus s = GetConsentStatus();
    return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    switch (GetConsentStatus()) {
    case ConsentStatus::Unknown:
        return PrivacyOptionsRequirementStatus::Unknown;
    case ConsentStatus::NotRequired:
        return PrivacyOptionsRequirementStatus::NotRequired;
    // Covers Required and Obtained, so the privacy options stay on offer after the player has
    // chosen.
    default:
        return PrivacyOptionsRequirementStatus::Required;
    }
}

void ConsentInformation::Reset() {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->consent().reset();
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->consent().loadAndShowIfRequired(std::move(onDismissed), false);
}

// Passing true skips the status test, so the panel can open again after a choice has been made.
void ConsentForm::ShowPrivacyOptionsForm(ErrorCallback onDismissed) {
    if (SdkEnvironment* env = SdkEnvironment::current())
        env->consent().loadAndShowIfRequired(std::move(onDismissed), true);
}

// ---- the service ----

ConsentStatus ConsentService::status() const {
    // The range check relies on Obtained being the highest status value.
    int stored = env_.runtime().prefs().GetInt(kStatusKey);
    // A stored value from elsewhere that is no status reads as not yet determined.
    if (stored < 0 || stored > static_cast<int>(ConsentStatus::Obtained))
        return ConsentStatus::Unknown;
    return static_cast<ConsentStatus>(stored);
}

// Both values must agree, so a stored yes counts for nothing while the status is not Obtained.
bool ConsentService::consentGiven() const {
    return status() == ConsentStatus::Obtained &&
           env_.runtime().prefs().GetInt(kConsentGivenKey) == 1;
}

// Writes only on a change, or when the key does not exist yet. Without the HasKey test, a first
// status equal to what a missing key reads as would not be stored.
void ConsentService::setStatus(ConsentStatus s) {
    if (status() != s || !env_.runtime().prefs().HasKey(kStatusKey))
        env_.runtime().prefs().SetInt(kStatusKey, static_cast<int>(s));
}

void ConsentService::update(const ConsentRequestParameters& /*request*/, ErrorCallback onComplete) {
    ++updates_;
    // Copied, so that later changes to the options do not alter an update already under way.
    ConsentConfig config = env_.options().consent;
    env_.schedule(config.updateLatency, [this, config, onComplete = std::move(onComplete)] {
        // A failed update leaves the stored status untouched.
        if (config.updateError) {
            if (onComplete)
                onComplete(FormError{config.updateError->code, config.updateError->message});
            return;
        }
        // A choice already made stays; otherwise the region decides.
        if (status() != ConsentStatus::Obtained)
            setStatus(config.consentRequired ? ConsentStatus::Required
                                             : ConsentStatus::NotRequired);
        if (onComplete)
            onComplete(std::nullopt);
    });
}

// Ends in one of two ways: a callback scheduled at once, or an open panel whose callback waits in
// pending_. With the status NotRequired, a normal request completes without a panel and without an
// error, while a privacy options request opens it.
void ConsentService::loadAndShowIfRequired(ErrorCallback onDismissed, bool privacyOptions) {
    const ConsentConfig& config = env_.options().consent;
    auto later = [this](ErrorCallback cb, std::optional<FormError> error) {
        env_.schedule({0, 0}, [cb = std::move(cb), error] {
            if (cb)
                cb(error);
        });
    };
    if (config.formError)
        return later(std::move(onDismissed),
                     FormError{config.formError->code, config.formError->message});
    // Checked before pending_ is set, so a second request gets code 5 and the first caller's
    // callback is kept.
    if (panel_.visible)
        return later(std::move(onDismissed), FormError{5, "A consent form is already shown."});
    if (!privacyOptions && status() != ConsentStatus::Required)
        return later(std::move(onDismissed), std::nullopt);

    ++formsShown_;
    panel_.visible = true;
    panel_.privacyOptions = privacyOptions;
    panel_.title = "Your privacy";
    panel_.body = "Berm BMX and its ad partners use data from your device to show ads and "
                  "measure them. You can agree to personalised ads or decline and still play; "
                  "your choice can be changed in the privacy options.";
    panel_.acceptText = "Consent";
    panel_.declineText = "Do not consent";
    pending_ = std::move(onDismissed);
    // Identifies this opening of the panel. If panel 1 is answered by hand and panel 2 opens
    // before the timed action for panel 1 runs, that action finds 2 instead of 1 and does nothing.
    long serial = ++panelSerial_;
    if (config.formAction == ConsentConfig::FormAction::Manual)
        return;
    auto action = config.formAction;
    env_.schedule(config.formLatency, [this, serial, action] {
        if (!panel_.visible || panelSerial_ != serial)
            return;
        if (action == ConsentConfig::FormAction::Accept)
            accept();
        else if (action == ConsentConfig::FormAction::Decline)
            decline();
        else
            dismiss();
    });
}

// An absent value means the panel was closed without a choice: the status stays as it was, so a
// panel that was Required can be asked for again. A call while no panel is visible is ignored, so
// one panel is answered at most once.
void ConsentService::answer(std::optional<bool> given) {
    if (!panel_.visible)
        return;
    if (given) {
        // Set for a yes and a no alike; the second key records which it was.
        setStatus(ConsentStatus::Obtained);
        env_.runtime().prefs().SetInt(kConsentGivenKey, *given ? 1 : 0);
    }
    // The panel is closed and pending_ emptied before the callback is scheduled, so the callback
    // can open a new panel without meeting the old state.
    panel_.visible = false;
    ErrorCallback cb = std::move(pending_);
    pending_ = nullptr;
    env_.schedule({0, 0}, [cb = std::move(cb)] {
        if (cb)
            cb(std::nullopt);
    });
}

void ConsentService::accept() {
    answer(true);
}

void ConsentService::decline() {
    answer(false);
}

void ConsentService::dismiss() {
    answer(std::nullopt);
}

// Overwrites the values instead of removing the keys. With the status no longer Obtained, the next
// successful update lets the region decide again.
void ConsentService::reset() {
    env_.runtime().prefs().SetInt(kStatusKey, static_cast<int>(ConsentStatus::Unknown));
    env_.runtime().prefs().SetInt(kConsentGivenKey, 0);
}

} // namespace berm::sdk::ump
