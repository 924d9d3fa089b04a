#pragma once
// A finish trigger of the older race tracker: it stops the riders, marks that
// a computer rider came in before the player, and in stunt levels completes
// the level four seconds after the player arrives.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class keyboardControls;
class VKT_TruckSwitchManager;

class justStopOpponent : public berm::Behaviour {
public:
    static constexpr float kStuntCompleteDelay = 4;

    bool finish = false;
    // A computer rider reached a finish before the player finished.
    static inline bool ok = false;
    berm::Ref<keyboardControls> playerControls;
    berm::Ref<VKT_TruckSwitchManager> _TruckSwitchmanager;
    berm::Ref<berm::GameObject> FireWork;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    // The race controller's levelComplete / levelFailed.
    void complete();
    void failed();

private:
    void stuntEntered(berm::Collider& other);
    // The finish that set `ok`, as for checkPoint's flag.
    static inline berm::Ref<berm::GameObject> okSetBy_;
    // The stunt level is completing: a second arrival changes nothing.
    bool stuntFinished_ = false;
};

template <> struct berm::RefTypeName<justStopOpponent> {
    static const char* name() { return "justStopOpponent"; }
};
