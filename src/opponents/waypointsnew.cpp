/*
 * Builds the gizmo afresh from current positions; hasLine stays false when nextway yields null.
 */
#include "opponents/waypointsnew.hpp"

waypointsnew::Gizmo waypointsnew::OnDrawGizmos() const {
    Gizmo g;
    g.centre = transform().position();
    if (berm::GameObject* next = nextway.get()) {
        g.hasLine = true;
        g.lineEnd = next->transform().position();
    }
    return g;
}
