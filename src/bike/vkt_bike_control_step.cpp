// The motorbike controller's physics step: input, gearbox, engine, brakes,
// rear slip, boost, wheel contact and suspension, drive torque, steering and
// engine sound.
#include <cmath>

#include "bike/vkt_bike_control.hpp"
#include "platform/kits/skid_marks.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/math.hpp"
#include "platform/runtime/runtime.hpp"

using namespace berm;

namespace {

// Each speed threshold and limit in this class is compared with the scaled value: a velocity of 10
// counts as speed 27.
constexpr float kSpeedScale = 2.7f;
// Passing this value sets motorRPM back to kRedlineDrop, so the engine speed bounces below the
// limit. It is also the wantedRPM that full throttle settles at.
constexpr float kRedline = 5500;
constexpr float kRedlineDrop = 5200;
constexpr float kLimiterBrake = 20000;
constexpr float kIdleBrake = 3000;
constexpr float kBoostEmission = 50;
// The rear tyre's stiffness is `stiffness` / slip; a slip factor tuned to 0
// would make it infinite.
constexpr float kMinSlip = 0.01f;

// The sound helpers accept null, and an unset source reads as volume 0, so callers can fade sounds
// without checking each one.
void setVolume(AudioSource* s, float v) {
    if (s)
        s->setVolume(v);
}
float volumeOf(const AudioSource* s) {
    return s ? s->volume() : 0.0f;
}

// Switching off only stops emission and leaves the system playing; Play is called only when it is
// not already running.
void emit(ParticleSystem* ps, bool on) {
    if (!ps)
        return;
    ps->emission.enabled = on;
    if (on && !ps->isPlaying())
        ps->Play();
}

void fadeEmission(const Ref<ParticleSystem>& ref, float target, float t) {
    if (ParticleSystem* ps = ref.get())
        ps->emission.rateOverTime = lerp(ps->emission.rateOverTime, target, t);
}

void enableSkidMarks(WheelCollider& collider, bool on) {
    if (auto* marks = collider.gameObject().getComponent<SkidMarks>())
        marks->setEnabled(on);
}

} // namespace

// The order is part of the model. Input comes first because the gearbox and applyReverse read
// accel, and applyReverse may flip its sign for everything after it. The wheels run before
// driveAndSteer, which needs the new motorRPM and may replace the brake torque they set.
void VKT_BikeControl::FixedUpdate() {
    if (!built_ || !myRigidbody)
        return;
    Rigidbody& body = *myRigidbody;
    BikeSetting& s = bikeSetting;
    // A gear index outside the ratios is a content fault: logged, and nothing changes.
    (void)berm::at(s.gears, currentGear, "gears");

    speed = magnitude(body.velocity()) * kSpeedScale;

    // Set again on every step because groundContact moves the centre of mass while the bike is
    // airborne.
    if (crash) {
        body.setConstraints(RigidbodyConstraints::None);
        body.setCenterOfMass({0, 0, 0});
    } else {
        body.setConstraints(RigidbodyConstraints::FreezeRotationZ);
        body.setCenterOfMass(s.shiftCentre);
    }

    readInput();
    updateBrakeLights();
    if (s.automaticGear)
        automaticGearbox();
    applyReverse();

    // A tenth of the way to the target per step: at full throttle from 0 it goes 550, 1045 and on
    // towards 5500. Braking sets it back to 0 in brakesAndSlip.
    wantedRPM = accel * kRedline * 0.1f + wantedRPM * 0.9f;

    float rpmSum = 0;
    int drivenCount = 0;
    for (int i = 0; i < 2; ++i)
        stepWheel(i, rpmSum, drivenCount);

    // Read only now, as the gearbox may have changed gear earlier in this step.
    float gearRatio = berm::at(s.gears, currentGear, "gears");
    float rpm = drivenCount > 1 ? rpmSum / static_cast<float>(drivenCount) : rpmSum;
    // The absolute value is needed because the reverse ratio is negative. With 500 wheel rpm in
    // first gear (ratio 9) the target is 4500, and 1000 becomes 950 + 225 = 1175 in one step.
    motorRPM = motorRPM * 0.95f + std::fabs(rpm * gearRatio) * 0.05f;
    if (motorRPM > kRedline)
        motorRPM = kRedlineDrop;

    driveAndSteer(efficiencyAt(motorRPM), gearRatio);
    engineSound();
}

void VKT_BikeControl::readInput() {
    // A bike without control is not left rolling freely: accel 0 with no brake makes brakesAndSlip
    // apply kIdleBrake.
    if (!activeControl) {
        accel = 0;
        steer = 0;
        shift = false;
        brake = false;
        return;
    }
    // In touch mode brake and shift are left as the buttons wrote them, and accelFwd wins when
    // both throttle values are set.
    if (controlMode == ControlMode::touch) {
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = approach(steer, steerAmount, 0.07f);
        return;
    }
    Input& input = runtime().input();
    accel = 0;
    shift = false;
    brake = false;
    if (crash) {
        steer = 0;
        return;
    }
    steer = approach(steer, input.GetAxis("Horizontal"), 0.1f);
    accel = input.GetAxis("Vertical");
    brake = input.GetButton("Jump");
    shift = input.GetKey("left shift") || input.GetKey("right shift");
}

void VKT_BikeControl::updateBrakeLights() {
    // This runs before applyReverse, so accel still has the rider's sign and the back input lights
    // the lamps in reverse too.
    float target = (accel < 0 || speed < 1) ? 8.0f : 0.0f;
    for (const Ref<Light>& ref : bikeLights.brakeLights)
        if (Light* light = ref.get())
            light->intensity = lerp(light->intensity, target, 0.1f);
}

// At most one shift per step, and the first matching case takes the step even if its speed test
// fails: in gear 0 with forward throttle at speed 5 or more, nothing shifts until the bike slows
// down.
void VKT_BikeControl::automaticGearbox() {
    const BikeSetting& s = bikeSetting;
    if (currentGear == 0 && accel > 0) {
        if (speed < 5)
            ShiftUp();
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 1)
            ShiftDown();
    } else if (motorRPM > s.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < s.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

// Backward latches once the bike has almost stopped, and any gear other than 0 clears it, so a
// bike still rolling in gear 0 is not reversed at once. With ratio -10 the sign flips only below
// speed 100: a back input of -1 becomes 1, and the negative ratio then drives the bike backwards.
void VKT_BikeControl::applyReverse() {
    if (speed < 1)
        Backward = true;
    if (currentGear != 0)
        Backward = false;
    else if (Backward && speed < berm::at(bikeSetting.gears, 0, "gears") * -10)
        accel = -accel; // in reverse the back input drives and the forward input brakes
}

// brakesAndSlip has to run before the stiffness and rotation lines, since it updates slip and may
// put back the wheel angle they use.
void VKT_BikeControl::stepWheel(int index, float& rpmSum, int& drivenCount) {
    WheelComponent& w = wheels[static_cast<std::size_t>(index)];
    WheelCollider* collider = w.collider.get();
    if (!collider)
        return;
    BikeSetting& s = bikeSetting;
    float dt = runtime().time().deltaTime();

    if (w.drive) {
        ++drivenCount;
        if (NeutralGear) {
            // In neutral the throttle alone revs the engine. Full throttle gives 1400, which the
            // gear 0 ratio of -10 turns into 14000, so motorRPM climbs until it meets the redline.
            rpmSum += s.idleRPM * 2 * accel;
        } else if (brake && currentGear < 2) {
            rpmSum += accel * s.idleRPM;
            // Brake and throttle together rock the centre of mass along the bike.
            if (rpmSum > 1) {
                float t = static_cast<float>(runtime().time().time()) * accel * 10;
                // This changes the setting itself; FixedUpdate hands it to the rigid body at the
                // start of the next step.
                s.shiftCentre.z = triangle(t, 0.5f) - 0.25f;
            } else {
                s.shiftCentre.z = 0;
            }
        } else {
            rpmSum += collider->rpm();
        }
    }

    // Only one of the two colliders is on at a time: the wheel collider while riding, the visible
    // wheel's own collider after a crash.
    collider->setEnabled(!crash);
    if (Transform* wheel = w.wheel.get())
        if (auto* own = wheel->gameObject().getComponent<Collider>())
            own->setEnabled(crash);

    brakesAndSlip(index);

    // A higher slip means less rear grip: with slip 3 the stiffness falls to a third, with slip 1
    // it is the full setting.
    if (index == 1) {
        float stiffness = s.stiffness / (slip > kMinSlip ? slip : kMinSlip);
        collider->forwardFriction.stiffness = stiffness;
        collider->sidewaysFriction.stiffness = stiffness;
    }

    // Called for each wheel, so the rates inside boost apply twice per physics step.
    boost(dt);

    // One rpm is 6 degrees a second, so 300 rpm over 0.02 s turns the wheel by 36 degrees.
    w.rotation = wrap(w.rotation + dt * collider->rpm() * 360 / 60, 360);
    if (Transform* wheel = w.wheel.get())
        wheel->setLocalRotation(Euler(w.rotation, 0, 0));

    groundContact(index, dt);
}

// There are three cases. Without brake or back input the wheel rolls, with kIdleBrake only when
// accel is 0. A back input brakes both wheels. The brake button with accel at 0 or above brakes
// the rear wheel alone.
void VKT_BikeControl::brakesAndSlip(int index) {
    WheelComponent& w = wheels[static_cast<std::size_t>(index)];
    WheelCollider& collider = *w.collider;
    const BikeSetting& s = bikeSetting;
    bool rear = index == 1;

    if (!brake && accel >= 0) {
        collider.brakeTorque = accel == 0 ? kIdleBrake : 0;
        slip = lerp(slip, 1, 0.02f);
        w_rotate = w.rotation;
    } else if (!brake || accel < 0 || rear) {
        // Slip builds slowly with the throttle: at accel 1 and slipBrake 3, one step takes it from
        // 1 to 1.02. Otherwise it returns to 1, ten times slower while moving than at a
        // standstill.
        if (brake && accel > 0)
            slip = lerp(slip, s.slipBrake, accel * 0.01f); // power slide
        else
            slip = lerp(slip, 1, speed > 1 ? 0.002f : 0.02f);
        // driveAndSteer cuts the motor torque of a wheel turning faster than wantedRPM, so 0 takes
        // the drive off while braking.
        wantedRPM = 0;
        collider.brakeTorque = s.brakePower;
        w.rotation = w_rotate; // the visible wheel stops turning
    }
    // Brake with forward or no throttle on the front wheel: its brake torque stays.
}

void VKT_BikeControl::boost(float dt) {
    const BikeSetting& s = bikeSetting;
    AudioSource* nitro = bikeSounds.nitro.get();
    // shifmotor stops the boost from flickering at the end of the charge. When powerShift is found
    // at 0 it is cleared, and the boost then stays off, even with shift held, until the charge has
    // refilled past 20.
    if (shift && currentGear > 1 && speed > 50 && shifmotor) {
        shifting = true;
        if (powerShift == 0)
            shifmotor = false;
        powerShift = approach(powerShift, 0, dt * 10);
        setVolume(nitro, lerp(volumeOf(nitro), 1, dt * 10));
        if (nitro && !nitro->isPlaying())
            nitro->Play();
        // Once the charge is used up the torque is already back to bikePower, although shifting
        // stays true for that call.
        curTorque = powerShift > 0 ? s.shiftPower : s.bikePower;
        float rate = powerShift > 0 ? kBoostEmission : 0.0f;
        fadeEmission(bikeParticles.shiftParticle1, rate, dt * 10);
        fadeEmission(bikeParticles.shiftParticle2, rate, dt * 10);
    } else {
        shifting = false;
        if (powerShift > 20)
            shifmotor = true;
        if (nitro) {
            // Faded out before Stop, so the sound does not break off.
            nitro->setVolume(approach(nitro->volume(), 0, dt * 2));
            if (nitro->volume() == 0 && nitro->isPlaying())
                nitro->Stop();
        }
        powerShift = approach(powerShift, 100, dt * 5);
        curTorque = s.bikePower;
        fadeEmission(bikeParticles.shiftParticle1, 0, dt * 10);
        fadeEmission(bikeParticles.shiftParticle2, 0, dt * 10);
    }
}

void VKT_BikeControl::groundContact(int index, float dt) {
    WheelComponent& w = wheels[static_cast<std::size_t>(index)];
    WheelCollider& collider = *w.collider;
    Rigidbody& body = *myRigidbody;
    const float travel = bikeWheels.setting.Distance;

    WheelHit hit;
    // GetGroundHit comes first so that hit is filled whenever touching is true. The front wheel
    // counts as lifted during a wheelie, even if its collider still meets the ground.
    bool touching = collider.GetGroundHit(hit) && (index == 1 || Wheelie == 0);
    // Without contact the axle hangs at the lowest point of the travel.
    float axleHeight = w.startPos.y - travel;
    Transform* axle = w.axle.get();
    Transform* wheel = w.wheel.get();

    if (touching) {
        surfaceEffects(index, hit, dt);
        if (axle && wheel) {
            // How far the tyre is above the contact point, measured along the bike's up axis. A
            // wheel centre 0.35 above the ground with radius 0.3 gives 0.05, and the axle is
            // lowered by that much within the travel.
            float gap = glm::dot(wheel->position() - hit.point, transform().up()) - collider.radius;
            axleHeight =
                clamp(axle->localPosition().y - gap, w.startPos.y - travel, w.startPos.y + travel);
        }
        body.setAngularDrag(crash ? 0.0f : 4.5f);
        grounded = true;
        enableSkidMarks(collider, true);
    } else {
        // Each wheel overwrites this flag, so after the step it tells the state of the rear wheel,
        // which runs last.
        grounded = false;
        enableSkidMarks(collider, false);
        if (GameObject* effect = Particle[static_cast<std::size_t>(index)].get())
            emit(effect->getComponent<ParticleSystem>(), false);
        // This asks the colliders themselves rather than using touching, so a wheelie on the rear
        // wheel does not count as airborne.
        bool anyGrounded = false;
        for (const WheelComponent& other : wheels)
            if (WheelCollider* c = other.collider.get())
                anyGrounded = anyGrounded || c->isGrounded();
        if (!anyGrounded) {
            // In the air a low centre of mass and a strong downward force bring the bike back
            // down; the next wheel to touch sets the angular drag again.
            body.setCenterOfMass({0, -0.2f, 0});
            body.setAngularDrag(1);
            body.AddForce({0, -10000, 0});
        }
    }

    if (axle) {
        Vec3 p = axle->localPosition();
        axle->setLocalPosition({p.x, axleHeight, p.z});
    }
}

void VKT_BikeControl::surfaceEffects(int index, const WheelHit& hit, float dt) {
    const BikeParticles& bp = bikeParticles;
    if (!bp.brakeParticleTemplate)
        return;
    Ref<GameObject>& slot = Particle[static_cast<std::size_t>(index)];
    // The effect is made once per wheel, at its first contact, and then reused. Without a template
    // there is neither effect nor surface sound.
    if (!slot) {
        const WheelComponent& w = wheels[static_cast<std::size_t>(index)];
        Vec3 at = w.wheel ? w.wheel->position() : transform().position();
        GameObject& effect =
            runtime().instantiate(bp.brakeParticleTemplate, &transform(), at, identityRotation());
        effect.setName("WheelParticle");
        effect.addComponent<AudioSource>();
        slot = effect.ref();
    }
    GameObject& effect = *slot;
    ParticleSystem* ps = effect.getComponent<ParticleSystem>();
    AudioSource* sound = effect.getComponent<AudioSource>();

    const bool rear = index == 1;
    const float sideways = std::fabs(hit.sidewaysSlip);
    bool surfaceGrounded = false;
    if (hit.collider) {
        const std::string& tag = hit.collider->tag();
        // The loop does not stop at a match, so with duplicate tags the last entry decides the
        // colour and surfaceGrounded. The riding sound waits until the current clip has ended,
        // while the brake sound replaces the clip at once.
        for (const HitGround& ground : bikeSetting.hitGround) {
            if (ground.tag != tag)
                continue;
            surfaceGrounded = ground.grounded;
            if (sound) {
                if ((brake || sideways > 0.5f) && speed > 1)
                    sound->clip = ground.brakeSound;
                else if (sound->clip != ground.groundSound && !sound->isPlaying())
                    sound->clip = ground.groundSound;
            }
            if (ps)
                ps->main.startColor = ground.brakeColor;
        }
    }

    auto playSound = [sound] {
        if (sound && !sound->isPlaying())
            sound->Play();
    };

    if (surfaceGrounded && speed > 5 && !brake) {
        emit(ps, true);
        setVolume(sound, 0.5f);
        playSound();
        return;
    }
    bool skidding = brake || sideways > 0.6f;
    // s is 0 when there is nothing to show, which leads to the fade-out below. A skid at speed 30
    // plays at volume 0.5; a skidding front wheel starts nothing unless accel is negative.
    float s = (skidding || (surfaceGrounded && speed > 5)) ? speed : 0.0f;
    if (s > 1) {
        if (accel < 0 || (skidding && rear)) {
            playSound();
            emit(ps, true);
            setVolume(sound, clamp01(speed / 60));
        }
    } else {
        emit(ps, false);
        setVolume(sound, lerp(volumeOf(sound), 0, dt * 10));
    }
}

void VKT_BikeControl::driveAndSteer(float efficiency, float gearRatio) {
    const BikeSetting& s = bikeSetting;
    // The upper bound is at least 1, so the clamp range cannot turn inside out. With a 30 degree
    // limit the full angle is available up to speed 30; at 90 the divisor is 3, which leaves 10
    // degrees.
    float lockUpper = s.maxSteerAngle > 1 ? s.maxSteerAngle : 1.0f;
    float lockDivisor = s.maxSteerAngle > 0 ? clamp(speed / s.maxSteerAngle, 1, lockUpper) : 1.0f;

    for (WheelComponent& w : wheels) {
        WheelCollider* collider = w.collider.get();
        if (!collider)
            continue;
        if (w.drive) {
            // Throttle strength acts here, through wantedRPM, and not in the torque formula: a
            // lighter throttle only lowers the wheel speed at which the drive cuts out.
            if (std::fabs(collider->rpm()) > std::fabs(wantedRPM)) {
                collider->motorTorque = 0;
            } else if (brake || accel == 0 || NeutralGear) {
                collider->motorTorque = 0;
            } else if ((speed < s.LimitForwardSpeed && currentGear > 0) ||
                       (speed < s.LimitBackwardSpeed && currentGear == 0)) {
                // The torque settles at ten times the added term: ratio 9, curTorque 120,
                // efficiency 1 and speedmultiplayer 1 add 1080 per step and approach 10800.
                // speedmultiplayer defaults to 0, which gives no drive, so it has to be set.
                collider->motorTorque = collider->motorTorque * 0.9f +
                                        gearRatio * curTorque * efficiency * speedmultiplayer;
            } else {
                collider->motorTorque = 0; // speed limiter
                // Lasts for this step only, as brakesAndSlip writes the brake torque anew before
                // the next one.
                collider->brakeTorque = kLimiterBrake;
            }
        }
        collider->steerAngle = steer * w.maxSteer / lockDivisor;
    }
}

void VKT_BikeControl::engineSound() {
    const BikeSetting& s = bikeSetting;
    float span = s.shiftUpRPM - s.idleRPM;
    // With the defaults, 2350 rpm gives ratio 0.5 and pitch 1.7. Equal idle and shift-up settings
    // would divide by zero, so the ratio is then 0.
    float ratio = span != 0 ? (motorRPM - s.idleRPM) / span : 0.0f;
    Pitch = clamp(ratio + 1.2f, 1, 3);
    shiftTime = approach(shiftTime, 0, 0.1f);

    AudioSource* idle = bikeSounds.IdleEngine.get();
    AudioSource* low = bikeSounds.LowEngine.get();
    AudioSource* high = bikeSounds.HighEngine.get();
    // Gear 0, meaning reverse or neutral, and an engine at the lowest pitch use the idle mix
    // instead.
    if (Pitch != 1 && currentGear != 0) {
        setVolume(idle, lerp(volumeOf(idle), 1.8f - Pitch, 0.1f));
        // The high sound needs a rising pitch or throttle and no recent shift. shiftTime starts at
        // 1 after a shift up and 2 after a shift down, so the low sound holds longer after a shift
        // down.
        bool pulling = (Pitch > PitchDelay || accel > 0) && shiftTime == 0;
        float highTarget = pulling ? 0.2f : 0.0f;
        float lowTarget = pulling ? 0.0f : 0.2f;
        setVolume(low, lerp(volumeOf(low), lowTarget, 0.1f));
        setVolume(high, lerp(volumeOf(high), highTarget, 0.1f));
        if (high)
            high->setPitch(Pitch);
        if (low)
            low->setPitch(Pitch);
        PitchDelay = Pitch;
    } else {
        setVolume(idle, lerp(volumeOf(idle), 0.5f, 0.1f));
        setVolume(low, lerp(volumeOf(low), 0.3f, 0.1f));
        setVolume(high, lerp(volumeOf(high), 0, 0.1f));
    }
}
