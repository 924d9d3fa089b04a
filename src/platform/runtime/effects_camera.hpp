#pragma once
// Cameras: the viewpoint the window renders from, and rays through the screen.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace berm {

class Runtime;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its transform's forward (+Z), up +Y.
class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first active and enabled camera tagged "MainCamera", in object order; null if none.
    static Camera* main(Runtime& runtime);

    // The ray from the near plane through a screen point given in pixels from
    // the bottom left, for a screen of the given size. A screen with no area
    // logs an error and gives the ray along the camera's forward.
    Ray screenPointToRay(Vec2 point, Vec2 screenSize) const;
    // The same on the screen size of the app services.
    Ray screenPointToRay(Vec2 point) const;
};

template <> struct RefTypeName<Camera> {
    static const char* name() { return "Camera"; }
};

} // namespace berm
