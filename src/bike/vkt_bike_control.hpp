#pragma once
// The motorbike controller: one two-wheeled bike on two wheel colliders. Every
// physics step it reads the rider's input (keyboard axes, or the values the HUD
// buttons write in touch mode), runs the gearbox and engine model, drives,
// brakes and steers the wheels, softens the rear tyre for power slides, runs
// the refilling boost, places the visible axles on the suspension and drives
// the sounds, brake lights and wheel particles. Every frame it leans the
// visible body into turns, tips it into a wheelie while boosting and holds the
// bike's roll upright.
#include <array>
#include <string>
#include <vector>

#include "platform/physics/physics.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/scene.hpp"
#include "platform/runtime/ui_assets.hpp"

enum class ControlMode {
    simple = 1, // keyboard axes
    touch = 2,  // values written by on-screen buttons
};

class VKT_BikeControl : public berm::Behaviour {
public:
    // ---- settings filled in the editor ----

    // Transforms of the visible wheels and of the axle pieces that follow the suspension.
    struct ConnectWheel {
        berm::Ref<berm::Transform> wheelFront;
        berm::Ref<berm::Transform> wheelBack;
        berm::Ref<berm::Transform> AxleFront;
        berm::Ref<berm::Transform> AxleBack;
    };

    // Wheel collider radius, mass and suspension travel.
    struct WheelSetting {
        float Radius = 0.3f;
        float Weight = 1000;
        float Distance = 0.2f;
    };

    struct BikeWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };

    struct BikeLights {
        std::vector<berm::Ref<berm::Light>> brakeLights;
    };

    struct BikeSounds {
        berm::Ref<berm::AudioSource> IdleEngine;
        berm::Ref<berm::AudioSource> LowEngine;
        berm::Ref<berm::AudioSource> HighEngine;
        berm::Ref<berm::AudioSource> lowCrash;
        berm::Ref<berm::AudioSource> nitro;
        berm::Ref<berm::AudioSource> switchGear;
    };

    struct BikeParticles {
        // The wheel surface effect: a template whose root carries a particle system.
        berm::Template brakeParticleTemplate;
        berm::Ref<berm::ParticleSystem> shiftParticle1;
        berm::Ref<berm::ParticleSystem> shiftParticle2;
    };

    // One kind of surface, matched by the tag of the collider a wheel stands on.
    struct HitGround {
        std::string tag = "street";
        bool grounded = false; // this surface throws particles when ridden on
        berm::AudioClipHandle brakeSound;
        berm::AudioClipHandle groundSound;
        berm::Color brakeColor = berm::Color::white();
    };

    struct BikeSetting {
        bool showNormalGizmos = false;
        std::vector<HitGround> hitGround;
        berm::Ref<berm::Transform> bikerMan;
        std::vector<berm::Ref<berm::Transform>> cameraSwitchView;
        berm::Ref<berm::Transform> MainBody;
        berm::Ref<berm::Transform> bikeSteer;
        float maxWheelie = 40;
        float speedWheelie = 30;
        float slipBrake = 3;
        float springs = 35000;
        float dampers = 4000;
        float bikePower = 120;
        float shiftPower = 150;
        float brakePower = 8000;
        berm::Vec3 shiftCentre{0, -0.6f, 0}; // centre of mass in the bike's local space
        float maxSteerAngle = 30;
        float maxTurn = 1.5f;
        float shiftDownRPM = 1500;
        float shiftUpRPM = 4000;
        float idleRPM = 700;
        float stiffness = 1;
        float currentposition = 0;
        bool automaticGear = true;
        std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f}; // [0] is reverse
        float LimitBackwardSpeed = 60;
        float LimitForwardSpeed = 220;
    };

    // Built at run time, one per wheel.
    struct WheelComponent {
        berm::Ref<berm::Transform> wheel;
        berm::Ref<berm::Transform> axle;
        berm::Ref<berm::WheelCollider> collider;
        berm::Vec3 startPos{0};
        float rotation = 0;
        float maxSteer = 0;
        bool drive = false;
        float pos_y = 0;
    };

    // An axis-aligned box.
    struct Box {
        berm::Vec3 center{0};
        berm::Vec3 size{0};
    };

    // ---- fields ----
    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;

private:
    std::array<berm::Ref<berm::GameObject>, 4> Particle;

public:
    BikeSetting bikeSetting;

private:
    berm::Quat SteerRotation{1, 0, 0, 0};

public:
    bool grounded = true;

private:
    float MotorRotation = 0;

public:
    bool crash = false;
    float steer = 0;
    bool brake = false;

private:
    float slip = 0;

public:
    bool Backward = false;
    float steer2 = 0;
    float accel = 0;

private:
    bool shifmotor = false;

public:
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;

private:
    float flipRotate = 0;

public:
    float speed = 0;

private:
    std::array<float, 22> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                          1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                          0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;

public:
    berm::Ref<berm::Rigidbody> RB;

private:
    float shiftDelay = 0;
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;

public:
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;

private:
    float wantedRPM = 0;
    float w_rotate = 0;
    berm::Ref<berm::Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0;
    berm::Quat deltaRotation1{1, 0, 0, 0};
    berm::Quat deltaRotation2{1, 0, 0, 0};

public:
    berm::Ref<berm::Transform> COMs;
    Box Bounds;
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;
    float speedmultiplayer = 0;

private:
    std::array<WheelComponent, 2> wheels; // [0] front, [1] rear

public:
    // ---- operations ----
    void ShiftUp();
    void ShiftDown();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(berm::Collision& collision) override;
    void listOperations(berm::Operations& ops) override;

    // ---- read-only views of the private state (HUD tools, tests) ----
    bool wheelsBuilt() const { return built_; }
    const WheelComponent& wheelComponent(int index) const;
    // Torque efficiency for an engine speed: the band floor(rpm / 250), limited to [0, 21].
    float efficiencyAt(float rpm) const;
    float rearSlip() const { return slip; }
    bool boostArmed() const { return shifmotor; }
    bool boosting() const { return shifting; }
    float wheelieAngle() const { return Wheelie; }
    float bodyLean() const { return MotorRotation; }
    float wantedEngineRPM() const { return wantedRPM; }
    float shiftLockUntil() const { return shiftDelay; }
    float enginePitch() const { return Pitch; }
    berm::GameObject* wheelParticle(int index) const;

private:
    WheelComponent SetWheelComponent(const berm::Ref<berm::Transform>& wheel,
                                     const berm::Ref<berm::Transform>& axle, bool drive,
                                     float maxSteer);
    void readInput();
    void updateBrakeLights();
    void automaticGearbox();
    void applyReverse();
    // One wheel's part of the physics step; returns the wheel's engine feedback.
    void stepWheel(int index, float& rpmSum, int& drivenCount);
    void brakesAndSlip(int index);
    void boost(float dt);
    void groundContact(int index, float dt);
    void surfaceEffects(int index, const berm::WheelHit& hit, float dt);
    void driveAndSteer(float efficiency, float gearRatio);
    void engineSound();

    bool built_ = false;
};

template <> struct berm::RefTypeName<VKT_BikeControl> {
    static const char* name() { return "VKT_BikeControl"; }
};
