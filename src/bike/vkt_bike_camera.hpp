#pragma once
// The camera behind a motorbike: a chase view that follows the bike's heading
// at a fixed pitch, or one of the bike's own fixed viewpoints (C cycles them).
// It widens its field of view with speed, drives the bike HUD (speed, gear,
// tachometer needle, boost bar) and offers the entry points the on-screen
// buttons use to ride the bike in touch mode.
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

namespace berm {
class Rigidbody;
} // namespace berm
class VKT_BikeControl;
class VKT_TruckSwitchManager;

class VKT_BikeCamera : public berm::Behaviour {
public:
    // The HUD widgets.
    struct BikeUIClass {
        berm::Ref<berm::Image> tachometerNeedle;
        berm::Ref<berm::Image> barShiftGUI; // filled image: the boost level
        berm::Ref<berm::Text> speedText;
        berm::Ref<berm::Text> GearText;
    };

    // ---- editor surface ----
    berm::Ref<berm::Transform> target;   // the bike followed
    berm::Ref<berm::Transform> BikerMan; // its rider (stored only)
    float smooth = 0.3f;                 // smoothing time of the chase heading, seconds
    float distance = 5;
    float height = 1;
    float Angle = 20; // chase pitch, degrees
    std::vector<berm::Ref<berm::Transform>> cameraSwitchView;
    BikeUIClass BikeUI;
    int lineOfSightMask = 0; // not used
    // 0 = chase view, k >= 1 = viewpoint k - 1.
    int Switch = 0;
    berm::Ref<VKT_TruckSwitchManager> _truckswitchmanager;

    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // ---- touch mode: written into the followed bike's controller ----
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);

    // Next view: chase, viewpoint 1, ..., viewpoint n, chase.
    void CameraSwitch();
    // Back to the first scene.
    void RestBike();
    // Toggles the police lights of the bike, when it has a light bar.
    void PoliceLightSwitch();
    // Speed, gear, needle and boost bar of the followed bike.
    void ShowBikeUI();

    // State of the chase heading's smoothing and of the needle, for the window
    // and for tests.
    float headingVelocity() const { return yVelocity; }
    float needleAngle() const { return thisAngle; }
    int policeLightState() const { return PLValue; }

private:
    // Bool entry points as the on-screen buttons bind them (0 is false).
    void handBrakeOp(int on) { BikeHandBrake(on != 0); }
    void shiftOp(int on) { BikeShift(on != 0); }
    VKT_BikeControl* bike();
    void followBike(float dt);
    void showViewpoint(float dt);
    void warnOnce(const std::string& what);

    float yVelocity = 0;
    float xVelocity = 0; // not used
    int gearst = 0;
    float thisAngle = -150;
    float restTime = 0; // not used
    berm::Ref<berm::Rigidbody> myRigidbody;
    berm::Ref<VKT_BikeControl> bikeScript;
    int PLValue = 0;
    std::set<std::string> warned_;
};

template <> struct berm::RefTypeName<VKT_BikeCamera> {
    static const char* name() { return "VKT_BikeCamera"; }
};

namespace bike_camera {

// One step of a critically damped spring from `current` towards `target` with
// smoothing time `time`; `velocity` carries the spring's state between steps.
// The result never passes the target.
float dampTowards(float current, float target, float& velocity, float time, float dt);

// Vertical field of view for a bike speed: 60 at rest, 90 from speed 300 on.
float fieldOfViewFor(float speed);

// Tachometer needle angle for an engine RPM: -175 at 0, 90 from 5300 on.
float needleAngleFor(float motorRPM);

} // namespace bike_camera
