#pragma once
// The race set-up of a championship: only the player and the stage's opponent
// ride, on the cup's track with the cup's number of laps; the standings keep
// the two records.
#include <vector>

#include "platform/runtime/object.hpp"
#include "race/car.hpp"

class VKT_TruckSwitchManager;
class SCPSManager;

class VKT_ChampionManager : public berm::Behaviour {
public:
    // ---- editor surface ----
    std::vector<berm::Ref<berm::GameObject>> Stages; // per cup number
    // Entry 0 becomes the player's bike; entries 1 to 3 are the opponents by number.
    std::vector<berm::Ref<berm::GameObject>> allplayers;
    berm::Ref<VKT_TruckSwitchManager> _carmanager;
    int chalenger = 0;
    berm::Ref<berm::GameObject> position;
    berm::Ref<berm::GameObject> levelitems;
    berm::Ref<berm::GameObject> track;
    berm::Ref<SCPSManager> rpsstorage;
    int stagenbr = 0; // the cup number

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Leaves the player's record and the one that becomes the challenger's.
    void asignPlayers();
    // Shows only the challenger, the cup's track, and sets the laps.
    void activeopponent();
    void setlaps();
    // Moves every record after `index` one place forward and drops the last
    // record; a negative index logs an error and changes nothing. `arr` gets a
    // new array: other names of the old one keep it.
    void ORemoved(CarList& arr, int index);

    // The set-up of the live race scene.
    static VKT_ChampionManager* current() { return instance.get(); }

private:
    static inline berm::Ref<VKT_ChampionManager> instance;
};

template <> struct berm::RefTypeName<VKT_ChampionManager> {
    static const char* name() { return "VKT_ChampionManager"; }
};
