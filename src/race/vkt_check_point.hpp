#pragma once
// A track checkpoint: passing it counts once into the checkpoint counter,
// opens the next checkpoint of the chain and hides this one.
#include "platform/runtime/object.hpp"

class SCPSManager;
class SettingController;
class VKT_findPosition;
class VKT_TruckSwitchManager;

class VKT_checkPoint : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> nextWayPoint;
    bool finish = false;
    float speed = 0;
    berm::Ref<VKT_findPosition> find_Position;
    berm::Ref<SettingController> _settingController;
    bool increamented = false;
    berm::Ref<VKT_TruckSwitchManager> mg;
    berm::Ref<SCPSManager> _positionmanager;
    berm::Ref<berm::GameObject> finishpoint;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;

private:
    SettingController* settings() const;
};
