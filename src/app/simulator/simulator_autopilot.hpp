#pragma once
// The simulator's autopilot: rides the player's bike round the track through
// the keyboard mapping a player uses (the "Vertical" and "Horizontal" axes,
// the full-pedal key "2", the reverse key "c") and the reset button.
//
// It follows the road's centre line (the computer riders' middle line, which
// runs along the road every few metres) by pure pursuit of a point a little
// ahead, keeps out of the way of solid obstacles on the road, slows for the
// bends ahead, keeps the bars straight in the air, and puts the bike back on
// the road when it has left it or is stuck.
#include <cstddef>
#include <vector>

#include "platform/runtime/math.hpp"
#include "platform/runtime/ref.hpp"

namespace berm {
class BikePhysics;
class GameObject;
class Transform;
class Runtime;
} // namespace berm

namespace content {

class Autopilot {
public:
    // Reads the line to follow and the obstacles from the loaded race scene;
    // `loop` (the standings' waypoints) is the line when the scene has no
    // riders' line.
    void setup(berm::Runtime& rt, const std::vector<berm::Vec3>& loop);
    bool ready() const { return path_.size() >= 3; }

    // One frame of riding `bike`. `started`: the race is on (the countdown is
    // over), so standing still means being stuck.
    void drive(berm::Runtime& rt, berm::GameObject& bike, bool started);

    // Hands go off the bars: no pedalling, no steering, no keys held.
    void release(berm::Runtime& rt);

private:
    struct Point {
        berm::Vec3 position{0};
        berm::Vec3 right{1, 0, 0}; // across the road, to the right, level
        float s = 0;               // distance along the line from its first point
        float halfWidth = 3;       // half the road's width there
        float maxSpeed = 1e9f;     // m/s the bend there allows
    };
    struct Obstacle {
        float s = 0;      // along the line
        float offset = 0; // right of the centre
        float halfAcross = 0, halfAlong = 0;
        float clearance = 0; // kept between the bike's centre and its sides
    };
    struct Place {
        std::size_t segment = 0;
        float s = 0;
        float offset = 0; // right of the centre
        float below = 0;  // metres under the road
        float distance = 0;
    };

    Place project(const berm::Vec3& p, std::size_t segment) const;
    Place locate(const berm::Vec3& p);
    float wrap(float s) const; // into [0, length)
    std::size_t pointBefore(float s) const;
    berm::Vec3 at(float s, float offset) const;
    float halfWidthAt(float s) const;
    // Where to ride across the road at `s`, for a bike at `bikeS` riding
    // `current` metres right of the centre.
    float offsetAt(float s, float bikeS, float current) const;
    float speedLimit(float s) const;
    // The other riders close ahead that the bike would run into, as obstacles.
    void watchRiders(const berm::GameObject& bike, const Place& here, float speed);
    // Learns how much of the asked turn the bike rides (see turnGain_).
    void learnTurnGain(const berm::Transform& t, float speed, bool steady, float dt);
    void pressReset(berm::Runtime& rt);
    void setFullPedal(berm::Runtime& rt, bool on);
    void setReverse(berm::Runtime& rt, const berm::BikePhysics* physics, bool on);

    std::vector<Point> path_;
    std::vector<Obstacle> obstacles_;
    std::vector<berm::Ref<berm::BikePhysics>> others_; // every bike in the race
    std::vector<Obstacle> riders_;                     // this frame's riders in the way
    float length_ = 0;
    bool tracking_ = false;
    std::size_t segment_ = 0;
    berm::Vec3 lastPosition_{0};
    bool fullPedal_ = false, reverseKey_ = false;
    long slowFrames_ = 0;    // frames in a row nearly at rest
    long offRoadFrames_ = 0; // frames in a row off the road
    long backingFrames_ = 0; // frames left of backing away
    long cooldown_ = 0;      // frames before the reset button may be pressed again
    int rescues_ = 0;        // back-ups since the bike last got going
    float rescueS_ = 0;      // where the first of them began
    // The share of the curvature its bars ask that the bike rides, learnt as it goes.
    float turnGain_ = 1;
    float askedCurvature_ = 0; // 1/m, asked on the last frame
    float lastYaw_ = 0;        // heading on the last frame, radians
    bool haveYaw_ = false;
};

} // namespace content
