#pragma once
// How the riders and the bicycles look: the colours of a rider's kit, the
// design painted on the helmet, the number on the bike's plate, and the shape
// and colours of each garage bike's frame and wheels. The window builds the
// models from these; the portraits on the menus are painted from them too.
#include <string_view>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace content {

enum class HelmetDesign {
    Stripes, // two stripes from the visor over the top to the back
    Split,   // left and right halves in the two colours
    Band,    // a wide band round the shell
    Dots,    // dots of the accent colour over the shell
};

struct RiderLook {
    berm::Color jersey{0.9f, 0.9f, 0.9f, 1};
    berm::Color jerseyAccent{0.2f, 0.2f, 0.2f, 1}; // sleeves' cuffs, side panels, number
    berm::Color pants{0.15f, 0.15f, 0.2f, 1};
    berm::Color gloves{0.1f, 0.1f, 0.1f, 1};
    berm::Color shoes{0.12f, 0.12f, 0.12f, 1};
    berm::Color skin{0.93f, 0.76f, 0.6f, 1};
    berm::Color helmet{0.15f, 0.15f, 0.18f, 1};
    berm::Color helmetAccent{0.9f, 0.9f, 0.9f, 1};
    berm::Color visor{0.08f, 0.1f, 0.14f, 1};
    HelmetDesign design = HelmetDesign::Stripes;
    int number = 1;                                  // on the bike's plate, 0 to 99
    berm::Color plate{0.95f, 0.95f, 0.95f, 1};       // the plate's background
    berm::Color plateNumber{0.05f, 0.05f, 0.05f, 1}; // its digits
};

enum class WheelStyle {
    Spoked, // a laced wheel; WheelLook::spokes says how many
    Mag,    // five broad cast spokes
    Tri,    // three bladed carbon spokes
};

struct BikeLook {
    berm::Color paint{0.9f, 0.25f, 0.15f, 1}; // the frame
    berm::Color accent{0.1f, 0.1f, 0.1f, 1};  // fork, gussets and decals
    berm::Color bars{0.2f, 0.2f, 0.22f, 1};   // bars, stem and seat post
    berm::Color saddle{0.08f, 0.08f, 0.08f, 1};
    berm::Color rim{0.78f, 0.78f, 0.8f, 1};
    berm::Color tyre{0.07f, 0.07f, 0.08f, 1};
    berm::Color tyreWall{0.07f, 0.07f, 0.08f, 1}; // tan or coloured side walls
    WheelStyle wheels = WheelStyle::Spoked;
    int spokes = 36;
    float tube = 0.022f;       // main tube radius, metres
    float downTube = 0.026f;   // the down tube may be fatter
    float topTubeDrop = 0.05f; // how much lower the top tube meets the seat tube, metres
    float headAngle = 74;      // degrees from the ground
    float saddleHeight = 0.6f; // saddle top above the bottom bracket, metres
    float tyreWidth = 0.055f;  // metres
    bool gussets = false;      // plates under the top and down tubes at the head
};

// The player's kit, the same on every bike.
const RiderLook& playerLook();
// The look of named opponent `k` (0-based, in the order of opponents());
// a plain look for a number out of range.
const RiderLook& opponentLook(int k);
// The look of the rider tagged `tag`: "Player", "Opponent_1" to "Opponent_3"
// (also the older "Opponent1" to "Opponent3") are the player and the named
// opponents; any other tag gets a plain look of its own, the same every time.
RiderLook riderLookForTag(std::string_view tag);
// Bike `index` of the garage's list (see bikeList()); a plain look for an
// index out of range.
const BikeLook& bikeLook(int index);
// Which garage bike a race bicycle is, so the window draws it in its own
// shape and colours; set on the bike's root by buildBike.
class Livery : public berm::Behaviour {
public:
    int bike = -1; // index into bikeList(); -1: a plain bike
};

} // namespace content
