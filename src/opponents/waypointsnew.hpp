#pragma once
// Marks a waypoint in the editor: a yellow sphere and a white line to the next marker.
#include "platform/runtime/object.hpp"

class waypointsnew : public berm::Behaviour {
public:
    static constexpr float kGizmoRadius = 2.5f;
    static inline const berm::Vec4 kGizmoColour{1, 0.92156863f, 0.015686275f, 1};
    static inline const berm::Vec4 kLineColour{1, 1, 1, 1};

    berm::Ref<berm::GameObject> nextway;

    // What the editor draws for this marker.
    struct Gizmo {
        berm::Vec3 centre{0};
        float radius = kGizmoRadius;
        berm::Vec4 colour = kGizmoColour;
        bool hasLine = false;
        berm::Vec3 lineEnd{0};
        berm::Vec4 lineColour = kLineColour;
    };
    Gizmo OnDrawGizmos() const;
};
