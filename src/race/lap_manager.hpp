#pragma once
// A simple lap counter on one lap trigger, with its own lap display and note.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class LapManager : public berm::Behaviour {
public:
    static inline berm::Ref<LapManager> _Lapinstance;

    int Totaallaps = 0;
    int curentlap = 1;
    berm::Ref<berm::Text> laps;
    bool completed = false;
    berm::Ref<berm::GameObject> Lapnotification;
    berm::Ref<berm::Text> notificationtext;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    // Ends the race as won.
    void complet();

private:
    berm::Sequence notification();
};
