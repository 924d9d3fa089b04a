#pragma once
// A time-bonus gate on the track: the player passing it counts a checkpoint
// and gets 15 more seconds on the clock.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class VKT_NotificatinManager;
class VKT_findPosition;

class VKT_TimeAdder : public berm::Behaviour {
public:
    static constexpr float kBonusSeconds = 15;

    // ---- editor surface ----
    berm::Ref<VKT_NotificatinManager> notifimanager;
    berm::Ref<berm::Text> timepoints;
    berm::Ref<VKT_findPosition> findPosition;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    berm::Sequence notifi();
};

template <> struct berm::RefTypeName<VKT_TimeAdder> {
    static const char* name() { return "VKT_TimeAdder"; }
};
