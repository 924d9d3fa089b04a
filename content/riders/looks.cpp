#include "content/riders/looks.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/name_hash.hpp"

namespace content {

namespace {

using berm::Color;

RiderLook rider(Color jersey, Color accent, Color pants, Color helmet, Color helmetAccent,
                HelmetDesign design, int number, Color plate, Color plateNumber) {
    RiderLook l;
    l.jersey = jersey;
    l.jerseyAccent = accent;
    l.pants = pants;
    l.helmet = helmet;
    l.helmetAccent = helmetAccent;
    l.design = design;
    l.number = number;
    l.plate = plate;
    l.plateNumber = plateNumber;
    return l;
}

const Color kWhite{0.94f, 0.94f, 0.94f, 1};
const Color kBlack{0.06f, 0.06f, 0.07f, 1};
const Color kYellow{0.98f, 0.82f, 0.1f, 1};

// The three named opponents, in the order of opponents().
const std::array<RiderLook, 3>& opponentLooks() {
    static const std::array<RiderLook, 3> looks = {{
        // Rico Vance: blue and yellow, a split helmet, number 12 on white.
        rider({0.14f, 0.38f, 0.86f, 1}, kYellow, {0.1f, 0.12f, 0.22f, 1}, {0.14f, 0.38f, 0.86f, 1},
              kYellow, HelmetDesign::Split, 12, kWhite, kBlack),
        // Mia Storm: green and black, black helmet with green dots, 27 on yellow.
        rider({0.12f, 0.66f, 0.36f, 1}, kBlack, {0.08f, 0.08f, 0.09f, 1}, kBlack,
              {0.2f, 0.85f, 0.45f, 1}, HelmetDesign::Dots, 27, kYellow, kBlack),
        // Axel Kade: purple and orange, orange helmet with a purple band, 88 on black.
        rider({0.52f, 0.2f, 0.74f, 1}, {1, 0.5f, 0.08f, 1}, {0.16f, 0.1f, 0.2f, 1},
              {1, 0.5f, 0.08f, 1}, {0.52f, 0.2f, 0.74f, 1}, HelmetDesign::Band, 88, kBlack, kWhite),
    }};
    return looks;
}

BikeLook bike(Color paint, Color accent, Color bars, Color rim, Color tyreWall, WheelStyle wheels,
              int spokes, float tube, float downTube, float drop, float headAngle,
              float saddleHeight, float tyreWidth, bool gussets) {
    BikeLook b;
    b.paint = paint;
    b.accent = accent;
    b.bars = bars;
    b.rim = rim;
    b.tyreWall = tyreWall;
    b.wheels = wheels;
    b.spokes = spokes;
    b.tube = tube;
    b.downTube = downTube;
    b.topTubeDrop = drop;
    b.headAngle = headAngle;
    b.saddleHeight = saddleHeight;
    b.tyreWidth = tyreWidth;
    b.gussets = gussets;
    return b;
}

// The garage's bikes, in the order of bikeList().
const std::array<BikeLook, 5>& garageLooks() {
    const Color chrome{0.72f, 0.73f, 0.76f, 1}, tyre{0.07f, 0.07f, 0.08f, 1};
    static const std::array<BikeLook, 5> looks = {{
        // Street Rat: a plain red steel frame, chrome bars, 36 spokes.
        bike({0.8f, 0.14f, 0.1f, 1}, kBlack, chrome, chrome, tyre, WheelStyle::Spoked, 36, 0.021f,
             0.024f, 0.04f, 74, 0.6f, 0.055f, false),
        // Dirt Jumper: olive, a sloping top tube, 48 spokes on black rims, tan walls.
        bike({0.34f, 0.42f, 0.2f, 1}, kBlack, kBlack, {0.12f, 0.12f, 0.12f, 1},
             {0.66f, 0.5f, 0.3f, 1}, WheelStyle::Spoked, 48, 0.024f, 0.026f, 0.13f, 72.5f, 0.52f,
             0.065f, false),
        // Park Pro: blue with white gussets and white mag wheels.
        bike({0.13f, 0.36f, 0.84f, 1}, kWhite, kBlack, kWhite, tyre, WheelStyle::Mag, 5, 0.025f,
             0.027f, 0.07f, 75, 0.56f, 0.058f, true),
        // Race Line: white and yellow, slim tubes with a fat down tube, high saddle, 28 spokes.
        bike(kWhite, kYellow, chrome, kBlack, tyre, WheelStyle::Spoked, 28, 0.017f, 0.033f, 0.02f,
             74.5f, 0.66f, 0.045f, false),
        // Titan X: carbon black with orange, three-bladed wheels, orange walls.
        bike({0.11f, 0.11f, 0.12f, 1}, {1, 0.45f, 0.05f, 1}, kBlack, {0.16f, 0.16f, 0.17f, 1},
             {1, 0.45f, 0.05f, 1}, WheelStyle::Tri, 3, 0.024f, 0.035f, 0.09f, 74, 0.62f, 0.05f,
             true),
    }};
    return looks;
}

// The opponent number (1 to 3) a tag names, or 0.
int opponentOfTag(std::string_view tag) {
    for (std::string_view prefix : {"Opponent_", "Opponent"})
        if (tag.size() == prefix.size() + 1 && tag.substr(0, prefix.size()) == prefix) {
            const char d = tag.back();
            if (d >= '1' && d <= '3')
                return d - '0';
        }
    return 0;
}

} // namespace

const RiderLook& playerLook() {
    static const RiderLook look =
        rider({0.86f, 0.16f, 0.12f, 1}, kWhite, {0.1f, 0.1f, 0.14f, 1}, kWhite,
              {0.86f, 0.16f, 0.12f, 1}, HelmetDesign::Stripes, 1, kYellow, kBlack);
    return look;
}

const RiderLook& opponentLook(int k) {
    static const RiderLook plain;
    const auto& looks = opponentLooks();
    if (k < 0 || k >= static_cast<int>(looks.size()))
        return plain;
    return looks[static_cast<std::size_t>(k)];
}

RiderLook riderLookForTag(std::string_view tag) {
    if (tag == "Player")
        return playerLook();
    if (const int k = opponentOfTag(tag))
        return opponentLooks()[static_cast<std::size_t>(k - 1)];
    static const std::array<Color, 6> colours = {{{0.85f, 0.7f, 0.2f, 1},
                                                  {0.2f, 0.7f, 0.75f, 1},
                                                  {0.85f, 0.35f, 0.6f, 1},
                                                  {0.45f, 0.5f, 0.55f, 1},
                                                  {0.95f, 0.55f, 0.15f, 1},
                                                  {0.4f, 0.3f, 0.75f, 1}}};
    const std::uint32_t h = berm::nameHash(tag);
    const Color main = colours[h % colours.size()];
    const Color second = colours[(h / 7 + 1) % colours.size()];
    return rider(main, second, {0.14f, 0.14f, 0.16f, 1}, second, main,
                 static_cast<HelmetDesign>((h / 3) % 4), static_cast<int>(h % 90) + 10, kWhite,
                 kBlack);
}

const BikeLook& bikeLook(int index) {
    static const BikeLook plain;
    const auto& looks = garageLooks();
    if (index < 0 || index >= static_cast<int>(looks.size()))
        return plain;
    return looks[static_cast<std::size_t>(index)];
}

} // namespace content
