#pragma once
// A checkpoint of the older race tracker. An ordinary one advances the shared
// checkpoint counter once; the finish one stops the riders, stores the
// finishing places ("1st" for the player, "2nd" to "4th" for the tagged
// computer riders) and ends the level five seconds later: won for the first
// three places, lost from the fourth.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class keyboardControls;
class SettingController;
class TruckSwitchManager;
class VKT_findPosition;
class VKT_TruckSwitchManager;

class checkPoint : public berm::Behaviour {
public:
    static constexpr float kResultDelay = 5;
    // Places count from 0: the first three (0, 1, 2) win at the finish.
    static constexpr int kLastWinningPlace = 2;

    // The next checkpoint's marker, shown when this one is passed.
    berm::Ref<berm::GameObject> nextWayPoint;
    berm::Ref<keyboardControls> playerControls;
    bool finish = false;
    // The player has crossed a finish checkpoint.
    static inline bool ok = false;
    float speed = 0; // not used
    // Holds the shared checkpoint counter.
    berm::Ref<VKT_findPosition> find_Position;
    berm::Ref<SettingController> _settingController;
    // This checkpoint has advanced the counter.
    bool increamented = false;
    berm::Ref<VKT_TruckSwitchManager> mg;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    // The delayed ends: the older level controller's levelComplete / levelFailed.
    void complete();
    void failed();

    bool computerRiderFinishedFirst() const { return isfailed; }
    bool playerFinishedFirst() const { return first; }

private:
    void computerRiderEntered(berm::GameObject& rider);
    void playerEntered(berm::GameObject& player);
    void advanceCounter();
    // Ends the race tracking of the scene's bike switch: `mg`, or in a level of
    // the older family (which has only the older switch) that one.
    void stopTracking();
    SettingController* sound() const;

    // The finish that set `ok`: while it lives the race it ended is still on,
    // so a checkpoint whose first frame comes later leaves the flag alone.
    static inline berm::Ref<berm::GameObject> okSetBy_;

    // The scene has no shared counter (a level of the older family): the chain
    // is only walked, each checkpoint opening the next.
    bool noCounter_ = false;
    berm::Ref<TruckSwitchManager> olderBikes_;
    bool isfailed = false;
    bool first = false;
    // The player has finished here; a second entry changes nothing.
    bool playerFinished_ = false;
    [[maybe_unused]] bool second = false;
    [[maybe_unused]] bool third = false;
};

template <> struct berm::RefTypeName<checkPoint> {
    static const char* name() { return "checkPoint"; }
};
