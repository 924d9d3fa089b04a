/*
 * Reacts when an object tagged Player enters a checkpoint trigger. Start looks up the scene's
 * sound controller and its VKT_findPosition counter. OnTriggerEnter then takes either the finish
 * branch or the counting branch, and both end by hiding the checkpoint. The count itself is kept
 * in VKT_findPosition, not here.
 */
#include "race/vkt_check_point.hpp"

#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/setting_controller.hpp"

void VKT_checkPoint::Start() {
    berm::Runtime& rt = runtime();
    if (auto* s = rt.findObjectOfType<SettingController>())
        _settingController = s->ref<SettingController>();
    if (auto* s = rt.findObjectOfType<SCPSManager>())
        _positionmanager = s->ref<SCPSManager>();
    if (auto* f = rt.findObjectOfType<VKT_findPosition>())
        find_Position = f->ref<VKT_findPosition>();
    mg = VKT_TruckSwitchManager::instance;
}

SettingController* VKT_checkPoint::settings() const {
    // The static instance may belong to another runtime, so it is used only when its runtime
    // matches this one. Otherwise the controller found by Start is returned, which may be null.
    if (SettingController* s = SettingController::_Instance.get(); s && &s->runtime() == &runtime())
        return s;
    return _settingController.get();
}

void VKT_checkPoint::OnTriggerEnter(berm::Collider& other) {
    if (!other.compareTag("Player"))
        return;
    // A checkpoint opened by the previous one can be entered before its first
    // frame has run: take the scene's pieces now.
    if (!started())
        Start();
    SettingController* sound = settings();
    auto openNext = [this] {
        if (berm::GameObject* next = nextWayPoint.get())
            next->setActive(true);
    };
    if (finish) {
        openNext();
        if (berm::GameObject* point = finishpoint.get())
            point->setActive(true);
        if (sound) {
            sound->MusicOff();
            sound->FailMusicPlay();
        }
    } else {
        if (sound)
            sound->PickPoint_Sound();
        openNext();
        VKT_findPosition* counter = find_Position.get();
        // The index grows by one per checkpoint and stops at myLength: with a length of 5 it never
        // passes 5.
        if (!counter)
            runtime().log().error("VKT_checkPoint: no VKT_findPosition in the scene to count into");
        else if (counter->checkPointIndex < counter->myLength && !increamented) {
            ++counter->checkPointIndex;
            increamented = true;
        }
    }
    gameObject().setActive(false);
}
