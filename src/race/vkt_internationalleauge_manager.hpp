#pragma once
// The race set-up of a league race: the league's track and laps, the ordinary
// props and the championship tracks hidden, the riders shown 0.3 s later.
#include <vector>

#include "platform/runtime/object.hpp"

class SCPSManager;

class VKT_InternationalleaugeMANAGER : public berm::Behaviour {
public:
    static constexpr float kRidersDelay = 0.3f;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> levelitems;
    berm::Ref<berm::GameObject> ChampionShip;
    std::vector<berm::Ref<berm::GameObject>> Leauges; // 6, per league number
    int currentLeauge = 0;
    berm::Ref<SCPSManager> _positionmanager;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void activeLeauge();
    // Activates the bike of every rider in the standings.
    void levelDisactive();
};

template <> struct berm::RefTypeName<VKT_InternationalleaugeMANAGER> {
    static const char* name() { return "VKT_InternationalleaugeMANAGER"; }
};
