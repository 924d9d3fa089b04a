#pragma once
// Turns the game's bicycles into what the window draws: reads a bike's wheels,
// bars and crank, what its rider animator was asked to play, and whether it is
// in the air or crashed, and eases the rider's pose weights from one frame to
// the next (stand up for a jump or a hop, tuck in a flip, lean back for a
// manual). The easing runs on the game's clock, so a paused game holds still
// and the same run always draws the same poses.
#include <map>

#include "app/render/scene/bicycle_view.hpp"
#include "platform/runtime/ref.hpp"

namespace berm {
class BikePhysics;
class GameObject;
} // namespace berm

namespace content {
class BikeModel;
}

namespace app {

class RiderMotion {
public:
    // Crank turns per rear wheel turn, for bikes whose crank nobody turns.
    static constexpr float kGearRatio = 2.4f;
    // How fast the pose weights follow what the rider is doing, per second.
    static constexpr float kEase = 9;

    // The view of `bike` at game time `now` (seconds).
    BicycleView viewOf(const berm::BikePhysics& bike, double now);
    // A display model: wheels on its ground, the rider seated.
    static BicycleView viewOf(const content::BikeModel& model);
    // Forgets every bike (a new scene).
    void clear() { states_.clear(); }
    std::size_t tracked() const { return states_.size(); }

private:
    struct State {
        berm::Ref<berm::GameObject> bike; // to notice a bike that is gone
        double time = 0;
        float standing = 0, tuck = 0, manual = 0;
        float crank = 0;
        float lastSpin = 0;
    };
    State& stateFor(berm::GameObject& bike, bool& fresh);
    std::map<const berm::GameObject*, State> states_;
};

} // namespace app
