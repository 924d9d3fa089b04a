/*
 * Turns a bike's crank and pedals from the hub's input, moves the rider with them, and runs the
 * stunts. Start links the hub, bike and animator; a link that fails is logged and left empty, and
 * the later methods check for that. FixedUpdate then reads the hub: forward input turns the crank
 * by bike speed and stores energy, and without it the stored energy lets the crank coast. The
 * stunt operations start timed sequences, several of which may push the body of stuntBike at the
 * same time.
 */
#include "bike/pedal_controls.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

constexpr float kRacerCrankFactor = 0.125f;
constexpr float kCrankDivisor = 5;
constexpr float kCoastFactor = 0.25f;
// Energy is counted in whole hundredths, so many small steps add up without rounding. Filling from
// 0 takes 1000 pedalling steps; emptying a full store takes 100 coasting steps.
constexpr int kFullEnergyHundredths = 1000;
constexpr int kPedalGain = 1;   // hundredths of energy per pedalling step
constexpr int kCoastSpend = 10; // hundredths of energy per coasting step

constexpr float kHopForce = 40000;
constexpr float kHopDip = -14000;
constexpr float kHopLift = 20000;
constexpr float kKickForce = 45000;
constexpr float kKickTorque = -4000;
constexpr float kFlipTorque = 2500000;
constexpr int kFlipPushes = 10;
constexpr float kTurnTorque = 20000;
constexpr int kTurnPushes = 5;
constexpr float kPushInterval = 0.1f;
constexpr float kStuntSettle = 0.7f;

} // namespace

void pedalControls::Start() {
    berm::Runtime& rt = runtime();
    berm::Transform* bikeTransform = stuntBike.get();
    berm::BikePhysics* bike =
        bikeTransform ? bikeTransform->gameObject().getComponent<berm::BikePhysics>() : nullptr;
    if (!bike)
        rt.log().error(fmt::format("pedalControls on '{}': stuntBike has no BikePhysics",
                                   gameObject().name()));

    // A computer rider's hub sits on its own bike; the player's sits on the gameScenario object,
    // found by name.
    if (bike && bike->AI) {
        ctrlHub = bikeTransform->gameObject().ref();
    } else {
        berm::GameObject* scenario = rt.find("gameScenario");
        ctrlHub = scenario ? scenario->ref() : berm::Ref<berm::GameObject>();
        rt.log().info("playerName==" + playerName);
    }
    berm::GameObject* hubObject = ctrlHub.get();
    berm::RiderInputHub* hub = hubObject ? hubObject->getComponent<berm::RiderInputHub>() : nullptr;
    outsideControls = hub ? hub->ref<berm::RiderInputHub>() : berm::Ref<berm::RiderInputHub>();
    if (!hub)
        rt.log().error(
            fmt::format("pedalControls on '{}': no RiderInputHub to read", gameObject().name()));

    // linkToBike, found by the name in bikeRoot, supplies the speed, while stuntBike supplies the
    // body that the stunts push; the two are set separately.
    berm::GameObject* root = rt.find(bikeRoot);
    berm::BikePhysics* linked = root ? root->getComponent<berm::BikePhysics>() : nullptr;
    linkToBike = linked ? linked->ref<berm::BikePhysics>() : berm::Ref<berm::BikePhysics>();
    if (!linked)
        rt.log().error(fmt::format("pedalControls on '{}': no BikePhysics on bikeRoot '{}'",
                                   gameObject().name(), bikeRoot));

    berm::GameObject* rider = rt.find(playerName);
    berm::RiderAnimator* animator = rider ? rider->getComponent<berm::RiderAnimator>() : nullptr;
    linkToRider =
        animator ? animator->ref<berm::RiderAnimator>() : berm::Ref<berm::RiderAnimator>();
    if (!animator)
        rt.log().error(fmt::format("pedalControls on '{}': no RiderAnimator on '{}'",
                                   gameObject().name(), playerName));
    else {
        // The rider's legs follow this crank on the bike it rides.
        animator->crank = transform().ref();
        if (linked)
            animator->bike = linked->ref<berm::BikePhysics>();
    }

    if (linked) {
        linked->linkPedalControls(*this);
        // The bike sways its centre of mass with this marker unless it has its own.
        if (linked->CoM.empty())
            linked->CoM = CoM;
    }
}

float pedalControls::bikeSpeed() const {
    const berm::BikePhysics* bike = linkToBike.get();
    float speed = bike ? bike->bikeSpeed : 0.0f;
    // A NaN or infinite speed becomes 0, because the crank multiplies each turn into its stored
    // rotation and could not recover from one bad value.
    return std::isfinite(speed) ? speed : 0.0f;
}

void pedalControls::turnCrank(float degrees) {
    berm::Transform& crank = transform();
    crank.setLocalRotation(crank.localRotation() * berm::Euler(degrees, 0, 0));
    if (berm::GameObject* p = pedalRight.get())
        p->transform().setLocalRotation(p->transform().localRotation() *
                                        berm::Euler(degrees, 0, 0));
    if (berm::GameObject* p = pedalLeft.get())
        p->transform().setLocalRotation(p->transform().localRotation() *
                                        berm::Euler(-degrees, 0, 0));
}

void pedalControls::swayWithPedals() {
    berm::Transform* marker = CoM.get();
    if (!marker)
        return;
    berm::Vec3 local = marker->localPosition();
    // The lean uses the marker's x from before this step, as it is rewritten only below. After one
    // pass that x lies within 0.0067 of 0, so the lean stays within about 1.3 degrees; a marker
    // 0.1 or further out changes no lean.
    if (berm::Transform* body = veloMan.get(); body && std::abs(local.x) < 0.1f) {
        berm::Vec3 e = body->localEulerAngles();
        body->setLocalEulerAngles(berm::Vec3(e.x, e.y, local.x * 200));
    }
    // This is the x part of the rotation quaternion, not an angle, and its size runs from 0 to 1.
    // The new x offset therefore runs from -0.02 / 3 to 0.02 / 3.
    float qx = transform().localRotation().x;
    // y and z shrink to a third each step, so a height of 0.9 becomes 0.3 and then 0.1 after two
    // steps.
    marker->setLocalPosition(berm::Vec3((std::abs(qx) / 25 - 0.02f) / 3, local.y / 3, local.z / 3));
}

void pedalControls::FixedUpdate() {
    const berm::RiderInputHub* hub = outsideControls.get();
    float vertical = hub ? hub->Vertical : 0.0f;
    if (vertical > 0) {
        // At speed 20 a racer's crank turns 2.5 degrees a step and a non-racer's turns 4.
        float r = racer ? bikeSpeed() * kRacerCrankFactor : bikeSpeed() / kCrankDivisor;
        turnCrank(r);
        if (energyHundredths_ < kFullEnergyHundredths)
            energyHundredths_ += kPedalGain;
        swayWithPedals();
    } else if (energyHundredths_ > 0) {
        // Energy short of full is taken off the speed, so at a steady speed the crank slows as
        // coasting goes on.
        float c = (bikeSpeed() - (kFullEnergy - energy())) * kCoastFactor;
        turnCrank(c);
        energyHundredths_ -= kCoastSpend;
    }
    if (berm::Transform* body = veloMan.get()) {
        float horizontal = hub ? hub->Horizontal : 0.0f;
        if (!std::isfinite(horizontal))
            horizontal = 0;
        berm::Vec3 p = body->localPosition();
        body->setLocalPosition(berm::Vec3(horizontal / 10, p.y, p.z));
    }
}

// ---------------- stunts ----------------

void pedalControls::listOperations(berm::Operations& ops) {
    ops.add("backstunt", &pedalControls::backstunt);
    ops.add("frontstunt", &pedalControls::frontstunt);
    ops.add("rightstunt", &pedalControls::rightstunt);
    ops.add("leftstunt", &pedalControls::leftstunt);
    ops.add("simplepush", &pedalControls::simplepush);
    ops.add("StuntManual", &pedalControls::StuntManual);
}

void pedalControls::backstunt() {
    // The three sequences run side by side on one body; the hop and the shift add upward pushes of
    // 40000 and 45000 to the flip's torque.
    StartCoroutine(StuntBackFlip360());
    StartCoroutine(StuntBunnyHope());
    StartCoroutine(StuntBunnyShiftRight());
}

void pedalControls::frontstunt() {
    StartCoroutine(StuntFrontFlip360());
    StartCoroutine(StuntBunnyHope());
    StartCoroutine(StuntBunnyShiftRight());
}

void pedalControls::rightstunt() {
    StartCoroutine(StuntBunnyShiftRight());
    StartCoroutine(StuntBunnyHope());
}

void pedalControls::leftstunt() {
    StartCoroutine(StuntTurnLeft180());
    StartCoroutine(StuntBunnyHope());
    StartCoroutine(StuntBunnyShiftRight());
}

void pedalControls::simplepush() {
    StartCoroutine(StuntBunnyHope());
}

void pedalControls::StuntManual() {
    play("manual");
}

void pedalControls::play(const char* animation) {
    if (berm::RiderAnimator* rider = linkToRider.get())
        rider->Play(animation);
    else
        runtime().log().error(fmt::format("pedalControls on '{}': no rider animator to play {}",
                                          gameObject().name(), animation));
}

berm::Rigidbody* pedalControls::body() {
    berm::Transform* bike = stuntBike.get();
    berm::Rigidbody* rb = bike ? bike->gameObject().getComponent<berm::Rigidbody>() : nullptr;
    if (!rb)
        runtime().log().error(fmt::format(
            "pedalControls on '{}': stuntBike has no rigid body to push", gameObject().name()));
    return rb;
}

void pedalControls::clearCoMHeight() {
    if (berm::Transform* marker = CoM.get()) {
        berm::Vec3 p = marker->localPosition();
        marker->setLocalPosition(berm::Vec3(p.x, 0, p.z));
    }
}

berm::Sequence pedalControls::StuntBunnyHope() {
    play("bannyhope");
    if (berm::Rigidbody* rb = body())
        rb->AddForce(berm::Vec3(0, kHopForce, 0));
    co_await berm::WaitSeconds{kPushInterval};
    // The body is fetched again after each wait, since the bike may be gone by then and a pointer
    // kept across the wait could dangle. right() is also read afresh, so the torque follows the
    // bike as it turns.
    if (berm::Rigidbody* rb = body())
        rb->AddTorque(transform().right() * kHopDip);
    co_await berm::WaitSeconds{2 * kPushInterval};
    if (berm::Rigidbody* rb = body())
        rb->AddTorque(transform().right() * kHopLift);
}

berm::Sequence pedalControls::flip(float sign) {
    play("backflip360");
    stuntIsOn = true;
    inStunt = true;
    clearCoMHeight();
    // Ten pushes 0.1 s apart, an eleventh at 1 s, then the bike is left to land.
    for (int i = 0; i <= kFlipPushes; ++i) {
        if (berm::Rigidbody* rb = body())
            rb->AddTorque(transform().right() * (sign * kFlipTorque));
        // The final wait of 0.7 s follows the push at 1 s, so the flags drop about 1.7 s after the
        // start.
        co_await berm::WaitSeconds{i < kFlipPushes ? kPushInterval : kStuntSettle};
    }
    stuntIsOn = false;
    inStunt = false;
}

berm::Sequence pedalControls::StuntBackFlip360() {
    return flip(-1);
}

berm::Sequence pedalControls::StuntFrontFlip360() {
    return flip(1);
}

berm::Sequence pedalControls::StuntTurnLeft180() {
    play("rightflip180");
    stuntIsOn = true;
    inStunt = true;
    clearCoMHeight();
    // Six pushes fall at 0 to 0.5 s, and the flags drop about 1.2 s after the start.
    for (int i = 0; i <= kTurnPushes; ++i) {
        if (berm::Rigidbody* rb = body())
            rb->AddRelativeTorque(berm::Vec3(0, kTurnTorque, 0));
        co_await berm::WaitSeconds{i < kTurnPushes ? kPushInterval : kStuntSettle};
    }
    stuntIsOn = false;
    inStunt = false;
}

berm::Sequence pedalControls::StuntBunnyShiftRight() {
    play("bannyhope");
    if (berm::Rigidbody* rb = body())
        rb->AddForce(berm::Vec3(0, kKickForce, 0));
    co_await berm::WaitSeconds{kPushInterval};
    if (berm::Rigidbody* rb = body())
        rb->AddRelativeTorque(berm::Vec3(kKickTorque, 0, 0));
}

void pedalControls::OnDisable() {
    // A flip or turn that does not reach its end never clears these itself, so disabling does it
    // in its place.
    stuntIsOn = false;
    inStunt = false;
}
