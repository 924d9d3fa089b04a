#include "platform/runtime/effects_camera.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

Camera* Camera::main(Runtime& runtime) {
    // Standings and cameras ask every frame; the scan is only repeated after
    // the scene's objects, activity, enabled states or tags changed.
    Runtime::CachedLookup& cache = runtime.mainCameraLookup();
    if (cache.version == runtime.structureVersion())
        return static_cast<Camera*>(cache.found);
    Camera* found = nullptr;
    for (Camera* c : runtime.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag(kMainCameraTag)) {
            found = c;
            break;
        }
    cache = {runtime.structureVersion(), found};
    return found;
}

Ray Camera::screenPointToRay(Vec2 point, Vec2 screenSize) const {
    const Transform& t = transform();
    if (!(screenSize.x > 0 && screenSize.y > 0)) {
        runtime().log().error(fmt::format("Camera on '{}': no ray through a screen of {} x {}",
                                          gameObject().name(), screenSize.x, screenSize.y));
        return {t.position(), t.forward()};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float aspect = screenSize.x / screenSize.y;
    float nx = 2 * point.x / screenSize.x - 1;
    float ny = 2 * point.y / screenSize.y - 1;
    // Through the point on the plane one unit ahead, then moved to the near plane.
    Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1};
    Quat rotation = t.rotation();
    Vec3 origin = t.position() + rotation * (local * nearClipPlane);
    return {origin, glm::normalize(rotation * local)};
}

Ray Camera::screenPointToRay(Vec2 point) const {
    const AppServices& app = runtime().app();
    return screenPointToRay(
        point, Vec2(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
}

} // namespace berm
