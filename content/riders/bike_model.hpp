#pragma once
// Display-only bicycles: a posed bike with its rider that the window draws
// like a race bike (no physics, no wheels turning on the ground), and the
// turntable that shows it off in the garage.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace content {

// A bicycle drawn where its object stands, facing its forward, wheels on the
// object's ground plane.
class BikeModel : public berm::Behaviour {
public:
    // The garage bike (index into bikeList()) whose frame, wheels and colours
    // it shows, ridden by the player's rider; -1: a plain bike in the colours below.
    int bike = -1;
    berm::Color paint{0.9f, 0.25f, 0.15f, 1};   // the frame
    berm::Color jersey{0.9f, 0.9f, 0.9f, 1};    // the rider's top
    berm::Color helmet{0.15f, 0.15f, 0.18f, 1}; // the rider's helmet
    float wheelbase = 1.05f;                    // metres between the axles
    float wheelRadius = 0.3f;
    float steer = 0; // the bars' turn, degrees
    bool rider = true;
};

// Turns its object about the vertical at a steady rate.
class Turntable : public berm::Behaviour {
public:
    float degreesPerSecond = 20;
    float startAngle = 0;

    void Update() override;

private:
    float elapsed_ = 0;
};

} // namespace content
