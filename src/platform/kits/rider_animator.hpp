#pragma once
// The rider's animation player: plays named animations ("manual", "bannyhope",
// "backflip360", "rightflip180") and remembers what it played. When the rider
// object carries an animator or a clip player, the name is passed on to it.
//
// It also keeps the rider's pose for a model to show, refreshed every frame
// from the bike it rides: the crank's angle (the legs follow the pedals), the
// bike's lean and steering, and how far the rider stands up (in the air and
// through a hop) or tucks in (through a flip or a half turn), and whether the
// rider has come off.
#include <deque>
#include <string>
#include <string_view>

#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/object.hpp"

namespace berm {

class RiderAnimator;
template <> struct RefTypeName<RiderAnimator> {
    static const char* name() { return "RiderAnimator"; }
};

// What a rider model needs to pose its rider this frame.
struct RiderPose {
    float crankAngle = 0; // degrees, 0 to 360: the right pedal's turn about the axle
    float lean = 0;       // degrees from upright, positive leaning right
    float steer = 0;      // degrees the bars are turned, positive right
    float standing = 0;   // 0 seated, 1 standing on the pedals (in the air, in a hop)
    float tuck = 0;       // 0 riding, 1 tucked in tight (in a flip or a half turn)
    bool pedalling = false;
    bool crashed = false; // off the bike
};

class RiderAnimator : public Behaviour {
public:
    static constexpr std::size_t kHistory = 32;
    // Seconds a hop keeps the rider standing, and how fast standing and tucking
    // blend in and out (per second).
    static constexpr float kHopStand = 0.6f;
    static constexpr float kBlendRate = 6;

    // ---- editor surface ----
    // The bike ridden; when empty, the BikePhysics on the rider's parents.
    Ref<BikePhysics> bike;
    // The crank turned by the pedalling (optional); without it the crank turns
    // with the rear wheel while the rider pedals.
    Ref<Transform> crank;

    // Plays `name`; an empty name logs an error and changes nothing.
    void Play(std::string_view name);

    // The animation played last ("" before the first).
    const std::string& current() const { return current_; }
    // The last kHistory names played, oldest first.
    const std::deque<std::string>& played() const { return played_; }
    int playCount() const { return count_; }
    // Game time of the last play.
    double lastPlayTime() const { return lastTime_; }

    // The pose as of the last frame.
    const RiderPose& pose() const { return pose_; }

    void LateUpdate() override;
    void listOperations(Operations& ops) override;

private:
    void playByName(const std::string& name) { Play(name); }
    BikePhysics* ridden();
    float crankAngleNow(const BikePhysics* b, bool pedalling, float dt);

    std::string current_;
    std::deque<std::string> played_;
    int count_ = 0;
    double lastTime_ = 0;
    double hopUntil_ = -1;
    float ownCrank_ = 0;
    RiderPose pose_;
};

} // namespace berm
