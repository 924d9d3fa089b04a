/*
 * Runs the motorbike camera and its HUD. Start picks the bike to follow and copies its viewpoints;
 * each Update then looks up the bike's components afresh, handles the keys, refreshes the HUD and
 * field of view, and finally moves the camera by the chase or the viewpoint path, as Switch
 * selects. The touch entry points bypass Update and write straight into the bike's controller,
 * found through bike(). Missing widgets and views are reported through warnOnce, since they would
 * otherwise be logged every frame.
 */
#include "bike/vkt_bike_camera.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "bike/police_light_bar.hpp"
#include "bike/vkt_bike_control.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace bike_camera {

// Approximates the spring's exponential decay with a polynomial in x, which stays stable for long
// frames. From 0 towards 10 with no velocity, time 0.3 and dt 0.02, omega is 6.67, x is 0.133 and
// e is 0.875, so the result is about 0.08 and the velocity about 7.8. The caller must keep
// velocity between calls, or each step would start from rest. The 0.0001 floor keeps a zero time
// from dividing by zero.
float dampTowards(float current, float target, float& velocity, float time, float dt) {
    const float s = std::max(0.0001f, time);
    const float omega = 2.0f / s;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    float result = target + (change + temp) * e;
    velocity = (velocity - omega * temp) * e;
    const bool passed =
        (current < target && result > target) || (current > target && result < target);
    // Landing on the target also drops the velocity, otherwise the next step would carry on past
    // it.
    if (passed) {
        result = target;
        velocity = 0;
    }
    return result;
}

// Adds one degree per 10 units of speed, so 150 gives 75; negative speeds stay at 60.
float fieldOfViewFor(float speed) {
    return berm::clamp(speed / 10.0f + 60.0f, 60.0f, 90.0f);
}

// Adds one degree per 20 RPM: 2000 gives 100 - 175 = -75. The lower limit of -180 takes effect
// only below -100 RPM.
float needleAngleFor(float motorRPM) {
    return berm::clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
}

} // namespace bike_camera

namespace {

constexpr float kViewTurnRate = 5; // viewpoint rotation catch-up, per second

// Shortest-path linear interpolation of rotations, normalised; t limited to [0, 1].
berm::Quat lerpRotation(const berm::Quat& a, berm::Quat b, float t) {
    t = berm::clamp01(t);
    // q and -q are the same rotation; negating one when the dot product is negative makes the
    // blend take the shorter way round.
    if (glm::dot(a, b) < 0)
        b = -b;
    berm::Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                 a.z + (b.z - a.z) * t);
    // Blending the components shortens the quaternion, so it must be scaled back to unit length to
    // be a rotation.
    return glm::normalize(q);
}

} // namespace

void VKT_BikeCamera::listOperations(berm::Operations& ops) {
    ops.add("BikeAccelForward", &VKT_BikeCamera::BikeAccelForward);
    ops.add("BikeAccelBack", &VKT_BikeCamera::BikeAccelBack);
    ops.add("BikeSteer", &VKT_BikeCamera::BikeSteer);
    // Registered through the int wrapper, as is BikeShift below, so any non-zero number arrives as
    // true.
    ops.add("BikeHandBrake", &VKT_BikeCamera::handBrakeOp);
    ops.add("BikeShift", &VKT_BikeCamera::shiftOp);
    ops.add("CameraSwitch", &VKT_BikeCamera::CameraSwitch);
    ops.add("RestBike", &VKT_BikeCamera::RestBike);
    ops.add("PoliceLightSwitch", &VKT_BikeCamera::PoliceLightSwitch);
    ops.add("ShowBikeUI", &VKT_BikeCamera::ShowBikeUI);
}

void VKT_BikeCamera::warnOnce(const std::string& what) {
    // The whole message is the key, so the same problem with another view index or bike name is
    // still reported once.
    if (warned_.insert(what).second)
        runtime().log().error(fmt::format("VKT_BikeCamera: {}", what));
}

// A switch manager's current bike replaces any target set beforehand. Without a manager the preset
// target is kept, and it is an error only if that is empty too.
void VKT_BikeCamera::Start() {
    if (VKT_TruckSwitchManager* manager = _truckswitchmanager.get()) {
        if (berm::GameObject* cycle = manager->currentCycle.get())
            target = cycle->transform().ref();
        else
            runtime().log().error("VKT_BikeCamera: the bike switch has no current bike");
    } else if (!target) {
        runtime().log().error("VKT_BikeCamera: _truckswitchmanager is not set");
    }
    berm::Transform* followed = target.get();
    if (!followed)
        return;
    auto* control = followed->gameObject().getComponent<VKT_BikeControl>();
    if (!control) {
        runtime().log().error(fmt::format("VKT_BikeCamera: {} has no VKT_BikeControl",
                                          followed->gameObject().name()));
        return;
    }
    bikeScript = control->ref<VKT_BikeControl>();
    if (auto* body = followed->gameObject().getComponent<berm::Rigidbody>())
        myRigidbody = body->ref<berm::Rigidbody>();
    // The viewpoints and rider are copied only here; Update refreshes the controller and body
    // references but not these.
    cameraSwitchView = control->bikeSetting.cameraSwitchView;
    BikerMan = control->bikeSetting.bikerMan;
}

// Prefers the cached controller and falls back to a lookup on the target, so a button pressed
// before the first Update still reaches the bike. Returns null when there is no target or it has
// no controller.
VKT_BikeControl* VKT_BikeCamera::bike() {
    if (VKT_BikeControl* control = bikeScript.get())
        return control;
    if (berm::Transform* followed = target.get())
        if (auto* control = followed->gameObject().getComponent<VKT_BikeControl>()) {
            bikeScript = control->ref<VKT_BikeControl>();
            return control;
        }
    return nullptr;
}

void VKT_BikeCamera::Update() {
    berm::Transform* followed = target.get();
    if (!followed)
        return;
    berm::GameObject& bikeObject = followed->gameObject();
    auto* control = bikeObject.getComponent<VKT_BikeControl>();
    // Assigned even when nothing is found, so a changed target never leaves the previous bike's
    // controller in the cache.
    bikeScript = control ? control->ref<VKT_BikeControl>() : berm::Ref<VKT_BikeControl>();
    auto* body = bikeObject.getComponent<berm::Rigidbody>();
    myRigidbody = body ? body->ref<berm::Rigidbody>() : berm::Ref<berm::Rigidbody>();

    berm::Runtime& rt = runtime();
    const berm::Input& input = rt.input();
    if (input.GetKeyDown("g"))
        RestBike();
    if (input.GetKeyDown("r"))
        rt.LoadScene(rt.activeSceneName());
    if (input.GetKeyDown("e"))
        PoliceLightSwitch();

    if (control) {
        ShowBikeUI();
        if (auto* camera = GetComponent<berm::Camera>())
            camera->fieldOfView = bike_camera::fieldOfViewFor(control->speed);
        else
            warnOnce("there is no camera on this object");
    } else {
        warnOnce(fmt::format("{} has no VKT_BikeControl", bikeObject.name()));
    }

    if (input.GetKeyDown("c"))
        CameraSwitch();

    // A crash freezes the camera where it is. The check comes after the keys and HUD, which
    // therefore keep working.
    if (control && control->crash)
        return;

    const float dt = rt.time().deltaTime();
    if (Switch >= 1)
        showViewpoint(dt);
    else
        followBike(dt);
}

// Smooths only the heading; pitch is fixed and roll is zero, so the bike's leaning doesn't tilt
// the view.
void VKT_BikeCamera::followBike(float dt) {
    berm::Transform& cam = transform();
    const berm::Transform& followed = *target;
    const float current = cam.eulerAngles().y;
    // Expresses the goal as the current yaw plus the shortest turn. From 350 to a bike heading of
    // 10 the goal is 370, so the camera turns 20 degrees forward and not 340 back.
    const float wanted = current + berm::deltaAngle(current, followed.eulerAngles().y);
    const float yaw = bike_camera::dampTowards(current, wanted, yVelocity, smooth, dt);
    cam.setEulerAngles({Angle, yaw, 0});
    // Must follow the rotation: cam.back() has to come from the new angles for the bike to stay
    // centred in the view.
    cam.setPosition(followed.position() + berm::Vec3(0, height, 0) + cam.back() * distance);
}

void VKT_BikeCamera::showViewpoint(float dt) {
    const int index = Switch - 1;
    if (!berm::inRange(cameraSwitchView, index)) {
        warnOnce(fmt::format("view {} is outside cameraSwitchView (size {})", index,
                             cameraSwitchView.size()));
        return;
    }
    berm::Transform* view = cameraSwitchView[static_cast<size_t>(index)].get();
    if (!view) {
        warnOnce(fmt::format("cameraSwitchView {} is not set", index));
        return;
    }
    berm::Transform& cam = transform();
    cam.setPosition(view->position());
    // The position snaps to the viewpoint while the rotation eases in: a 0.02 s frame covers a
    // tenth of the remaining turn, and frames of 0.2 s or more complete it.
    cam.setRotation(lerpRotation(cam.rotation(), view->rotation(), dt * kViewTurnRate));
}

void VKT_BikeCamera::CameraSwitch() {
    ++Switch;
    // With two viewpoints Switch runs 0, 1, 2, 0; with none it drops straight back to 0, the chase
    // view.
    if (static_cast<int>(cameraSwitchView.size()) < Switch)
        Switch = 0;
}

void VKT_BikeCamera::RestBike() {
    runtime().LoadScene(0);
}

void VKT_BikeCamera::PoliceLightSwitch() {
    berm::Transform* followed = target.get();
    if (!followed)
        return;
    auto* bar = followed->gameObject().getComponentInChildren<PoliceLightBar>(true);
    if (!bar)
        return;
    // Flipped only once a light bar is found, so pressing the key on a bike without one leaves the
    // state alone.
    PLValue = (PLValue + 1) % 2;
    bar->activeLight = PLValue == 1;
}

void VKT_BikeCamera::ShowBikeUI() {
    VKT_BikeControl* control = bike();
    if (!control) {
        warnOnce("there is no bike to show on the HUD");
        return;
    }
    const float speed = control->speed;
    gearst = control->currentGear;

    if (berm::Text* text = BikeUI.speedText.get())
        // A speed that is not a finite number shows as 0 rather than a garbage integer.
        text->text = std::to_string(std::isfinite(speed) ? static_cast<long long>(speed) : 0LL);
    else
        warnOnce("BikeUI.speedText is not set");

    if (berm::Text* text = BikeUI.GearText.get()) {
        const std::string number = std::to_string(gearst);
        bool showNumber = false, showReverse = false;
        // An automatic bike shows N at speed 1 or below, whatever its gear; above that it shows a
        // positive gear's number, or R for gear 0 and lower. A manual bike ignores speed: N while
        // NeutralGear is set, R in gear 0, otherwise the number.
        if (control->bikeSetting.automaticGear) {
            showNumber = gearst > 0 && speed > 1;
            showReverse = !showNumber && speed > 1;
        } else if (!control->NeutralGear) {
            showNumber = gearst != 0;
            showReverse = !showNumber;
        }
        if (showNumber) {
            text->text = number;
            text->color = berm::Color::green();
        } else if (showReverse) {
            text->text = "R";
            text->color = berm::Color::red();
        } else {
            text->text = "N";
            text->color = berm::Color::white();
        }
    } else {
        warnOnce("BikeUI.GearText is not set");
    }

    // An RPM that is not finite keeps the last valid angle, so the needle holds still.
    if (std::isfinite(control->motorRPM))
        thisAngle = bike_camera::needleAngleFor(control->motorRPM);
    if (berm::Image* needle = BikeUI.tachometerNeedle.get())
        needle->transform().setRotation(berm::Euler(0, 0, -thisAngle));
    else
        warnOnce("BikeUI.tachometerNeedle is not set");

    // powerShift is scaled from a 0 to 100 range to the bar's fraction, so 50 fills half.
    if (berm::Image* bar = BikeUI.barShiftGUI.get())
        bar->setFillAmount(control->powerShift / 100.0f);
    else
        warnOnce("BikeUI.barShiftGUI is not set");
}

// ---- touch mode ----

void VKT_BikeCamera::BikeAccelForward(float amount) {
    // The amount is passed on unscaled and unlimited, and the touch handlers below do the same.
    // Errors here are logged on every call, not once.
    if (VKT_BikeControl* control = bike())
        control->accelFwd = amount;
    else
        runtime().log().error("VKT_BikeCamera: there is no bike to accelerate");
}

void VKT_BikeCamera::BikeAccelBack(float amount) {
    if (VKT_BikeControl* control = bike())
        control->accelBack = amount;
    else
        runtime().log().error("VKT_BikeCamera: there is no bike to accelerate");
}

void VKT_BikeCamera::BikeSteer(float amount) {
    if (VKT_BikeControl* control = bike())
        control->steerAmount = amount;
    else
        runtime().log().error("VKT_BikeCamera: there is no bike to steer");
}

void VKT_BikeCamera::BikeHandBrake(bool HBrakeing) {
    if (VKT_BikeControl* control = bike())
        control->brake = HBrakeing;
    else
        runtime().log().error("VKT_BikeCamera: there is no bike to brake");
}

void VKT_BikeCamera::BikeShift(bool Shifting) {
    if (VKT_BikeControl* control = bike())
        control->shift = Shifting;
    else
        runtime().log().error("VKT_BikeCamera: there is no bike to boost");
}
