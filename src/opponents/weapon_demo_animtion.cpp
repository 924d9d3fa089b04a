/*
 * Registers one operation by name, which plays the clip named in DemoAnimation on the object's own
 * Animation component.
 */
#include "opponents/weapon_demo_animtion.hpp"

#include "platform/runtime/effects.hpp"
#include "platform/runtime/runtime.hpp"

void WeaponDemoAnimtion::listOperations(berm::Operations& ops) {
    ops.add("PlayDemoAnimation", &WeaponDemoAnimtion::PlayDemoAnimation);
}

void WeaponDemoAnimtion::PlayDemoAnimation() {
    // Looked up on every call, so an Animation added later is still found.
    auto* animation = GetComponent<berm::Animation>();
    if (!animation) {
        runtime().log().error("WeaponDemoAnimtion on '" + gameObject().name() +
                              "': no Animation component");
        return;
    }
    animation->Play(DemoAnimation); // an unknown name is logged by the player
}
