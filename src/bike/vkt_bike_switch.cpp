/*
 * Hands one scene's controls and camera from bike to bike: a pass over Bikes turns activeControl
 * on for the chosen controller and off for the others, and copies the chosen bike's camera views
 * and rider into the camera.
 */
#include "bike/vkt_bike_switch.hpp"

#include <fmt/format.h>

#include "bike/vkt_bike_camera.hpp"
#include "bike/vkt_bike_control.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"

void VKT_BikeSwitch::listOperations(berm::Operations& ops) {
    ops.add("CurrentBikeActive", &VKT_BikeSwitch::CurrentBikeActive);
}

void VKT_BikeSwitch::CurrentBikeActive(int current) {
    berm::Log& log = runtime().log();
    if (!berm::inRange(Bikes, current)) {
        log.error(fmt::format("VKT_BikeSwitch: bike {} is outside Bikes (size {})", current,
                              Bikes.size()));
        return;
    }
    VKT_BikeCamera* camera = nullptr;
    if (berm::Transform* cameraObject = MyCamera.get())
        camera = cameraObject->gameObject().getComponent<VKT_BikeCamera>();
    // Only logged: the controls still change hands without a camera.
    if (!camera)
        log.error("VKT_BikeSwitch: MyCamera has no VKT_BikeCamera");

    for (size_t i = 0; i < Bikes.size(); ++i) {
        berm::Transform* bike = Bikes[i].get();
        auto* control = bike ? bike->gameObject().getComponent<VKT_BikeControl>() : nullptr;
        if (!control) {
            log.error(fmt::format("VKT_BikeSwitch: Bikes {} has no VKT_BikeControl", i));
            // An empty or wrong entry is skipped so that the remaining bikes still get their flag;
            // stopping here could leave two bikes active.
            continue;
        }
        const bool chosen = static_cast<int>(i) == current;
        if (chosen && camera) {
            camera->target = bike->ref();
            camera->Switch = 0;
            camera->cameraSwitchView = control->bikeSetting.cameraSwitchView;
            camera->BikerMan = control->bikeSetting.bikerMan;
        }
        control->activeControl = chosen;
    }
}
