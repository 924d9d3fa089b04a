#pragma once
// The main menu's privacy entry: shows the player's current consent choice and
// opens the consent form again so it can be changed (through the ad manager's
// consent controller); the choice shown follows the answer.
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class PrivacyOptions : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::Text> choiceText;

    void OnEnable() override;
    void listOperations(berm::Operations& ops) override;

    // Opens the consent form; the choice is shown again once it is answered.
    void ChangeChoice();
    void Refresh();

    // What the consent SDK holds, as the panel says it (at most
    // kLongestChoiceLine long).
    static std::string choiceLine();
    static constexpr const char* kLongestChoiceLine = "YOUR CHOICE: NO PERSONALISED ADS";
};

template <> struct berm::RefTypeName<PrivacyOptions> {
    static const char* name() { return "PrivacyOptions"; }
};
