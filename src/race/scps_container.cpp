/*
 * Collects the editor drawing of the waypoint loop as plain lists, skipping empty entries of wp so
 * that lines join the neighbours that remain.
 */
#include "race/scps_container.hpp"

SCPSContainer::Gizmos SCPSContainer::OnDrawGizmos() const {
    const berm::Color magenta{1, 0, 1, 0.3f};
    const berm::Color blue = berm::Color::blue();
    Gizmos g;
    std::vector<berm::Vec3> points;
    for (std::size_t k = 0; k < wp.size(); ++k) {
        berm::Transform* t = wp[k].get();
        if (!t)
            continue;
        // Judged by the index in wp, so an empty final entry leaves no white sphere.
        const bool last = k + 1 == wp.size();
        g.spheres.push_back({t->position(), WaypointRadius, last ? berm::Color::white() : magenta});
        points.push_back(t->position());
    }
    for (std::size_t k = 1; k < points.size(); ++k)
        g.lines.push_back({points[k - 1], points[k], blue});
    if (points.size() > 1)
        g.lines.push_back({points.back(), points.front(), blue});
    return g;
}
