#pragma once
// `Helper`: a marker that points at the "ParkPlace" object and hides for good
// once the rider comes within `DistanceToHide` of it. It removes itself in
// the garage.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"

class Helper : public berm::Behaviour {
public:
    berm::Ref<berm::GameObject> Target;
    float DistanceToHide = 0;
    bool Started = false;

    void Start() override { StartCoroutine(findTarget()); }
    void Update() override;

private:
    berm::Sequence findTarget();
};
