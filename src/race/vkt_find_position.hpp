#pragma once
// The checkpoint counter of a checkpoint race, and the list of riders whose
// opponents it brings out on the first frame.
#include <vector>

#include "platform/runtime/object.hpp"

class SCPSManager;
class VKT_TruckSwitchManager;

enum class difficulty { low, medium, high, Altra };

class VKT_findPosition : public berm::Behaviour {
public:
    difficulty _Modes = difficulty::low;
    std::vector<berm::Ref<berm::Transform>> allPlayers;
    std::vector<berm::Ref<berm::Transform>> allCheckPoint;
    int checkPointIndex = 0;
    berm::Ref<berm::GameObject> currentMarker;
    int myLength = 0;
    berm::Ref<VKT_TruckSwitchManager> _truckSwitchmanager;
    int opponents = 0;
    std::vector<float> DistanceArrays;

private:
    float First = 0, Fourth = 0, Second = 0, Third = 0, fifth = 0, sixth = 0;

public:
    berm::Ref<SCPSManager> positionMng;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void AIDifficulty() {}
};

template <> struct berm::RefTypeName<VKT_findPosition> {
    static const char* name() { return "VKT_findPosition"; }
};
