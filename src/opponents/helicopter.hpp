#pragma once
// Mission prop: when the player reaches it, its rotors start, its sound plays
// and one mission task counts as done.
#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"

class Helicopter : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> LargePropelar;
    berm::Ref<berm::GameObject> SmallPropelar;
    // The pointer shown until the prop is reached.
    berm::Ref<berm::GameObject> PointArrow;
    bool playonce = false;

    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    void StartHeli();

    berm::AudioSource* heliSound() const { return Heli.get(); }

private:
    berm::Ref<berm::AudioSource> Heli;
};
