// Set-up, gear changes and the per-frame body pose of the motorbike controller.
// The physics step lives in vkt_bike_control_step.cpp.
#include "bike/vkt_bike_control.hpp"

#include <cmath>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/math.hpp"
#include "platform/runtime/runtime.hpp"

using namespace berm;

namespace {

void playIfSet(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get())
        s->Play();
}

} // namespace

// built_ turns true only on the last line, and both Update and FixedUpdate return while it is
// false. A missing rigid body is logged but does not stop the set-up: Update still poses the
// visible parts, while FixedUpdate does nothing.
void VKT_BikeControl::Awake() {
    // NeutralGear starts true, and driveAndSteer gives no motor torque while it is set, so the
    // automatic gearbox has to clear it before the first step.
    if (bikeSetting.automaticGear)
        NeutralGear = false;

    if (auto* body = GetComponent<Rigidbody>())
        myRigidbody = body->ref<Rigidbody>();
    else
        runtime().log().error("VKT_BikeControl: no rigid body on " + gameObject().name());
    // The rest rotation is kept because Update rebuilds the handlebar pose from it every frame;
    // turning the current rotation instead would add up.
    if (Transform* steerPiece = bikeSetting.bikeSteer.get())
        SteerRotation = steerPiece->localRotation();

    const ConnectWheel& cw = bikeWheels.wheels;
    if (!cw.wheelFront || !cw.wheelBack || !cw.AxleFront || !cw.AxleBack) {
        runtime().log().error("VKT_BikeControl: wheelFront, wheelBack, AxleFront and AxleBack "
                              "must all be set on " +
                              gameObject().name());
        return;
    }
    // The order matters: the physics step treats index 1 as the rear wheel. The front wheel steers
    // and is not driven, the rear wheel is driven and has a steering limit of 0.
    wheels[0] = SetWheelComponent(cw.wheelFront, cw.AxleFront, false, bikeSetting.maxSteerAngle);
    wheels[1] = SetWheelComponent(cw.wheelBack, cw.AxleBack, true, 0);

    const WheelSetting& ws = bikeWheels.setting;
    for (WheelComponent& w : wheels) {
        Transform& t = w.collider->transform();
        Vec3 p = t.localPosition();
        t.setLocalPosition({0, p.y, p.z}); // both wheels on the centre line

        WheelCollider& c = *w.collider;
        c.suspensionDistance = ws.Distance;
        c.suspensionSpring.spring = bikeSetting.springs;
        c.suspensionSpring.damper = bikeSetting.dampers;
        c.radius = ws.Radius;
        c.mass = ws.Weight;
        c.forwardFriction.asymptoteValue = 0.5f;
        c.forwardFriction.extremumSlip = 0.4f;
        c.forwardFriction.asymptoteSlip = 0.8f;
        // On the front wheel this stiffness stays; on the rear wheel stepWheel overwrites it each
        // physics step with a value divided by slip.
        c.forwardFriction.stiffness = bikeSetting.stiffness;
        c.sidewaysFriction.asymptoteValue = 0.75f;
        c.sidewaysFriction.extremumSlip = 0.2f;
        c.sidewaysFriction.asymptoteSlip = 0.5f;
        c.sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
    built_ = true;
}

VKT_BikeControl::WheelComponent VKT_BikeControl::SetWheelComponent(const Ref<Transform>& wheel,
                                                                   const Ref<Transform>& axle,
                                                                   bool drive, float maxSteer) {
    // The collider sits on its own child object, which takes the wheel's position but the bike's
    // rotation, so the way the visible wheel is turned does not affect it.
    GameObject& holder = runtime().createObject(wheel->name() + "WheelCollider", &transform());
    holder.transform().setPosition(wheel->position());
    holder.transform().setRotation(transform().rotation());

    WheelComponent result;
    result.pos_y = holder.transform().localPosition().y;
    WheelCollider& collider = holder.addComponent<WheelCollider>();
    holder.setLayer("TransparentFX");

    result.drive = drive;
    result.wheel = wheel;
    result.axle = axle;
    result.collider = collider.ref<WheelCollider>();
    result.maxSteer = maxSteer;
    // Rest position of the axle; groundContact keeps the axle within the suspension travel above
    // and below this height.
    result.startPos = axle->localPosition();
    return result;
}

// Gear 0 stands for both reverse and neutral, told apart by NeutralGear. A manual gearbox
// therefore climbs reverse (0, false), neutral (0, true), then 1; the automatic one goes from 0
// straight to 1. With the six default ratios the top gear is 5, and an empty list gives -1, so no
// shift happens.
void VKT_BikeControl::ShiftUp() {
    float t = static_cast<float>(runtime().time().timeSinceLevelLoad());
    int topGear = static_cast<int>(bikeSetting.gears.size()) - 1;
    if (t < shiftDelay || currentGear >= topGear)
        return;
    playIfSet(bikeSounds.switchGear);
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;
    }
    // Both shift directions share this lock: a shift up at time 10 blocks every shift until 11,
    // whereas a shift down blocks for only 0.1.
    shiftDelay = t + 1;
    shiftTime = 1;
}

void VKT_BikeControl::ShiftDown() {
    float t = static_cast<float>(runtime().time().timeSinceLevelLoad());
    // Gear 0 is the bottom only when not in neutral, since neutral still has reverse below it.
    if (t < shiftDelay || (currentGear <= 0 && !NeutralGear))
        return;
    playIfSet(bikeSounds.switchGear);
    if (bikeSetting.automaticGear) {
        // Neutral is never engaged with the automatic gearbox; never go below reverse.
        if (currentGear > 0)
            --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear == 1) {
        if (!NeutralGear) {
            currentGear = 0;
            NeutralGear = true;
        }
    } else {
        --currentGear;
    }
    shiftTime = 2;
    shiftDelay = t + 0.1f;
}

void VKT_BikeControl::Update() {
    if (!built_)
        return;
    const BikeSetting& s = bikeSetting;
    Input& input = runtime().input();
    float dt = runtime().time().deltaTime();

    if (activeControl && !s.automaticGear) {
        if (input.GetKeyDown("page up"))
            ShiftUp();
        if (input.GetKeyDown("page down"))
            ShiftDown();
    }

    // The lean follows the smoothed steering and grows with speed. With the defaults, full steer
    // gives a steer2 target of -30, and at speed 50 the lean target is -30 * 1.5 * 0.5 = -22.5
    // degrees. At a standstill it is 0.
    steer2 = angleLerp(steer2, steer * -s.maxSteerAngle, dt * 10);
    MotorRotation = angleLerp(MotorRotation, steer2 * s.maxTurn * clamp01(speed / 100), dt * 5);

    if (Transform* steerPiece = s.bikeSteer.get()) {
        float frontSteer = wheels[0].collider ? wheels[0].collider->steerAngle : 0.0f;
        steerPiece->setLocalRotation(SteerRotation * Euler(0, frontSteer, 0));
    }

    // Returning here skips MoveRotation, so a crashed bike is free to fall over; FixedUpdate lifts
    // the roll constraint for the same state.
    if (crash) {
        if (Transform* body = s.MainBody.get())
            body->setLocalRotation(identityRotation());
        Wheelie = 0;
        return;
    }

    // A bike lying past 90 degrees is levelled to 180 instead of 0, so it stays upside down and is
    // not spun through half a turn.
    float roll = transform().eulerAngles().z;
    flipRotate = (roll > 90 && roll < 270) ? 180.0f : 0.0f;

    Wheelie = clamp(Wheelie, 0, s.maxWheelie);
    if (shifting) {
        // The lift slows as speed grows. The pace never falls below that of speed 50,
        // so a standstill cannot produce an infinite step.
        float pace = speed / 50;
        if (!(pace > 1))
            pace = 1;
        Wheelie += s.speedWheelie * dt / pace;
    } else {
        // With the default 30 the lift sinks at 78 degrees a second. Until it reaches 0,
        // groundContact counts the front wheel as off the ground.
        Wheelie = approach(Wheelie, 0, s.speedWheelie * 2 * dt * 1.3f);
    }

    float localRoll = transform().localEulerAngles().z;
    // The rigid body receives only the roll correction, while lean and wheelie go to MainBody, so
    // the visible pose does not tilt the physics body. A local roll of 5 with flipRotate 0 gives a
    // correction of -5.
    deltaRotation1 = Euler(-Wheelie, 0, MotorRotation + flipRotate - localRoll);
    deltaRotation2 = Euler(0, 0, flipRotate - localRoll);

    if (Rigidbody* body = myRigidbody.get())
        body->MoveRotation(body->rotation() * deltaRotation2);
    if (Transform* body = s.MainBody.get())
        body->setLocalRotation(deltaRotation1);
}

void VKT_BikeControl::OnCollisionEnter(Collision& /*collision*/) {
    playIfSet(bikeSounds.lowCrash);
}

void VKT_BikeControl::listOperations(Operations& ops) {
    ops.add("ShiftUp", &VKT_BikeControl::ShiftUp);
    ops.add("ShiftDown", &VKT_BikeControl::ShiftDown);
}

const VKT_BikeControl::WheelComponent& VKT_BikeControl::wheelComponent(int index) const {
    return berm::at(wheels, index, "wheels");
}

// The band is compared as a float before the cast, so a huge value cannot overflow the int, and
// NaN or a negative speed ends at index 0. For example 1900 / 250 = 7.6 gives band 7, efficiency
// 1.0, while 5500 gives 22, cut to 21, efficiency 0.05.
float VKT_BikeControl::efficiencyAt(float rpm) const {
    constexpr int kLastBand = 21;
    float band = std::floor(rpm / efficiencyTableStep);
    int index = 0;
    if (band >= kLastBand)
        index = kLastBand;
    else if (band > 0)
        index = static_cast<int>(band);
    return efficiencyTable[static_cast<std::size_t>(index)];
}

// Null until surfaceEffects has created the effect at that wheel's first ground contact.
GameObject* VKT_BikeControl::wheelParticle(int index) const {
    return berm::at(Particle, index, "Particle").get();
}
