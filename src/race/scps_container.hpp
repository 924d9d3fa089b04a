#pragma once
// The track's waypoint loop for the standings. The last waypoint is the lap line.
#include <memory>
#include <vector>

#include "platform/runtime/effects_render.hpp"
#include "platform/runtime/object.hpp"

class SCPSContainer : public berm::Behaviour {
public:
    std::vector<berm::Ref<berm::Transform>> wp;
    float WaypointRadius = 15;
    std::shared_ptr<berm::Material> SphereMaterial;

    // What the editor draws for the loop: a sphere of WaypointRadius at each
    // waypoint (white for the last, translucent magenta for the others) and a
    // line between consecutive waypoints, closing from the last to the first.
    // Missing waypoints are left out. It has no effect in play.
    struct GizmoSphere {
        berm::Vec3 center{0};
        float radius = 0;
        berm::Color color;
    };
    struct GizmoLine {
        berm::Vec3 from{0}, to{0};
        berm::Color color;
    };
    struct Gizmos {
        std::vector<GizmoSphere> spheres;
        std::vector<GizmoLine> lines;
    };
    Gizmos OnDrawGizmos() const;
};

template <> struct berm::RefTypeName<SCPSContainer> {
    static const char* name() { return "SCPSContainer"; }
};
