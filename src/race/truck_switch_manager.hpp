#pragma once
// The older level family's bike switch. It works like VKT_TruckSwitchManager
// but keeps statics of its own and refreshes the older GameManager's resets text.
#include <vector>

#include "race/vkt_truck_switch_manager.hpp"

class TruckSwitchManager : public berm::Behaviour {
public:
    using player = VKT_TruckSwitchManager::player;

    static inline berm::Ref<TruckSwitchManager> instance;
    static inline int SELECTED_TRUCK = 0;
    static inline int SELECTED_HUMAN = 0;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> currentCycle;
    berm::Ref<berm::GameObject> currentHuman;
    bool testing = false;
    int whichCycle = 0, whichHuman = 0;
    std::vector<berm::Ref<berm::Graphic>> allOutLIne;
    std::vector<player> myPlayers;
    std::vector<berm::Ref<berm::Transform>> body;
    berm::Ref<berm::BikeCameraRig> cameraChangerScript;
    berm::Ref<berm::RiderInputHub> cHub;
    berm::Ref<keyboardControls> keyboard;
    bool activates = false;
    std::vector<berm::Ref<berm::GameObject>> AllPlayers;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void setPlayerSetUp(int cycle, int human);
    void activateCycle();
    void CallReset();
    berm::Sequence ttp();
};

template <> struct berm::RefTypeName<TruckSwitchManager> {
    static const char* name() { return "TruckSwitchManager"; }
};
