#pragma once
// Steers a computer rider along a closed loop of waypoints: each physics step
// it turns the rider's object towards the current waypoint by a limited angle
// and moves on to the next waypoint when close enough. The rider's controls
// pedal it forward; the bicycle physics drives it along its facing.
#include <vector>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class myControls;

class mover : public berm::Behaviour {
public:
    // Turn errors up to this many degrees are left alone.
    static constexpr float kDeadBand = 5;

    // Parent object whose descendants are the waypoints, in hierarchy order.
    berm::Ref<berm::GameObject> WaypointParent;
    // The waypoint loop, filled on the first frame. Its length is the loop's
    // length: slots beyond the gathered waypoints keep their editor values.
    std::vector<berm::Ref<berm::Transform>> waypoints;
    // All movers steer only while this is set: raised by the start sequence,
    // cleared when the player crosses the finish.
    static inline bool isrunning = false;
    float speed = 5; // not used
    // Distance at which a waypoint counts as reached.
    float accuracy = 1;
    // Largest turn, degrees per second.
    float rotSpeed = 2;
    float turntime = 1; // not used
    // The rider's controls, found on the first frame.
    berm::Ref<myControls> mycntrl;

    void Start() override;
    void FixedUpdate() override;
    void listOperations(berm::Operations& ops) override;

    // Straight ahead: clears the steering flags of the rider's controls.
    void goNeutral();
    // Clears `forward`; nothing else.
    void brakee();

    int currentWaypointIndex() const { return currentWaypoint; }
    const std::vector<berm::Ref<berm::Transform>>& gatheredWaypoints() const { return waypoints1; }
    bool forwardFlag() const { return forward; }

    // One steering step from `rotation` at `position` towards `target`: no
    // change within the dead band, else a turn of at most `maxDegrees`.
    static berm::Quat steerTowards(const berm::Quat& rotation, const berm::Vec3& position,
                                   const berm::Vec3& target, float maxDegrees);

private:
    // The current waypoint, or null (logged once) when its slot is empty.
    berm::Transform* currentTarget();
    void advance();

    std::vector<berm::Ref<berm::Transform>> waypoints1;
    int currentWaypoint = 0;
    bool forward = false;
    bool reportedBadSlot_ = false;
};

template <> struct berm::RefTypeName<mover> {
    static const char* name() { return "mover"; }
};
