#include "platform/kits/bike_physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMsToKmh = 3.6f;
// Physics steps between two searches for a hub when none drives the bike.
constexpr int kHubSearchInterval = 25;
// Cosine of the steepest ground, measured from the frame's up, that carries a wheel.
constexpr float kMinSupportCosine = 0.5f;
// A contact whose normal is closer to the ground than this (cosine from the
// ground's normal) is a wall.
constexpr float kWallSteepness = 0.5f;
// A computer rider looks this far ahead (metres, from this far in front of its
// centre, within this far across) for a slower bike to pass; it moves aside
// at up to this speed (m/s) to the side with this much room at this height,
// or, boxed in, brakes to stop this far behind it.
constexpr float kGiveWayLook = 10;
constexpr float kGiveWayStart = 1.3f;
constexpr float kGiveWayLane = 0.75f;
constexpr float kGiveWayHeight = 1.0f;
constexpr float kGiveWayRoom = 1.6f;
constexpr float kGiveWaySideSpeed = 1.8f;
constexpr float kGiveWayHoldGap = 0.8f;
constexpr float kGiveWayClosing = 0.3f;  // m/s faster than the other: catching it
constexpr float kGiveWayMinSpeed = 1.0f; // m/s: slower, the rider just pushes through
// m/s: slower than this without pedalling, the rider holds the bike still.
constexpr float kFootDownSpeed = 0.5f;
// Seconds without a restart request that end a press of it.
constexpr double kRestartGap = 0.25;
// Radians per second: the fastest turn the rider leans into (a jump of the
// heading, a reset say, is no turn).
constexpr float kMaxLeanTurnRate = 3;
// Seconds after touching a wall the rider leans only into the turn it asks for.
constexpr double kWallKnockTime = 0.5;
// Per second: how fast a bike against a wall turns to run along it.
constexpr float kWallTurnRate = 6;
// Below this share of its heading along the wall the bike met it head on and
// is not turned either way.
constexpr float kHeadOnAlong = 0.05f;

bool finite(float v) {
    return std::isfinite(v);
}

float safe(float v, float lo, float hi) {
    return finite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

// `v` with its component along the unit vector `n` removed, normalised; `fallback` when that
// leaves nothing.
Vec3 flatten(const Vec3& v, const Vec3& n, const Vec3& fallback) {
    Vec3 f = v - n * glm::dot(v, n);
    float len = glm::length(f);
    return len > 1e-4f ? f / len : fallback;
}

} // namespace

template <class T> T* BikePhysics::ownComponent(T*& found, std::size_t& scanned) const {
    const std::size_t count = gameObject().behaviours().size();
    if (!found && scanned != count) {
        found = gameObject().getComponent<T>();
        scanned = count;
    }
    return found;
}

Rigidbody* BikePhysics::body() const {
    return hasObject() ? ownComponent(ownBody_, ownBodyScanned_) : nullptr;
}

RiderInputHub* BikePhysics::hub() const {
    if (!hasObject())
        return nullptr;
    if (auto* own = ownComponent(ownHub_, ownHubScanned_))
        if (own->currentBicycle.empty() || own->currentBicycle.get() == this)
            return own;
    if (RiderInputHub* set = controlHub.get())
        return set;
    if (RiderInputHub* cached = cachedHub_.get(); cached && cached->currentBicycle.get() == this)
        return cached;
    cachedHub_.reset();
    if (hubSearchWait_ > 0) {
        --hubSearchWait_;
        return nullptr;
    }
    for (RiderInputHub* h : runtime().findObjectsOfType<RiderInputHub>(true))
        if (h->currentBicycle.get() == this) {
            cachedHub_ = h->ref<RiderInputHub>();
            return h;
        }
    hubSearchWait_ = kHubSearchInterval;
    return nullptr;
}

float BikePhysics::forwardSpeed() const {
    Rigidbody* rb = body();
    if (!rb)
        return 0;
    Vec3 heading = flatten(rb->rotation() * kForward, kUp, kForward);
    return glm::dot(rb->velocity(), heading);
}

float BikePhysics::leanAngle() const {
    Quat q = hasObject() ? transform().rotation() : identityRotation();
    Vec3 heading = flatten(q * kForward, kUp, kForward);
    Vec3 side = glm::cross(kUp, heading);
    Vec3 up = q * kUp;
    return std::atan2(glm::dot(up, side), glm::dot(up, kUp)) * kRad2Deg;
}

float BikePhysics::activePower() const {
    float p = AI ? AILegsPower : LegsPower;
    return finite(p) ? std::max(p, 0.0f) : 0.0f;
}

// ---------------- lifecycle ----------------

void BikePhysics::Awake() {
    Rigidbody* rb = body();
    if (!rb)
        rb = &gameObject().addComponent<Rigidbody>();
    rb->setMass(tuning.mass);
    rb->setAngularDrag(tuning.angularDrag);
    rb->setMaxAngularVelocity(tuning.maxAngularVelocity);
    rb->setCenterOfMass(Vec3(0, tuning.centreOfMassHeight, 0));
}

void BikePhysics::Start() {
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
    hasStart_ = true;
}

void BikePhysics::listOperations(Operations& ops) {
    ops.add("restartInPlace", &BikePhysics::restartInPlace);
    ops.add("restartAtStart", &BikePhysics::restartAtStart);
}

// ---------------- restarts ----------------

void BikePhysics::standUpright(const Vec3& position, const Vec3& heading) {
    Quat q = lookRotation(flatten(heading, kUp, kForward), kUp);
    steer_ = 0;
    haveYaw_ = false;
    frontWheel.grounded = rearWheel.grounded = false;
    if (Rigidbody* rb = body()) {
        rb->setPosition(position);
        rb->setRotation(q);
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
    } else {
        transform().setPosition(position);
        transform().setRotation(q);
    }
}

void BikePhysics::restartInPlace() {
    // Lifted a little so the wheels come down onto the ground rather than into it.
    standUpright(transform().position() + kUp * 0.1f, transform().forward());
}

void BikePhysics::restartAtStart() {
    if (!hasStart_)
        Start();
    standUpright(startPosition_, startRotation_ * kForward);
}

// ---------------- the physics step ----------------

BikePhysics::Controls BikePhysics::readControls(float dt) {
    Controls c;
    RiderInputHub* h = hub();
    if (!h)
        return c;
    if (h->takeReverseToggle())
        isReverseOn = !isReverseOn;
    float vertical = safe(h->Vertical, -1e6f, 1e6f);
    if (vertical > 0) {
        (isReverseOn ? c.reverse : c.pedal) = std::min(vertical, 1.0f);
    } else {
        c.braking = std::min(-vertical, 1.0f);
    }
    if (h->rearBrakeOn)
        c.braking = 1;
    c.steer = safe(h->Horizontal, -1, 1);
    c.shiftForward = safe(h->VerticalMassShift, -1, 1);
    c.shiftSide = safe(h->HorizontalMassShift, -1, 1);

    // The bars turn towards the asked angle at a limited rate; the angle shrinks with speed.
    steer_ =
        approach(steer_, c.steer * steerLimit(std::abs(forwardSpeed())), tuning.steerRate * dt);
    return c;
}

float BikePhysics::steerLimit(float speed) const {
    speed = finite(speed) ? std::abs(speed) : 0.0f;
    float limit = lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, speed / 15.0f);
    // Beyond walking pace the reach is what the tyres corner at: a tap on the
    // bars at a sprint turns the bike by a few degrees, not across the road.
    const float pull = std::max(tuning.corneringGrip * tuning.grip, 0.0f) * kGravity;
    if (speed > 0.5f)
        limit = std::min(
            limit, std::atan(std::max(tuning.wheelbase, 0.1f) * pull / (speed * speed)) * kRad2Deg);
    return finite(limit) ? std::max(limit, 0.0f) : 0.0f;
}

void BikePhysics::runWheel(BikeWheel& wheel, Rigidbody& rb, float dt) {
    PhysicsWorld* world = PhysicsWorld::of(runtime());
    Quat q = rb.rotation();
    Vec3 up = q * kUp;
    Vec3 mount = rb.position() + q * wheel.mount;
    float reach = std::max(wheel.travel, 0.0f) + std::max(wheel.radius, 0.01f);
    // A wheel rolls on the ground, not on other bikes: those meet the frame's collider.
    std::optional<PhysicsWorld::RayContact> hit;
    if (world)
        hit = world->castGroundRay(mount, mount - up * reach, &rb);
    // Nor can it stand on a face turned more than 60 degrees away from the frame's
    // up (a wall, the edge of a ramp): such a hit is no support.
    if (!hit || !(glm::dot(hit->normal, up) >= kMinSupportCosine)) {
        wheel.grounded = false;
        wheel.compression = 0;
        return;
    }
    float length = hit->fraction * reach;

    // How far the ground reaches into the travel; beyond it the wheel is bottomed out.
    float depth = reach - length;
    float compression = std::clamp(depth, 0.0f, wheel.travel);
    // The damper follows the depth, also beyond the travel, so that it still works
    // while the wheel comes off its stop; on touching down it takes the frame's own
    // closing speed there.
    float rate =
        wheel.grounded ? (depth - wheel.depth) / dt : -glm::dot(rb.GetPointVelocity(mount), up);
    wheel.grounded = true;
    wheel.compression = compression;
    wheel.depth = depth;
    wheel.contactPoint = hit->point;
    wheel.contactNormal = hit->normal;
    // Spring and damper along the frame's up, never pulling the wheel onto the ground.
    float force = std::max(0.0f, wheel.spring * compression + wheel.damper * rate);
    rb.AddForceAtPosition(up * force, mount);
    if (depth > wheel.travel)
        bottomOut(rb, up, mount, force, dt);
}

void BikePhysics::bottomOut(Rigidbody& rb, const Vec3& up, const Vec3& mount, float force,
                            float dt) {
    // A wheel bottomed out meets the ground with its rim: the stop takes out what
    // is left of the frame's closing speed there after this step's spring push and
    // gravity, and gives nothing back, so a hard landing does not bounce.
    float response = rb.pointResponse(mount, up);
    if (!(response > 0))
        return;
    float closing = -glm::dot(rb.GetPointVelocity(mount), up);
    closing += kGravity * std::max(0.0f, glm::dot(up, kUp)) * dt;
    closing -= force * dt * response;
    if (closing > 0 && finite(closing))
        rb.AddForceAtPosition(up * (closing / response), mount, ForceMode::Impulse);
}

void BikePhysics::drive(Rigidbody& rb, const Controls& c, float dt) {
    yawAsked_ = 0;
    if (!grounded())
        return;
    Vec3 n = normalized(frontWheel.contactNormal * float(frontWheel.grounded) +
                        rearWheel.contactNormal * float(rearWheel.grounded));
    if (!(glm::length(n) > 0.5f))
        n = kUp;
    Quat q = rb.rotation();
    Vec3 heading = flatten(q * kForward, n, flatten(q * kForward, kUp, kForward));
    // Against a wall the bike is ridden along it: the tyres and the pedals work
    // along the wall rather than into it, and the bike turns to follow it.
    float wallTurn = 0;
    if (const Vec3 wall = wallNormal(rb, n); glm::length(wall) > 0.5f) {
        lastWallTime_ = runtime().time().time();
        const float into = glm::dot(heading, wall);
        const Vec3 along = heading - wall * into;
        if (into < 0 && glm::length(along) > kHeadOnAlong) {
            const Vec3 slide = glm::normalize(along);
            wallTurn = std::asin(std::clamp(glm::dot(glm::cross(heading, slide), n), -1.0f, 1.0f));
            heading = slide;
        }
    }
    Vec3 side = glm::cross(n, heading);
    Vec3 v = rb.velocity();
    float vf = glm::dot(v, heading);
    float m = rb.mass();
    float share = (float(frontWheel.grounded) + float(rearWheel.grounded)) * 0.5f;
    float gripDv = tuning.grip * kGravity * dt * share;

    // A computer rider catching a slower bike moves aside to pass it.
    const GiveWay way = AI && !crashed ? giveWay(rb, heading, side, vf) : GiveWay{};

    float dv = 0;
    if (!crashed && way.holdBack <= 0) {
        float power = activePower();
        if (c.pedal > 0)
            dv += power * c.pedal / std::max(std::abs(vf), tuning.minPowerSpeed) / m * dt;
        if (c.reverse > 0 && vf > -tuning.reverseMaxSpeed) {
            float taper = clamp01((tuning.reverseMaxSpeed + vf) / tuning.reverseMaxSpeed);
            dv -= power * c.reverse / tuning.minPowerSpeed / m * dt * taper;
        }
    }
    // Rolling resistance and brake act against the motion and never turn it round.
    // A rider at a standstill without pedalling has a foot down: the bike does
    // not roll away down a slope (off a grid on a hill, say).
    float braking = c.braking;
    if (!crashed && c.pedal <= 0 && c.reverse <= 0 && std::abs(vf) < kFootDownSpeed)
        braking = 1;
    braking = std::max(braking, way.holdBack);
    float resist = tuning.rollingResistance * kGravity * dt;
    if (braking > 0)
        resist += std::min(tuning.brakeDeceleration, tuning.grip * kGravity) * braking * dt *
                  (rearWheel.grounded ? 1.0f : 0.0f);
    float rolling = vf + dv;
    dv -= std::clamp(rolling, -resist, resist);
    rb.AddForce(heading * dv, ForceMode::VelocityChange);

    // Tyres hold the bike on its line: the sideways slide is taken out up to the
    // grip (or brought to the speed a rider moving aside asks for).
    float vs = glm::dot(v, side);
    rb.AddForce(side * std::clamp(way.sideSpeed - vs, -gripDv, gripDv), ForceMode::VelocityChange);

    // The turn rate follows the bars, as far as the grip allows.
    float yawTarget = 0;
    if (!crashed) {
        yawTarget = vf * std::tan(steer_ * kDeg2Rad) / std::max(tuning.wheelbase, 0.1f);
        float maxYaw = 0.9f * tuning.grip * kGravity / std::max(std::abs(vf), 1.0f);
        yawTarget = std::clamp(yawTarget, -maxYaw, maxYaw);
    }
    if (wallTurn != 0)
        yawTarget = wallTurn * kWallTurnRate;
    yawAsked_ = yawTarget;
    float yawNow = glm::dot(rb.angularVelocity(), n);
    float yawNext = yawNow + (yawTarget - yawNow) * std::min(1.0f, tuning.yawResponse * dt) * share;
    // The body's angular drag takes its share of the turn rate after this step:
    // asked for beforehand, so that the bike turns as tightly as its bars say.
    float kept = 1 - std::clamp(tuning.angularDrag * dt, 0.0f, 0.5f);
    float yawDv = (share > 0 ? yawNext / kept : yawNext) - yawNow;
    rb.AddTorque(n * yawDv, ForceMode::VelocityChange);
}

BikePhysics::GiveWay BikePhysics::giveWay(const Rigidbody& rb, const Vec3& heading,
                                          const Vec3& side, float vf) const {
    GiveWay out;
    PhysicsWorld* world = PhysicsWorld::of(runtime());
    if (!world || vf < kGiveWayMinSpeed)
        return out;
    // The nearest other bike in the lane ahead: within the look-ahead, and
    // close enough across that the frames would meet.
    const Vec3 me = rb.position();
    const Vec3 reach = heading * (kGiveWayStart + kGiveWayLook);
    const Vec3 pad(kGiveWayLane + 1);
    const Rigidbody* other = nullptr;
    float gap = 1e30f;
    for (Rigidbody* body :
         world->bodiesIn(glm::min(me, me + reach) - pad, glm::max(me, me + reach) + pad)) {
        if (body == &rb || !body->gameObject().getComponent<BikePhysics>())
            continue;
        const Vec3 d = body->position() - me;
        const float ahead = glm::dot(d, heading);
        if (ahead < kGiveWayStart || ahead > kGiveWayStart + kGiveWayLook ||
            std::abs(glm::dot(d, side)) > kGiveWayLane || ahead >= gap)
            continue;
        other = body;
        gap = ahead;
    }
    if (!other)
        return out;
    const float closing = vf - glm::dot(other->velocity(), heading);
    if (closing < kGiveWayClosing)
        return out;
    // Pass on the side the other bike is not on, if there is room there.
    const float across = glm::dot(other->position() - me, side);
    auto roomOn = [&](float dir) {
        const Vec3 at = me + kUp * kGiveWayHeight;
        return !world->castRay(at, at + side * (dir * kGiveWayRoom), &rb);
    };
    float dir = across > 0 ? -1.0f : 1.0f;
    if (!roomOn(dir))
        dir = -dir;
    if (!roomOn(dir)) {
        // Boxed in: brake to its speed short of it rather than push it along.
        const float room = std::max(gap - kGiveWayStart - kGiveWayHoldGap, 0.1f);
        const float need = closing * closing / (2 * room);
        out.holdBack = std::clamp(need / std::max(tuning.brakeDeceleration, 0.1f), 0.05f, 1.0f);
        return out;
    }
    out.sideSpeed = dir * std::min(kGiveWaySideSpeed, closing + 0.5f);
    return out;
}

Vec3 BikePhysics::wallNormal(const Rigidbody& rb, const Vec3& groundNormal) const {
    // The frame's contacts with steep static surfaces (walls, the sides of
    // props), flattened onto the ground: their mean, pointing off the wall.
    Vec3 sum(0);
    for (const SurfaceContact& c : rb.surfaceContacts()) {
        if (std::abs(glm::dot(c.normal, groundNormal)) > kWallSteepness)
            continue;
        sum += flatten(c.normal, groundNormal, Vec3(0));
    }
    const float len = glm::length(sum);
    return len > 1e-3f && finite(len) ? sum / len : Vec3(0);
}

void BikePhysics::keepUpright(Rigidbody& rb, const Controls& c, float dt) {
    Quat q = rb.rotation();
    Vec3 heading = flatten(q * kForward, kUp, kForward);
    Vec3 side = glm::cross(kUp, heading);
    Vec3 up = q * kUp;
    float lean = std::atan2(glm::dot(up, side), glm::dot(up, kUp));
    // Lean into the turn as far as the turn rate asks, plus the rider's sideways shift.
    // Just after meeting a wall the turn counted is the one asked for: the spin
    // of the knock does not throw the rider over.
    // The turn is the heading's change since the last step, whatever turned
    // it: the bars, or a computer rider's object turned towards its waypoint.
    const float yawNow = std::atan2(heading.x, heading.z);
    float turnRate = 0;
    if (haveYaw_ && dt > 0)
        turnRate = std::clamp(std::remainder(yawNow - lastYaw_, 2 * kPi) / dt, -kMaxLeanTurnRate,
                              kMaxLeanTurnRate);
    lastYaw_ = yawNow;
    haveYaw_ = true;
    float target = 0;
    if (grounded()) {
        const bool knocked = runtime().time().time() - lastWallTime_ < kWallKnockTime;
        float yaw = knocked ? yawAsked_ : turnRate;
        float vf = glm::dot(rb.velocity(), heading);
        target = std::atan(vf * yaw / kGravity);
    }
    target += c.shiftSide * tuning.massShiftLean * kDeg2Rad;
    float maxLean = tuning.maxLean * kDeg2Rad;
    target = std::clamp(target, -maxLean, maxLean);
    // Leaning right is a turn about -heading.
    float leanRate = -glm::dot(rb.angularVelocity(), heading);
    float wantRate = (target - lean) * tuning.uprightStiffness;
    float change = (wantRate - leanRate) * std::min(1.0f, tuning.uprightResponse * dt);
    rb.AddTorque(heading * -change, ForceMode::VelocityChange);
}

void BikePhysics::tipOver(Rigidbody& rb) {
    // Left to itself a bike pivots on its tyres' line: gravity pulls the lean further.
    Quat q = rb.rotation();
    Vec3 heading = flatten(q * kForward, kUp, kForward);
    Vec3 side = glm::cross(kUp, heading);
    Vec3 up = q * kUp;
    float lean = std::atan2(glm::dot(up, side), glm::dot(up, kUp));
    float torque = rb.mass() * kGravity * tuning.centreOfMassHeight * std::sin(lean);
    rb.AddTorque(heading * -torque);
}

void BikePhysics::placeCentreOfMass(Rigidbody& rb, const Controls& c) {
    Vec3 com(0, tuning.centreOfMassHeight, 0);
    if (Transform* marker = CoM.get())
        com += marker->localPosition();
    com += Vec3(c.shiftSide, 0, c.shiftForward) * tuning.massShiftReach;
    rb.setCenterOfMass(finiteOr(com, Vec3(0, tuning.centreOfMassHeight, 0)));
}

void BikePhysics::FixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) {
        bikeSpeed = 0;
        return;
    }
    float dt = runtime().time().fixedDeltaTime();

    if (RiderInputHub* h = hub()) {
        // A request held from frame to frame is one press; a gap starts another.
        const double now = runtime().time().time();
        const bool pressed = h->restartBike && now - lastRestartAsk_ > kRestartGap;
        if (h->restartBike)
            lastRestartAsk_ = now;
        if (h->fullRestartBike) {
            restartAtStart();
        } else if (h->restartBike) {
            if (pressed)
                restartTaken_ = restartLink && restartLink();
            if (!restartTaken_)
                restartInPlace();
        }
        h->restartBike = false;
        h->fullRestartBike = false;
    }

    Controls c = readControls(dt);
    if (rb->isKinematic()) {
        frontWheel.grounded = rearWheel.grounded = false;
        bikeSpeed = 0;
        haveYaw_ = false;
        return;
    }

    bool stunt = stuntIsOn();
    if (!stunt)
        placeCentreOfMass(*rb, c);
    runWheel(frontWheel, *rb, dt);
    runWheel(rearWheel, *rb, dt);
    drive(*rb, c, dt);
    if (!crashed && !stunt) {
        keepUpright(*rb, c, dt);
    } else {
        haveYaw_ = false;
        if (grounded())
            tipOver(*rb);
    }

    // Air resistance grows with the square of the speed.
    Vec3 v = rb->velocity();
    float speed = magnitude(v);
    float air = std::max(airRes, 0.0f) * tuning.airCoefficient * speed * speed;
    if (speed > 1e-3f && finite(air))
        rb->AddForce(-v / speed * std::min(air * dt / rb->mass(), speed),
                     ForceMode::VelocityChange);

    bikeSpeed = magnitude(rb->velocity()) * kMsToKmh;
}

void BikePhysics::LateUpdate() {
    float speed = forwardSpeed();
    float dt = runtime().time().deltaTime();
    Quat q = transform().rotation();
    for (BikeWheel* w : {&frontWheel, &rearWheel}) {
        float r = std::max(w->radius, 0.01f);
        w->spin = wrap(w->spin + speed / r * kRad2Deg * dt, 360);
        Transform* visual = w->visual.get();
        if (!visual)
            continue;
        float drop = w->grounded ? w->travel - w->compression : w->travel;
        visual->setPosition(transform().transformPoint(w->mount - kUp * drop));
        float turn = w == &frontWheel ? steer_ : 0;
        visual->setRotation(q * Euler(0, turn, 0) * Euler(w->spin, 0, 0));
    }
    if (Transform* bars = handlebars.get())
        bars->setLocalRotation(Euler(0, steer_, 0));
}

// ---------------- a ready bicycle ----------------

GameObject& makeBicycle(Runtime& runtime, std::string name, const Vec3& position, float heading,
                        Transform* parent) {
    Runtime::BuildScope build(runtime);
    GameObject& bike = runtime.createObject(std::move(name), parent);
    bike.transform().setPosition(position);
    bike.transform().setRotation(Euler(0, heading, 0));
    bike.addComponent<Rigidbody>();
    // The frame with its rider: a box clear of the ground at rest whose extent
    // also gives the body its turning inertia.
    auto& frame = bike.addComponent<BoxCollider>();
    frame.center = Vec3(0, 1.0f, 0);
    frame.size = Vec3(0.5f, 1.3f, 1.6f);
    bike.addComponent<BikePhysics>();
    return bike;
}

} // namespace berm
