#pragma once
// The bicycle: a rigid body on two raycast wheels, ridden from an input hub.
// Each physics step it reads the hub whose `currentBicycle` it is (the hub on
// its own object first), pedals along its heading, steers and leans, brakes,
// keeps itself upright, slows with the air, and honours the hub's restart
// requests (the game may carry them out itself through `restartLink`). The
// bars reach less the faster it goes; at a standstill without pedalling the
// rider holds it still; against a wall it runs along the wall. A computer
// rider moves aside to pass a slower bike ahead rather than push it. The
// component that runs the stunts links in through `stuntLink`: while that
// reads true the bike lets the stunt forces turn it freely and leaves its
// centre of mass alone.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/runtime/object.hpp"

namespace berm {

class Rigidbody;
class RiderInputHub;
class BikePhysics;

template <> struct RefTypeName<BikePhysics> {
    static const char* name() { return "BikePhysics"; }
};
template <> struct RefTypeName<RiderInputHub> {
    static const char* name() { return "RiderInputHub"; }
};

// One wheel of the bicycle: where it hangs on the frame and how it springs.
struct BikeWheel {
    BikeWheel() = default;
    explicit BikeWheel(const Vec3& mountPoint) : mount(mountPoint) {}

    Vec3 mount{0};         // wheel centre fully compressed, in the bike's own space
    float radius = 0.3f;   // metres
    float travel = 0.2f;   // suspension travel, metres
    float spring = 35000;  // newtons per metre
    float damper = 4000;   // newton seconds per metre
    Ref<Transform> visual; // the visible wheel, posed on the suspension and spun (optional)

    // ---- state, written each physics step ----
    bool grounded = false;
    float compression = 0; // metres of travel used
    float depth = 0;       // metres the ground reaches into the travel, beyond it when bottomed out
    Vec3 contactPoint{0};
    Vec3 contactNormal{0, 1, 0};
    float spin = 0; // visible spin angle, degrees
};

// The handling numbers of a bicycle; the defaults are a BMX with its rider.
struct BikeTuning {
    float mass = 200;                 // kilograms, rider included
    float wheelbase = 1.05f;          // metres between the axles
    float centreOfMassHeight = 0.55f; // above the bike's origin, in its own space
    float minPowerSpeed = 3.0f;       // m/s: below it pedalling pushes with the force power/this
    float reverseMaxSpeed = 2.5f;     // m/s rolling backwards
    float brakeDeceleration = 5.0f;   // m/s^2 with the rear brake on
    float rollingResistance = 0.012f; // share of the weight
    float airCoefficient = 0.2f;      // drag newtons per (m/s)^2 per unit of airRes
    float grip = 1.1f;                // tyre friction coefficient (sideways and braking)
    float maxSteerAngle = 30;         // degrees at standstill
    float highSpeedSteerAngle = 8;    // degrees at 15 m/s and above
    // Sideways pull at full lock once speed limits the lock, as a share of the
    // tyres' grip: the bars' reach shrinks with the square of the speed so
    // that full lock corners at this pull at any speed.
    float corneringGrip = 0.55f;
    float steerRate = 240;        // degrees per second the bars turn
    float maxLean = 40;           // degrees
    float massShiftLean = 12;     // degrees of lean at full sideways weight shift
    float massShiftReach = 0.15f; // metres the centre of mass moves at full weight shift
    float uprightStiffness = 8;   // per second: how fast the lean error closes
    float uprightResponse = 25;   // per second: how fast the lean rate follows
    float yawResponse = 12;       // per second: how fast the turn rate follows the bars
    float angularDrag = 7;
    float maxAngularVelocity = 7; // radians per second
};

class BikePhysics : public Behaviour {
public:
    // ---- editor surface ----
    bool AI = false;          // a computer rider: pedals with AILegsPower
    float LegsPower = 2000;   // pedalling power of the player at full pedalling, watts
    float AILegsPower = 2000; // pedalling power of a computer rider, watts (never below 0)
    float airRes = 6;         // air resistance factor (a boost lowers it)
    bool crashed = false;     // the rider is off: no pedalling, no self-righting
    bool isReverseOn = false; // pedalling rolls the bike backwards
    // The component running this bike's stunts (the pedal and crank component).
    Ref<Behaviour> myPedalControls;
    // Reads whether a stunt is in progress; checked every physics step.
    std::function<bool()> stuntLink;
    // Carries out a press of the hub's restart request (`restartBike`, the R
    // key) the game's own way, such as back to the last safe point; false
    // leaves it to the bike, which stands itself upright where it is. Called
    // once per press, however long the request is held.
    std::function<bool()> restartLink;
    // The centre-of-mass marker the pedalling sways; its local offset adds to the
    // bike's own centre of mass (optional).
    Ref<Transform> CoM;
    // The hub driving this bike when it is not on the bike's own object and
    // does not name the bike as its `currentBicycle` (optional).
    Ref<RiderInputHub> controlHub;
    // The handlebars turned with the steering (optional).
    Ref<Transform> handlebars;
    BikeWheel frontWheel{Vec3(0, 0.47f, 0.525f)};
    BikeWheel rearWheel{Vec3(0, 0.47f, -0.525f)};
    BikeTuning tuning;

    // ---- state ----
    float bikeSpeed = 0; // km/h, updated every physics step

    // Links the stunt component: `pedals` becomes `myPedalControls` and its
    // `stuntIsOn` flag is read through `stuntLink` for as long as it lives.
    template <class T> void linkPedalControls(T& pedals) {
        myPedalControls = pedals.template ref<Behaviour>();
        Ref<T> link = pedals.template ref<T>();
        stuntLink = [link] {
            const T* p = link.get();
            return p != nullptr && p->stuntIsOn;
        };
    }
    // `myPedalControls` as its own type, or null.
    template <class T> T* pedalControlsAs() const {
        return dynamic_cast<T*>(myPedalControls.get());
    }

    bool stuntIsOn() const { return stuntLink && stuntLink(); }
    Rigidbody* body() const;
    // The hub this bike listens to this step, or null.
    RiderInputHub* hub() const;
    bool grounded() const { return frontWheel.grounded || rearWheel.grounded; }
    // Signed speed along the heading, m/s (negative rolling backwards).
    float forwardSpeed() const;
    // Current steering angle of the bars, degrees (positive right).
    float steerAngle() const { return steer_; }
    // How far the bars turn at full steering at `speed` (m/s), degrees.
    float steerLimit(float speed) const;
    // Lean from upright about the heading, degrees (positive leaning right).
    float leanAngle() const;
    // The pose recorded on the first frame, used by a full restart.
    const Vec3& startPosition() const { return startPosition_; }
    const Quat& startRotation() const { return startRotation_; }

    // Stands the bike upright where it is, facing its heading, at rest.
    void restartInPlace();
    // Puts the bike back on its first-frame pose, upright and at rest.
    void restartAtStart();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void listOperations(Operations& ops) override;

private:
    struct Controls {
        float pedal = 0;   // forward pedalling 0 to 1
        float reverse = 0; // backward pedalling 0 to 1
        float braking = 0; // 0 to 1
        float steer = 0;   // -1 to 1
        float shiftForward = 0;
        float shiftSide = 0;
    };
    Controls readControls(float dt);
    void runWheel(BikeWheel& wheel, Rigidbody& rb, float dt);
    void bottomOut(Rigidbody& rb, const Vec3& up, const Vec3& mount, float force, float dt);
    void drive(Rigidbody& rb, const Controls& c, float dt);
    void keepUpright(Rigidbody& rb, const Controls& c, float dt);
    Vec3 wallNormal(const Rigidbody& rb, const Vec3& groundNormal) const;
    struct GiveWay {
        float sideSpeed = 0; // m/s to move across, along `side`
        float holdBack = 0;  // braking, 0 to 1, to stay behind a bike it cannot pass
    };
    GiveWay giveWay(const Rigidbody& rb, const Vec3& heading, const Vec3& side, float vf) const;
    void tipOver(Rigidbody& rb);
    void placeCentreOfMass(Rigidbody& rb, const Controls& c);
    void standUpright(const Vec3& position, const Vec3& heading);
    float activePower() const;

    mutable Ref<RiderInputHub> cachedHub_;
    mutable int hubSearchWait_ = 0;
    // The first body and input hub on this bike's own object, as found once:
    // components are only ever added to an object, so a first one found stays
    // the first; one not found is looked for again once the object has more
    // (`*Scanned_`: how many it had at the last look).
    template <class T> T* ownComponent(T*& found, std::size_t& scanned) const;
    mutable Rigidbody* ownBody_ = nullptr;
    mutable std::size_t ownBodyScanned_ = 0;
    mutable RiderInputHub* ownHub_ = nullptr;
    mutable std::size_t ownHubScanned_ = 0;
    Vec3 startPosition_{0};
    Quat startRotation_{1, 0, 0, 0};
    float steer_ = 0;
    float yawAsked_ = 0;           // radians per second the last step's drive turned towards
    double lastRestartAsk_ = -1e9; // game time of the last restart request seen
    double lastWallTime_ = -1e9;   // game time the frame last touched a wall
    float lastYaw_ = 0;            // heading at the last upright step, radians
    bool haveYaw_ = false;
    bool restartTaken_ = false; // the current press was carried out by restartLink
    bool hasStart_ = false;
};

// A ready bicycle: a root object with its rigid body, a frame collider and the
// bike component, standing at `position` facing `heading` (degrees of yaw).
// Tests, tools and the content build bikes with it.
GameObject& makeBicycle(Runtime& runtime, std::string name, const Vec3& position, float heading = 0,
                        Transform* parent = nullptr);

} // namespace berm
