#pragma once
// A coin on the track: it spins, and when the player rides through it it
// counts itself, reveals the next coin of its chain and disappears.
#include "platform/runtime/object.hpp"

class cointManager;
namespace berm {
class Collider;
}

class coin : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Vec3 rotationDirection{0}; // degrees per second per unit of speed
    float speed = 0;
    berm::Ref<berm::GameObject> nextCoin;
    berm::Ref<cointManager> mCoinManager;

    void Update() override;
    void OnTriggerEnter(berm::Collider& other) override;
};
