#include "bike/keyboard_controls.hpp"

void keyboardControls::Awake() {
    instance = ref<keyboardControls>();
}

void keyboardControls::listOperations(berm::Operations& ops) {
    ops.add("setRigidBody", &keyboardControls::setRigidBody);
}

void keyboardControls::setRigidBody() {}
