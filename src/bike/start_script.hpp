#pragma once
// The demo start screen: a swaying camera and phone model, three labels, and a
// tap on one of the 3D selectors loads that bicycle's demo scene.
#include <string_view>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_canvas.hpp"

class startScript : public berm::GuiBehaviour {
public:
    static constexpr std::string_view kTitle = "BMX Bicycle Demo";
    static constexpr std::string_view kMountainBikeScene = "mountainBikeDemo";
    static constexpr std::string_view kFullSuspensionScene = "fullSuspensionDemo";
    static constexpr std::string_view kMobileControlsScene = "mobileControlsDemo";

private:
    float camShift = 0.25f;
    float devShift = 0.25f;

public:
    berm::Ref<berm::Transform> menuCam;
    berm::Ref<berm::Transform> mobileDevice;

    void Update() override;
    void OnGUI(berm::ImmediateLabels& gui) override;

    float cameraShift() const { return camShift; }
    float deviceShift() const { return devShift; }

private:
    static void sway(berm::Transform& t, float& shift, float rate, float dt);
    void pick();
};

template <> struct berm::RefTypeName<startScript> {
    static const char* name() { return "startScript"; }
};
