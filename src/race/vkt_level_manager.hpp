#pragma once
// The race rules over the standings: laps per level, and eliminations — after
// a five-second countdown the rider in the last remaining place drops out, or
// the player is knocked out when that rider is the player. Places 4, 3 and 2
// go in turn; the leader, the last rider racing and a finished race are left.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class SCPSManager;
class VKT_findPosition;
class VKT_NotificatinManager;

class VKT_LevelManager : public berm::Behaviour {
public:
    static constexpr float kEliminationInterval = 60;
    static constexpr float kCountdownSeconds = 5;
    static constexpr float kNoticeSeconds = 3;

private:
    berm::Ref<VKT_findPosition> findPosition;

public:
    berm::Ref<berm::Text> leveltype;
    berm::Ref<VKT_NotificatinManager> notificationinstance;
    berm::Ref<SCPSManager> _positionmanager;
    int lastpos = 4;
    bool islapEliminate = false;

private:
    float time = kCountdownSeconds;
    bool activetimer = false;

public:
    int tem = 0;

    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // Laps of the running level.
    void levelsetting();
    // Starts an elimination countdown when the race clock runs.
    void activeelimination();
    // Removes the rider in place `lastpos` (or knocks the player out).
    void Elemination();

    // True once an elimination has knocked the player out of this race.
    bool playerKnockedOut() const { return playerKnockedOut_; }
    bool countdownRunning() const { return activetimer; }
    float countdownLeft() const { return time; }

private:
    berm::Sequence eliminatetimer();
    berm::Sequence eleminate();
    // Ends the countdown: its panel closes and the next one starts from five.
    void closeCountdown();
    // Riders still racing: bikes not switched off, the player unless knocked out.
    int ridersLeft(const SCPSManager& standings) const;
    // An elimination can still remove someone: a place from 2 down is left,
    // the race is not finished and more than one rider races.
    bool eliminationPossible(const SCPSManager* standings) const;
    bool playerKnockedOut_ = false;
};

template <> struct berm::RefTypeName<VKT_LevelManager> {
    static const char* name() { return "VKT_LevelManager"; }
};
