/*
 * Runs the start screen: each frame Update sways the two optional models and then checks for a
 * press, which pick turns into a ray from the main camera. The name of the object hit selects the
 * scene to load, and other names do nothing. OnGUI draws the labels separately.
 */
#include "bike/start_script.hpp"

#include "platform/kits/touch_input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/runtime.hpp"

namespace {
constexpr float kCameraSway = 0.25f;
constexpr float kDeviceSway = 10.5f;
} // namespace

// Swings the heading around zero by switching the sign of shift. Rising past 1 degree makes it
// negative; falling through zero wraps to just under 360, and at 359 or below it turns positive
// again. Between 359 and 1 the sign is kept, which carries the swing across zero. At exactly 5
// both tests match and the second wins.
void startScript::sway(berm::Transform& t, float& shift, float rate, float dt) {
    t.rotate(berm::kUp, shift * dt, berm::Space::Self);
    const float y = t.eulerAngles().y;
    if (y >= 1 && y <= 5)
        shift = -rate;
    if (y >= 5 && y <= 359)
        shift = rate;
}

void startScript::Update() {
    const float dt = runtime().time().deltaTime();
    if (berm::Transform* cam = menuCam.get())
        sway(*cam, camShift, kCameraSway, dt);
    if (berm::Transform* device = mobileDevice.get())
        sway(*device, devShift, kDeviceSway, dt);

    berm::TouchInput input(runtime().input());
    if (input.GetMouseButtonDown(0))
        pick();
}

void startScript::pick() {
    berm::Runtime& rt = runtime();
    berm::Camera* camera = berm::Camera::main(rt);
    if (!camera) {
        rt.log().error("startScript: no main camera to pick with");
        return;
    }
    const berm::Ray ray = camera->screenPointToRay(berm::TouchInput(rt.input()).mousePosition());
    const auto hit = berm::Raycast(rt, ray.origin, ray.direction);
    if (!hit)
        return;
    const std::string& name = hit->gameObject().name();
    if (name == "dirtBike_Selector")
        rt.LoadScene(kMountainBikeScene);
    else if (name == "fullSuspBikeSelector")
        rt.LoadScene(kFullSuspensionScene);
    else if (name == "mobDevice_Selector")
        rt.LoadScene(kMobileControlsScene);
}

void startScript::OnGUI(berm::ImmediateLabels& gui) {
    const int w = runtime().app().screenWidth;
    const int h = runtime().app().screenHeight;
    const berm::Color white = berm::Color::white();
    // Positions are fractions of the screen size: on a 1280-pixel width this label starts at x =
    // 512.
    gui.label({static_cast<float>(w / 2.5), static_cast<float>(h / 16), 100, 90}, "Welcome to", 40,
              white);
    gui.label({static_cast<float>(w / 2.8), static_cast<float>(h / 6), 400, 90},
              std::string(kTitle), 40, white);
    gui.label({static_cast<float>(w / 2.6), static_cast<float>(h / 1.1), 400, 90},
              "Choose your bicycle", 30, white);
}
