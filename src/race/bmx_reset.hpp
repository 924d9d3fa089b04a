#pragma once
// On each bike: remembers the last safe point the bike passed and puts the bike
// back there, spending one of the level's resets.
#include "platform/physics/collider.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"

namespace berm {
class BikePhysics;
} // namespace berm

class BMX_Reset : public berm::Behaviour {
public:
    // The last one created: the active bike's.
    static inline berm::Ref<BMX_Reset> instance;
    // The chosen bike at the latest reset.
    static inline int selectedTruck = 0;

    // ---- editor surface ----
    berm::Ref<berm::Transform> ClosestPoint;
    // Holder whose child k is the root of bike k.
    berm::Ref<berm::GameObject> PlayerHolder;
    int SELECT_TRUCK = 0;
    berm::Ref<berm::GameObject> ResetButton;
    berm::Ref<berm::BikePhysics> _bicyclecode;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void OnTriggerExit(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    void ResetPlayer();
    void Reset_Function();
    berm::Sequence DelayTime();

    // Takes the running level's start point as the safe point; false (with an
    // error logged) when there is none.
    bool takeStartPoint();

    // The player's level is over: a finish has locked the bike's brake or ended
    // the standings, or the race controller has completed, failed or lost the
    // level. A reset then leaves the bike where it is and spends nothing.
    bool levelOver() const;
};

template <> struct berm::RefTypeName<BMX_Reset> {
    static const char* name() { return "BMX_Reset"; }
};
