#pragma once
// The older family's race-type buttons: alone (0), in a team (1) or a quick
// race against one challenger (2), written to "GameMode" with the meanings
// the mission-style screens give it.
#include "platform/runtime/object.hpp"

class GameModeCotroller : public berm::Behaviour {
public:
    void listOperations(berm::Operations& ops) override;

    void AloneGameMode();
    void TeamGameMode();
    // The quick race the older level controller and race tracker know as mode 2.
    void QuickRaceGameMode();
};
