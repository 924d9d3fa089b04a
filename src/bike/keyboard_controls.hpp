#pragma once
// Maps the player's keys, axes and on-screen buttons to the input hub of the
// player's bike. One per race scene.
#include "platform/runtime/object.hpp"
#include "platform/runtime/operations.hpp"
#include "platform/runtime/ref.hpp"

class keyboardControls : public berm::Behaviour {
public:
    static inline berm::Ref<keyboardControls> instance;

    void Awake() override;
    void listOperations(berm::Operations& ops) override;

    // Called once the player's bike is chosen. The rigid body is looked up from
    // the hub on the first frame, so there is nothing to do here.
    void setRigidBody();
};

template <> struct berm::RefTypeName<keyboardControls> {
    static const char* name() { return "keyboardControls"; }
};
