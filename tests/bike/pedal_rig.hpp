#pragma once
// A bicycle with its crank, pedals, centre-of-mass marker and rider, wired the
// way the bike switch wires the player's bike, for the pedal and stunt tests.
#include <memory>
#include <string>

#include "bike/pedal_controls.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/log.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm::testing {

struct PedalRig {
    GameObject* bike = nullptr;
    BikePhysics* physics = nullptr;
    Rigidbody* body = nullptr;
    RiderInputHub* hub = nullptr;
    GameObject* crank = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* marker = nullptr;
    GameObject* rider = nullptr;
    RiderAnimator* animator = nullptr;
    pedalControls* pedals = nullptr;
};

// Pedals and rider on `bike` (which carries a BikePhysics). A computer rider's
// hub sits on its bike; the player's is the scene's "gameScenario" object.
inline PedalRig rigPedals(Runtime& rt, GameObject& bike, bool ai) {
    PedalRig r;
    r.bike = &bike;
    r.physics = bike.getComponent<BikePhysics>();
    r.body = bike.getComponent<Rigidbody>();
    r.physics->AI = ai;
    GameObject& hubObject = ai ? bike : rt.createObject("gameScenario");
    r.hub = &hubObject.addComponent<RiderInputHub>();
    r.hub->currentBicycle = r.physics->ref<BikePhysics>();

    Runtime::BuildScope build(rt);
    r.rider = &rt.createObject(bike.name() + "_rider", &bike.transform());
    r.animator = &r.rider->addComponent<RiderAnimator>();
    r.marker = &rt.createObject("CoM", &bike.transform());
    r.crank = &rt.createObject("crank", &bike.transform());
    r.crank->transform().setLocalPosition(Vec3(0, 0.35f, 0));
    r.left = &rt.createObject("pedalLeft", &r.crank->transform());
    r.right = &rt.createObject("pedalRight", &r.crank->transform());
    r.pedals = &r.crank->addComponent<pedalControls>();
    r.pedals->playerName = r.rider->name();
    r.pedals->bikeRoot = bike.name();
    r.pedals->pedalLeft = r.left->ref();
    r.pedals->pedalRight = r.right->ref();
    r.pedals->CoM = r.marker->transform().ref();
    r.pedals->veloMan = r.rider->transform().ref();
    r.pedals->stuntBike = bike.transform().ref();
    return r;
}

// Turn of `q` about its own X axis, degrees in (-180, 180].
inline float pitchOf(const Quat& q) {
    return 2 * std::atan2(q.x, q.w) * kRad2Deg;
}

// Runs one frame that holds exactly one physics step.
inline void physicsStep(Runtime& rt, int count = 1) {
    for (int i = 0; i < count; ++i)
        rt.frame(Time::kFixedDeltaTime);
}

} // namespace berm::testing
