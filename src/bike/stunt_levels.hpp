#pragma once
// The stunt-mode entry screen: a league button charges its entry price from
// the score and starts loading the league.
#include <string>

#include "platform/runtime/object.hpp"

class StuntLevels : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> loading; // activating it loads the next scene
    float fee = 0;                       // the player's score

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // `index` is "league,price", e.g. "2,500".
    void loadchamiopnship(const std::string& index);
};

template <> struct berm::RefTypeName<StuntLevels> {
    static const char* name() { return "StuntLevels"; }
};
