#pragma once
// The older family's race-type buttons: alone (0) or in a team (1), written
// to "GameMode" with the meanings the mission-style screens give it.
#include "platform/runtime/object.hpp"

class GameModeCotroller : public berm::Behaviour {
public:
    void listOperations(berm::Operations& ops) override;

    void AloneGameMode();
    void TeamGameMode();
};
