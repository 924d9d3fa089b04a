/*
 * Turns the game's bicycles into views the renderer can draw. For a live bike, viewOf reads
 * wheels, steering, crank and animator afresh, and keeps a small state per bike for what must
 * carry over between calls: the eased pose weights, the crank angle, the last wheel spin and the
 * time. stateFor finds or starts that state and reports whether it is new, in which case nothing
 * is eased. Display models take the other viewOf, which needs no state.
 */
#include "app/render/scene/rider_motion.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "bike/pedal_controls.hpp"
#include "content/riders/bike_model.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/kits/rider_input_hub.hpp"

namespace app {

using berm::Vec3;

namespace {

// How long the animator's moves hold the pose, seconds after they were asked for.
constexpr double kHopHold = 0.45;
constexpr double kFlipHold = 1.5;
constexpr double kManualHold = 1.0;
constexpr float kLeanShare = 0.3f; // the upper body leans this share of the bike's lean further
constexpr float kDisplayCrank = 35;

Vec3 wheelCentre(const berm::BikeWheel& w) {
    return w.mount - Vec3(0, std::max(0.0f, w.travel - w.compression), 0);
}

// The rider on the bike: the first active child that has a rider animator.
const berm::RiderAnimator* riderOf(const berm::GameObject& bike) {
    // Looks at direct children only and returns null when none fits, which playedWithin accepts.
    const berm::Transform& t = bike.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const berm::GameObject& child = t.child(i).gameObject();
        if (!child.activeSelf())
            continue;
        if (const auto* a = child.getComponent<berm::RiderAnimator>())
            return a;
    }
    return nullptr;
}

bool playedWithin(const berm::RiderAnimator* a, std::initializer_list<const char*> names,
                  double now, double hold) {
    if (!a || a->playCount() == 0 || now - a->lastPlayTime() > hold)
        return false;
    for (const char* n : names)
        if (a->current() == n)
            return true;
    return false;
}

// The crank's angle from its rotation: where its right arm points.
float crankAngle(const berm::Quat& q) {
    // The arm points straight down at angle 0, and a turn of 90 degrees about +X gives 90. The
    // result lies between -180 and 180.
    const Vec3 arm = q * Vec3(0, -1, 0);
    return std::atan2(-arm.z, -arm.y) * berm::kRad2Deg;
}

float ease(float value, float target, float dt) {
    // Exponential easing, so two half steps towards a fixed target end where one full step does,
    // whatever the frame rate. A step of 1/60 s closes about 14% of the gap, and a step of 0
    // changes nothing.
    return value + (target - value) * (1 - std::exp(-RiderMotion::kEase * dt));
}

std::string lookKeyOf(const content::BikeLook& look, int garage) {
    if (garage >= 0)
        return fmt::format("garage{}", garage);
    return fmt::format("paint{:.3f},{:.3f},{:.3f}", look.paint.r, look.paint.g, look.paint.b);
}

// Has to run before std::clamp, which lets NaN through; a NaN reaching the stored crank angle
// would stay there.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// The map is keyed by address, and a new bike may get the address of one that is gone. The stored
// reference tells them apart, and a mismatch starts the state anew.
RiderMotion::State& RiderMotion::stateFor(berm::GameObject& bike, bool& fresh) {
    auto it = states_.find(&bike);
    fresh = it == states_.end() || it->second.bike.get() != &bike;
    if (fresh) {
        // Bikes that are gone make room first.
        for (auto k = states_.begin(); k != states_.end();)
            k = k->second.bike.empty() ? states_.erase(k) : std::next(k);
        State s;
        s.bike = bike.ref();
        // Sets `it` again, since the clean-up may have erased the entry it pointed to.
        it = states_.insert_or_assign(&bike, s).first;
    }
    return it->second;
}

BicycleView RiderMotion::viewOf(const berm::BikePhysics& bike, double now) {
    berm::GameObject& o = bike.gameObject();
    BicycleView v;
    v.body = glm::translate(berm::Mat4(1), o.transform().position()) *
             glm::mat4_cast(o.transform().rotation());
    v.rearWheel = wheelCentre(bike.rearWheel);
    v.frontWheel = wheelCentre(bike.frontWheel);
    v.wheelbase = std::clamp(bike.frontWheel.mount.z - bike.rearWheel.mount.z, 0.6f, 2.0f);
    v.wheelRadius = std::clamp(0.5f * (bike.frontWheel.radius + bike.rearWheel.radius), 0.1f, 0.6f);
    v.rearSpin = finite(bike.rearWheel.spin);
    v.frontSpin = finite(bike.frontWheel.spin);
    const auto* livery = o.getComponent<content::Livery>();
    const int garage = livery ? livery->bike : -1;
    v.look = content::bikeLook(garage);
    v.lookKey = lookKeyOf(v.look, garage);
    v.rider = content::riderLookForTag(o.tag());
    v.crashed = bike.crashed;
    v.riding = !bike.crashed;

    bool fresh = false;
    State& s = stateFor(o, fresh);
    // A paused clock, or one that went back, gives 0; a long gap counts as 0.25 s at most.
    const float dt = fresh ? 0.0f : static_cast<float>(std::clamp(now - s.time, 0.0, 0.25));
    s.time = now;

    // The crank: the pedal component's when it turns one, else geared to the rear wheel.
    const auto* pedals = bike.pedalControlsAs<pedalControls>();
    if (pedals) {
        s.crank = crankAngle(pedals->transform().localRotation());
    } else {
        const berm::RiderInputHub* hub = bike.hub();
        const bool pedalling = bike.AI || (hub && hub->Vertical > 0.05f);
        // The signed change in wheel angle, in degrees. A wheel turn of 24 moves the crank by 10;
        // coasting or rolling backwards leaves it still.
        const float turned = berm::deltaAngle(s.lastSpin, v.rearSpin);
        if (!fresh && pedalling && turned > 0)
            s.crank = berm::wrap(s.crank + turned / kGearRatio, 360);
    }
    // Stored on every call, even when the crank did not follow, so that wheel turns made while
    // coasting are not added once pedalling resumes.
    s.lastSpin = v.rearSpin;

    // What the rider is doing, eased.
    const berm::RiderAnimator* animator = riderOf(o);
    const bool airborne = !bike.grounded();
    // A stunt reported by the pedals counts only in the air, while a flip played by the animator
    // counts for its whole hold time.
    const bool flipping = playedWithin(animator, {"backflip360", "rightflip180"}, now, kFlipHold) ||
                          (pedals && pedals->isInStunt() && airborne);
    const float standing =
        (airborne || playedWithin(animator, {"bannyhope"}, now, kHopHold)) ? 1.0f : 0.0f;
    const float tuck = flipping ? 1.0f : 0.0f;
    const float manual = playedWithin(animator, {"manual"}, now, kManualHold) ? 1.0f : 0.0f;
    // A bike seen for the first time takes its pose at once, so one already in the air does not
    // rise from the saddle.
    if (fresh) {
        s.standing = standing;
        s.tuck = tuck;
        s.manual = manual;
    } else {
        s.standing = ease(s.standing, standing, dt);
        s.tuck = ease(s.tuck, tuck, dt);
        s.manual = ease(s.manual, manual, dt);
    }
    v.pose.crank = s.crank;
    v.pose.steer = std::clamp(finite(bike.steerAngle()), -80.0f, 80.0f);
    v.pose.standing = s.standing;
    v.pose.tuck = s.tuck;
    v.pose.manual = s.manual;
    // A bike lean of 40 degrees adds 12 to the upper body; the limit of 20 is reached at about 67.
    v.pose.lean = std::clamp(finite(bike.leanAngle()) * kLeanShare, -20.0f, 20.0f);
    return v;
}

BicycleView RiderMotion::viewOf(const content::BikeModel& model) {
    const auto& t = model.gameObject().transform();
    BicycleView v;
    // The absolute scale keeps a mirrored model from turning the mesh inside out.
    v.body = glm::translate(berm::Mat4(1), t.position()) * glm::mat4_cast(t.rotation()) *
             glm::scale(berm::Mat4(1), glm::abs(t.lossyScale()));
    v.wheelRadius = std::clamp(model.wheelRadius, 0.1f, 1.0f);
    v.wheelbase = std::clamp(model.wheelbase, 0.6f, 2.0f);
    // Centres one radius above the model's origin, so the tyres touch its ground.
    v.rearWheel = Vec3(0, v.wheelRadius, -v.wheelbase / 2);
    v.frontWheel = Vec3(0, v.wheelRadius, v.wheelbase / 2);
    if (model.bike >= 0) {
        v.look = content::bikeLook(model.bike);
        v.rider = content::playerLook();
    } else {
        v.look.paint = model.paint;
        v.rider.jersey = model.jersey;
        v.rider.helmet = model.helmet;
    }
    // Made after the look is settled, because without a garage number the key is built from the
    // paint.
    v.lookKey = lookKeyOf(v.look, model.bike);
    v.riding = model.rider;
    v.pose.crank = kDisplayCrank;
    v.pose.steer = std::clamp(model.steer, -80.0f, 80.0f);
    return v;
}

} // namespace app
