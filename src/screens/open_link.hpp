#pragma once
// A link button: opens the address bound on the button.
#include <string>

#include "platform/runtime/object.hpp"

class openLink : public berm::Behaviour {
public:
    void openThisLink(const std::string& link);
    void listOperations(berm::Operations& ops) override;
};
