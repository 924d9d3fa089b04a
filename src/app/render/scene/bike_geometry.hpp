#pragma once
// Where a bicycle's parts are, in the bike's frame space: the origin at the
// rear axle, +Z along the frame to the front axle, +Y up across it, +X to the
// right. The rider's pose and the bike's model are both built on it, so the
// feet stay on the pedals the model shows and the hands on its grips.
#include "content/riders/looks.hpp"
#include "platform/runtime/math.hpp"

namespace app {

struct BikeGeometry {
    float wheelbase = 1.05f;
    float wheelRadius = 0.3f;
    berm::Vec3 bottomBracket{0};
    float crankLength = 0.17f;
    float pedalOffset = 0.15f;        // pedal centres either side of the middle
    berm::Vec3 saddle{0};             // top of the saddle
    berm::Vec3 seatTubeTop{0};        // where the top tube and seat stays meet the seat tube
    berm::Vec3 steeringAxis{0, 1, 0}; // unit, from the front axle up the head tube
    float headTubeBottom = 0.46f;     // along the axis from the front axle
    float headTubeTop = 0.58f;
    berm::Vec3 barClamp{0};  // the stem's clamp on the bars, unsteered
    berm::Vec3 gripRight{0}; // centre of the right grip, unsteered (the left is mirrored)
    float gripLength = 0.12f;

    berm::Vec3 frontAxle() const { return {0, 0, wheelbase}; }
    berm::Vec3 rearAxle() const { return {0, 0, 0}; }
    // A point on the front end (fork, bars, grips, front wheel) turned with
    // the bars by `steer` degrees (positive right) about the steering axis.
    berm::Vec3 steered(const berm::Vec3& p, float steer) const;
    berm::Quat steerRotation(float steer) const;
    // Centre of the right (`right`) or left pedal's spindle end for a crank
    // turned `crank` degrees: at 0 the right crank points straight down, and
    // pedalling forward turns it backwards along the bottom.
    berm::Vec3 pedal(float crank, bool right) const;
};

// The geometry of a bike of `look` with its axles `wheelbase` apart and
// wheels of `wheelRadius`.
BikeGeometry bikeGeometry(const content::BikeLook& look, float wheelbase, float wheelRadius);

} // namespace app
