/*
 * Keeps a bounded history of the named moves played and a pose worked out once a frame from the
 * ridden bike. The two halves meet in hopUntil_: Play sets it for a hop, and LateUpdate reads it
 * to hold the rider up for a while. Without a bike, lean and steer go straight to zero, while
 * standing and tuck blend out.
 */
#include "platform/kits/rider_animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/rider_input_hub.hpp"
#include "platform/runtime/effects_animation.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

// Turns of the rear wheel per turn of the crank on a BMX (44/16 gearing).
constexpr float kGearRatio = 2.75f;

bool isHop(std::string_view name) {
    return name == "bannyhope" || name == "manual";
}

} // namespace

void RiderAnimator::Play(std::string_view name) {
    if (name.empty()) {
        runtime().log().error("RiderAnimator: no animation name given");
        return;
    }
    current_ = std::string(name);
    played_.push_back(current_);
    while (played_.size() > kHistory)
        played_.pop_front();
    ++count_;
    lastTime_ = runtime().time().time();
    // A hop played at 10.0 s holds the stand until 10.6 s; another move played meanwhile leaves
    // that time alone.
    if (isHop(name))
        hopUntil_ = lastTime_ + kHopStand;
    // The rider's own players, when it has them, show the move.
    if (auto* animator = gameObject().getComponent<Animator>())
        animator->Play(name);
    if (auto* clips = gameObject().getComponent<Animation>())
        for (const Animation::Clip& clip : clips->clips)
            if (clip.name == name) {
                clips->Play(name);
                break;
            }
}

BikePhysics* RiderAnimator::ridden() {
    if (BikePhysics* b = bike.get())
        return b;
    if (BikePhysics* b = gameObject().getComponentInParent<BikePhysics>()) {
        // Keeps the bike found on a parent, so later frames skip the search for as long as the
        // reference resolves.
        bike = b->ref<BikePhysics>();
        return b;
    }
    return nullptr;
}

float RiderAnimator::crankAngleNow(const BikePhysics* b, bool pedalling, float dt) {
    if (const Transform* c = crank.get()) {
        // The crank turns about its own X axis only: its angle is the quaternion's.
        const Quat q = c->localRotation();
        // The quaternion holds half the angle: a quarter turn has x = w = 0.707, atan2 gives 45
        // degrees, and doubling gives 90.
        return wrap(2 * std::atan2(q.x, q.w) * kRad2Deg, 360);
    }
    if (b && pedalling && b->rearWheel.grounded) {
        const float r = std::max(b->rearWheel.radius, 0.01f);
        // Speed over radius is the wheel's turn in radians per second: 5.5 / 0.25 = 22, or 8 at
        // the crank after the gearing, about 458 degrees per second. While coasting or airborne
        // the angle stays where it was.
        ownCrank_ = wrap(ownCrank_ + b->forwardSpeed() / r * kRad2Deg / kGearRatio * dt, 360);
    }
    return ownCrank_;
}

void RiderAnimator::LateUpdate() {
    const float dt = runtime().time().deltaTime();
    BikePhysics* b = ridden();
    const RiderInputHub* h = b ? b->hub() : nullptr;
    const bool pedalling = h && std::isfinite(h->Vertical) && h->Vertical > 0;
    pose_.pedalling = pedalling;
    pose_.crankAngle = crankAngleNow(b, pedalling, dt);
    const float lean = b ? b->leanAngle() : 0.0f;
    pose_.lean = std::isfinite(lean) ? lean : 0.0f;
    pose_.steer = b ? b->steerAngle() : 0.0f;
    pose_.crashed = b && b->crashed;
    const bool inStunt = b && b->stuntIsOn();
    const bool airborne = b && !b->grounded();
    const bool hopping = runtime().time().time() < hopUntil_;
    const float step = kBlendRate * std::max(dt, 0.0f);
    pose_.tuck = approach(pose_.tuck, inStunt && !pose_.crashed ? 1.0f : 0.0f, step);
    // Standing needs the stunt to be off and tucking needs it on, so the two are never both
    // blending towards 1.
    const bool stand = (airborne || hopping) && !inStunt && !pose_.crashed;
    pose_.standing = approach(pose_.standing, stand ? 1.0f : 0.0f, step);
}

void RiderAnimator::listOperations(Operations& ops) {
    ops.add("Play", &RiderAnimator::playByName);
}

} // namespace berm
