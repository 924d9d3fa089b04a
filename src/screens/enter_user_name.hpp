#pragma once
// The player-name prompt of the first run: up to 8 characters, submit enabled
// from 2 characters on; the name is kept in "Player_Name".
#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class EnterUserName : public berm::Behaviour {
public:
    static constexpr int kNameLimit = 8;

    // ---- editor surface ----
    berm::Ref<berm::InputField> User_InputName;
    std::string UserName;
    berm::Ref<berm::Button> SubmitBtn;
    berm::Ref<berm::GameObject> EnterNamePanel;
    berm::Ref<berm::Text> FinalName;
    std::array<char, kNameLimit> User{};

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Bound to the input field's change event.
    void OnvalueEnter();
    void SubmitName();

    // `typed` without control characters (or broken UTF-8), cut to 8 characters.
    static std::string cleanName(std::string_view typed);
};
