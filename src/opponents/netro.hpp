#pragma once
// Boost strip: a trigger volume that gives the player's bike full pedalling at
// four times its leg power. The boost ends `kRestoreDelay` seconds after the
// player leaves the strip: the keyboard mapping comes back, the leg power
// returns to its value before the boost and the air resistance to 6.
#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

namespace berm {
class Rigidbody;
}

class Netro : public berm::Behaviour {
public:
    static constexpr float kBoostFactor = 4;
    static constexpr float kBoostAirRes = 1;
    static constexpr float kNormalAirRes = 6;
    static constexpr float kRestoreDelay = 3;

    static inline berm::Ref<Netro> instance;

    // Not used.
    berm::Ref<berm::GameObject> nitros;
    berm::Ref<berm::GameObject> nosButton;
    berm::Vec3 forceDirection{0};
    berm::Ref<berm::Rigidbody> root;
    float magnitudeOfForce = 0;
    berm::Ref<berm::Camera> rccChildCamera;
    bool noss = false;
    berm::Ref<berm::Image> fillImage;
    float fillAmount = 0;
    float maxFieldOfView = 0;
    float minFieldOfView = 0;
    float fieldChangeFactor = 0;

    // The player's input hub.
    berm::Ref<berm::RiderInputHub> _control_hub;
    // The player has left the strip; it boosts no more.
    bool endnitro = false;
    // The bike's leg power as read on the last entry.
    float defaultlegpower = 0;
    // The bike that left the strip.
    berm::Ref<berm::GameObject> Player;

    void Awake() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void OnTriggerExit(berm::Collider& other) override;
    void listOperations(berm::Operations& ops) override;

    // Ends the boost of `Player`: keyboard mapping back on, leg power back to
    // its value before the boost, air resistance 6. Waits while the bike is
    // still inside a strip (the strip's own exit runs it again later).
    void restoreBoost();

    // The bike under boost, if any.
    // One record is shared by every strip, so that riding from one strip into
    // another never multiplies the power twice.
    static berm::BikePhysics* boostedBike();
};

template <> struct berm::RefTypeName<Netro> {
    static const char* name() { return "Netro"; }
};
