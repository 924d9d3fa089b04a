#pragma once
// The race scene's notification board: the texts and signs every race
// component writes to (race line, eliminated rider, time bonus, lap notes,
// elimination countdown, wrong-way sign).
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class VKT_NotificatinManager : public berm::Behaviour {
public:
    static inline berm::Ref<VKT_NotificatinManager> notificationinstance;

    berm::Ref<berm::Text> GameMode;
    berm::Ref<berm::Text> EliminationPlayer;
    berm::Ref<berm::Text> TimeAddes;
    berm::Ref<berm::Text> lapcompleted;
    berm::Ref<berm::GameObject> notification;
    berm::Ref<berm::GameObject> elminatetimer;
    berm::Ref<berm::Text> elminatetimertext;
    berm::Ref<berm::GameObject> wrongway;

    void listOperations(berm::Operations& ops) override;

    // Writes the race description line.
    void gameplaytext();
};

template <> struct berm::RefTypeName<VKT_NotificatinManager> {
    static const char* name() { return "VKT_NotificatinManager"; }
};
