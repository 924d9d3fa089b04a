/*
 * Finds the parking target shortly after the start, then turns the marker towards it each frame
 * until it is close enough to hide. Update does nothing until findTarget has set `Started`; the
 * flag and the target are set in one go, with no wait between them.
 */
#include "screens/direction_helper.hpp"

#include <glm/geometric.hpp>

#include "platform/runtime/effects.hpp"
#include "platform/runtime/math.hpp"
#include "platform/runtime/runtime.hpp"

berm::Sequence Helper::findTarget() {
    if (runtime().activeSceneName() == "Garage")
        gameObject().destroy();
    co_await berm::WaitSeconds{0.02f};
    Started = true;
    berm::GameObject* park = runtime().findWithTag("ParkPlace");
    Target = park ? park->ref() : berm::Ref<berm::GameObject>();
}

void Helper::Update() {
    if (!Started)
        return;
    berm::Vec3 angles = berm::eulerAngles(transform().rotation());
    // Keeps only the heading: angles of (10, 90, 5) become (0, 90, 0). This also levels the marker
    // when there is no target to look at.
    transform().setRotation(berm::Euler(berm::Vec3(0, angles.y, 0)));
    berm::GameObject* target = Target.get();
    if (!target)
        return;
    berm::Vec3 to = target->transform().position();
    if (glm::distance(transform().position(), to) > DistanceToHide)
        transform().lookAt(to);
    else if (auto* mesh = GetComponentInChildren<berm::MeshRenderer>())
        mesh->setEnabled(false);
}
