#pragma once
// Pedalling and stunts of one bicycle, on its crank object. Every physics step
// it turns the crank and pedals with the bike's speed, coasts on a small stored
// energy once pedalling stops, and sways the centre-of-mass marker and the
// rider with the pedalling and the steering. The stunts are timed sequences
// that push the bike's rigid body and ask the rider's animator for a clip.
#include <string>

#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"

namespace berm {
class Rigidbody;
}

class pedalControls : public berm::Behaviour {
public:
    // The coasting store runs from 0 to this.
    static constexpr float kFullEnergy = 10;

    // Name of the rider object whose animator plays the stunt animations.
    std::string playerName;
    // Name of the bike object that carries the BikePhysics.
    std::string bikeRoot;
    berm::Ref<berm::BikePhysics> linkToBike;    // found on the first frame
    berm::Ref<berm::RiderAnimator> linkToRider; // found on the first frame
    berm::Ref<berm::GameObject> pedalLeft;
    berm::Ref<berm::GameObject> pedalRight;

private:
    berm::Ref<berm::GameObject> ctrlHub;
    berm::Ref<berm::RiderInputHub> outsideControls;
    // Coasting energy, kept in hundredths so that a full store coasts for an
    // exact number of steps: +1 per pedalling step, -10 per coasting step.
    int energyHundredths_ = 0;

public:
    // The bike's centre-of-mass marker.
    berm::Ref<berm::Transform> CoM;
    // The rider's body, swayed with the pedalling.
    berm::Ref<berm::Transform> veloMan;
    // The bike root carrying the rigid body and BikePhysics.
    berm::Ref<berm::Transform> stuntBike;
    // A stunt is in progress; the bicycle physics leaves its centre-of-mass
    // correction alone while it is set.
    bool stuntIsOn = false;

private:
    bool inStunt = false;

public:
    static inline berm::Ref<pedalControls> _instance; // not used
    berm::Ref<berm::GameObject> biker;                // not used
    // Selects the crank speed factor: speed x 0.125 for racers, speed / 5 otherwise.
    bool racer = false;

    void Start() override;
    void FixedUpdate() override;
    // A stunt cut short by deactivation must not leave the bike in stunt mode.
    void OnDisable() override;
    void listOperations(berm::Operations& ops) override;

    // Back flip, bunny hop and hop with kick, side by side.
    void backstunt();
    // Front flip, bunny hop and hop with kick.
    void frontstunt();
    // Hop with kick and bunny hop.
    void rightstunt();
    // Half turn, bunny hop and hop with kick.
    void leftstunt();
    // A bunny hop alone.
    void simplepush();
    // Plays "manual" on the rider.
    void StuntManual();

    float energy() const { return static_cast<float>(energyHundredths_) / 100.0f; }
    bool isInStunt() const { return inStunt; }
    berm::RiderInputHub* hub() const { return outsideControls.get(); }

private:
    berm::Sequence StuntBunnyHope();
    berm::Sequence StuntBackFlip360();
    berm::Sequence StuntFrontFlip360();
    berm::Sequence StuntTurnLeft180();
    berm::Sequence StuntBunnyShiftRight();
    berm::Sequence flip(float sign);

    void turnCrank(float degrees);
    void swayWithPedals();
    void play(const char* animation);
    berm::Rigidbody* body();
    void clearCoMHeight();
    float bikeSpeed() const;
};

template <> struct berm::RefTypeName<pedalControls> {
    static const char* name() { return "pedalControls"; }
};
