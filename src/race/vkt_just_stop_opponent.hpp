#pragma once
// The finish trigger at the lap line. On the player's final lap it ends the
// race: won for places 1 to 3, lost from place 4, each after 4 seconds. On
// earlier laps it announces the last lap and, in lap-elimination races,
// starts an elimination.
#include "platform/runtime/object.hpp"

class SCPSManager;
class VKT_LevelManager;
class VKT_NotificatinManager;
class VKT_TruckSwitchManager;

class VKT_justStopOpponent : public berm::Behaviour {
public:
    static constexpr float kResultDelay = 4;

    static inline bool ok = false;
    static inline bool Isfirst = false;

    bool finish = false;
    berm::Ref<VKT_TruckSwitchManager> _TruckSwitchmanager;
    berm::Ref<berm::GameObject> firework;
    berm::Ref<berm::GameObject> playercontrols;
    int lapnbr = 0, lastlap = 0;
    berm::Ref<VKT_NotificatinManager> notification;
    berm::Ref<VKT_LevelManager> levelManager;
    berm::Ref<SCPSManager> _positionmanager;
    berm::Ref<berm::GameObject> mainparent;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    // The delayed ends of a finished race.
    void complete();
    void failed();

    // True once the player's final crossing has ended the race here.
    bool raceEnded() const { return raceEnded_; }

private:
    berm::Sequence notifi();
    // The player can no longer win: knocked out or out of time.
    bool playerOutOfRace() const;
    bool raceEnded_ = false;
};
