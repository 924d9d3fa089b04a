#include "app/render/scene/bike_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace app {

using berm::Vec3;

namespace {
constexpr float kChainStay = 0.36f;   // rear axle to bottom bracket, along the frame
constexpr float kBracketDrop = 0.01f; // the bracket a little below the axles
constexpr float kSeatTubeAngle = 71;  // degrees from the ground, leaning back
constexpr float kStemRise = 0.05f;    // the clamp above the head tube's top
constexpr float kBarRise = 0.2f;      // the grips above the clamp
constexpr float kBarSweep = 0.05f;    // and behind it
constexpr float kGripOut = 0.33f;     // grip centres either side
} // namespace

BikeGeometry bikeGeometry(const content::BikeLook& look, float wheelbase, float wheelRadius) {
    BikeGeometry g;
    g.wheelbase = std::clamp(wheelbase, 0.6f, 2.0f);
    g.wheelRadius = std::clamp(wheelRadius, 0.1f, 0.6f);
    g.bottomBracket = Vec3(0, -kBracketDrop, kChainStay * g.wheelbase / 1.05f);
    const float seatRad = kSeatTubeAngle * berm::kDeg2Rad;
    const Vec3 seatDir(0, std::sin(seatRad), -std::cos(seatRad));
    const float saddle = std::clamp(look.saddleHeight, 0.4f, 0.8f);
    g.saddle = g.bottomBracket + seatDir * (saddle / std::sin(seatRad));
    const float head = std::clamp(look.headAngle, 60.0f, 85.0f) * berm::kDeg2Rad;
    g.steeringAxis = Vec3(0, std::sin(head), -std::cos(head));
    // The head tube sits as high as the wheel size asks.
    const float scale = g.wheelRadius / 0.3f;
    g.headTubeBottom = 0.46f * scale;
    g.headTubeTop = 0.58f * scale;
    g.barClamp = g.frontAxle() + g.steeringAxis * (g.headTubeTop + kStemRise) + Vec3(0, 0, 0.03f);
    g.gripRight = g.barClamp + Vec3(kGripOut, kBarRise, -kBarSweep);
    // The top tube runs back from the head tube's top, dropping to the seat tube.
    const float headTopY = (g.frontAxle() + g.steeringAxis * g.headTubeTop).y;
    const float joinY = headTopY - std::clamp(look.topTubeDrop, 0.0f, 0.3f);
    const float along =
        std::clamp((joinY - g.bottomBracket.y) / seatDir.y, 0.15f,
                   std::max(0.15f, (g.saddle - g.bottomBracket).y / seatDir.y - 0.05f));
    g.seatTubeTop = g.bottomBracket + seatDir * along;
    return g;
}

berm::Quat BikeGeometry::steerRotation(float steer) const {
    return berm::angleAxis(steer, steeringAxis);
}

Vec3 BikeGeometry::steered(const Vec3& p, float steer) const {
    const Vec3 axle = frontAxle();
    return axle + steerRotation(steer) * (p - axle);
}

Vec3 BikeGeometry::pedal(float crank, bool right) const {
    const Vec3 arm = berm::angleAxis(crank, Vec3(1, 0, 0)) * Vec3(0, -crankLength, 0);
    return right ? bottomBracket + Vec3(pedalOffset, 0, 0) + arm
                 : bottomBracket - Vec3(pedalOffset, 0, 0) - arm;
}

} // namespace app
