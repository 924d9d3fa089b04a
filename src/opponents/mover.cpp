/*
 * Steers a rider round a loop of waypoints by changing only its rotation. Start fills `waypoints`
 * from the descendants of WaypointParent and faces the first target. FixedUpdate then takes the
 * current target, moves on to the next one once within `accuracy`, and turns by a limited angle.
 * The static `isrunning` gates all movers together.
 */
#include "opponents/mover.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "bike/my_controls.hpp"
#include "platform/runtime/runtime.hpp"

void mover::listOperations(berm::Operations& ops) {
    ops.add("goNeutral", &mover::goNeutral);
    ops.add("brakee", &mover::brakee);
}

void mover::Start() {
    berm::Log& log = runtime().log();
    waypoints1.clear();
    if (berm::GameObject* parent = WaypointParent.get()) {
        berm::Transform& root = parent->transform();
        // The parent is stored as element 0 but is not a waypoint, so the count below subtracts
        // one and copying starts at index 1. With no parent the list is empty, and the count is
        // set to 0 because the unsigned subtraction would wrap.
        waypoints1.push_back(root.ref());
        for (berm::Transform* t : root.descendants())
            waypoints1.push_back(t->ref());
    } else {
        log.error(fmt::format("mover on '{}': WaypointParent is not set", gameObject().name()));
    }
    // The loop's length is the array's: it takes what fits and keeps the rest.
    const std::size_t gathered = waypoints1.empty() ? 0 : waypoints1.size() - 1;
    if (gathered > waypoints.size())
        log.error(fmt::format("mover on '{}': {} waypoints do not fit the waypoints array of "
                              "size {}; the first {} are used",
                              gameObject().name(), gathered, waypoints.size(), waypoints.size()));
    // With 10 slots, 12 gathered waypoints use the first 10, while 6 fill slots 0 to 5 and leave
    // slots 6 to 9 as they were.
    const std::size_t used = std::min(gathered, waypoints.size());
    for (std::size_t i = 0; i < used; ++i)
        waypoints[i] = waypoints1[i + 1];

    if (auto* controls = GetComponent<myControls>())
        mycntrl = controls->ref<myControls>();
    else
        log.error(fmt::format("mover on '{}': no myControls on its object", gameObject().name()));

    // Needs the filled array. This first turn has no angle limit, so the rider starts out facing
    // its target.
    if (berm::Transform* target = currentTarget())
        transform().lookAt(*target, berm::kUp);
}

// Gives null for an index outside the array or for an empty slot. One flag serves both messages,
// so only the first problem is logged.
berm::Transform* mover::currentTarget() {
    if (!berm::inRange(waypoints, currentWaypoint)) {
        if (!reportedBadSlot_)
            runtime().log().error(fmt::format("mover on '{}': currentWaypoint {} is outside the "
                                              "waypoints array of size {}",
                                              gameObject().name(), currentWaypoint,
                                              waypoints.size()));
        reportedBadSlot_ = true;
        return nullptr;
    }
    berm::Transform* t = waypoints[static_cast<std::size_t>(currentWaypoint)].get();
    if (!t && !reportedBadSlot_) {
        runtime().log().error(fmt::format("mover on '{}': waypoints[{}] is empty",
                                          gameObject().name(), currentWaypoint));
        reportedBadSlot_ = true;
    }
    return t;
}

void mover::FixedUpdate() {
    if (!isrunning || waypoints.empty())
        return;
    berm::Transform& self = transform();
    berm::Transform* target = currentTarget();
    if (!target) {
        // An empty slot is passed over so the rider keeps to the rest of the loop.
        advance();
        return;
    }
    // On arrival this same step already turns toward the next waypoint. The index moves at most
    // once per call, so closely spaced waypoints are passed one per step.
    if (berm::distance(self.position(), target->position()) < accuracy) {
        advance();
        target = currentTarget();
        if (!target)
            return;
    }
    const float dt = runtime().time().deltaTime();
    self.setRotation(
        steerTowards(self.rotation(), self.position(), target->position(), rotSpeed * dt));
}

void mover::advance() {
    ++currentWaypoint;
    // With 5 slots, index 4 becomes 5 and wraps to 0. The `>=` also brings an index that was set
    // too high back into the loop.
    if (currentWaypoint >= static_cast<int>(waypoints.size()))
        currentWaypoint = 0;
}

berm::Quat mover::steerTowards(const berm::Quat& rotation, const berm::Vec3& position,
                               const berm::Vec3& target, float maxDegrees) {
    const berm::Vec3 direction = target - position;
    // A zero direction has no heading to look along, so a rider standing on its target keeps its
    // rotation.
    if (glm::length(direction) < 1e-6f)
        return rotation;
    const berm::Quat wanted = berm::lookRotation(direction, berm::kUp);
    const float a = berm::angleBetween(rotation, wanted);
    if (a <= kDeadBand)
        return rotation;
    // slerp takes a fraction of the whole angle. At 90 degrees off with a limit of 3 the fraction
    // is 1/30, a turn of 3 degrees; when the limit exceeds the angle it is capped at 1, which
    // lands on the wanted heading without overshoot.
    return berm::slerp(rotation, wanted, std::min(1.0f, maxDegrees / a));
}

void mover::goNeutral() {
    if (myControls* controls = mycntrl.get())
        controls->goNeutral();
    else
        runtime().log().error(
            fmt::format("mover on '{}': mycntrl is not set", gameObject().name()));
}

void mover::brakee() {
    // Steering is gated by `isrunning`, not by this flag, so the rider goes on turning toward its
    // waypoints.
    forward = false;
}
