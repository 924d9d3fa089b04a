/*
 * Passes a bike's contact with the finish trigger on to the standings, but only when
 * UsesFinishLapCollider is set.
 */
#include "race/finish_line.hpp"

#include <fmt/format.h>

#include "platform/kits/bike_physics.hpp"
#include "platform/physics/collider.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/scps_manager.hpp"

void FinishLine::OnTriggerEnter(berm::Collider& other) {
    berm::Runtime& rt = runtime();
    SCPSManager* standings = rt.findObjectOfType<SCPSManager>();
    scps = standings ? standings->ref<SCPSManager>() : berm::Ref<SCPSManager>();
    if (!standings || !standings->UsesFinishLapCollider)
        return;
    // The search goes up through the parents, so a collider on a child part of the bike counts
    // too.
    if (!other.gameObject().getComponentInParent<berm::BikePhysics>())
        return;
    standings->HittedFinishLine(other);
    ++i;
    rt.log().info(fmt::format("value of i is = {}", i));
}
