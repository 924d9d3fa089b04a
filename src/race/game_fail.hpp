#pragma once
// A fall zone: a rider falling in is put back on the last safe point while
// resets are left; with none left the level fails 3 seconds later.
#include "platform/physics/collider.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class GAME_Fail : public berm::Behaviour {
public:
    static constexpr float kFailDelay = 3.0f;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> ResetButton;

    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    void LevelFailed();
};
