#pragma once
// Safe points for racing: a race on a track whose level brings no safe points
// of its own gets them from the builder, one every few tens of metres along the
// road's centre, so that a reset puts a rider who fell or got stuck back where
// they were rather than on the starting grid.
//
// A safe point is taken once (the bike hides it as it leaves), so on its own a
// lap's last safe point would stay the reset point for the whole of the next
// lap: a reset early in lap 2 would carry the rider back over the lap line and
// count that lap again. The lap line therefore re-arms them: when the player's
// bike crosses it going along the road, every race safe point comes back and
// the one just past the line ("SafePoint 0") becomes the reset point at once.
#include <vector>

#include "platform/physics/collider.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

namespace content {

// On the lap line ("FinishLine"): re-arms the race safe points for each lap.
class SafePointLap : public berm::Behaviour {
public:
    // The safe points of the lap, in order along the road; the first is just
    // past the lap line and becomes the reset point on each crossing.
    std::vector<berm::Ref<berm::GameObject>> points;

    void OnTriggerEnter(berm::Collider& other) override;
};

} // namespace content

template <> struct berm::RefTypeName<content::SafePointLap> {
    static const char* name() { return "SafePointLap"; }
};
