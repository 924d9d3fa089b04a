/*
 * Builds each part of the bicycle as its own mesh, so that the parts can be moved apart from one
 * another when drawn. Every builder starts an empty MeshData, appends coloured shapes to it and
 * returns it, sharing no state with the others. The frame, front end and number plate take their
 * positions from BikeGeometry and so already sit in bike space, while the crank set, pedal and
 * wheel are built round their own origin and need placing. Where sizes from the look set tube
 * radii, tyre width or the number of spokes, they are clamped first.
 */
#include "app/render/scene/bike_model.hpp"

#include <algorithm>
#include <cmath>

#include "app/render/scene/digits.hpp"
#include "app/render/scene/mesh_builder.hpp"

namespace app {

using berm::Mat4;
using berm::Vec3;

namespace {

constexpr int kTubeSides = 6;
constexpr float kStayOut = 0.055f; // the stays meet the dropouts this far either side

Vec3 rgb(const berm::Color& c) {
    return {c.r, c.g, c.b};
}

// A flat triangle seen from both sides.
void plate(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& colour) {
    // The corners must not lie on one line: the cross product would be zero and have no direction
    // to normalize.
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const Vec3& side : {n, -n}) {
        const std::uint32_t base = m.vertexCount();
        // Each copy moves 4 mm along its own normal, which leaves 8 mm between the two and keeps
        // them from flickering through each other.
        const Vec3 off = side * 0.004f;
        m.addVertex(a + off, side, colour);
        m.addVertex(b + off, side, colour);
        m.addVertex(c + off, side, colour);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
}

} // namespace

MeshData bikeFrameMesh(const BikeGeometry& g, const content::BikeLook& look) {
    MeshData m;
    const Vec3 paint = rgb(look.paint), accent = rgb(look.accent), metal = rgb(look.bars);
    // The down tube's lower limit is r itself, so it is never thinner than the top tube: tube 0.04
    // with downTube 0.03 gives 0.04 for both. As r stops at 0.05, the limits of the second clamp
    // stay in order, which std::clamp requires.
    const float r = std::clamp(look.tube, 0.01f, 0.05f);
    const float rd = std::clamp(look.downTube, r, 0.06f);
    const Vec3 front = g.frontAxle(), bb = g.bottomBracket;
    const Vec3 headBottom = front + g.steeringAxis * g.headTubeBottom;
    const Vec3 headTop = front + g.steeringAxis * g.headTubeTop;
    const Vec3 seatTop = g.seatTubeTop;
    // Main triangle.
    const Material plain = Material::Plain;
    // The top tube starts 2 cm below the head tube's top and the down tube 2 cm above its bottom.
    // Both ends are buried in the thicker head tube, so they are left open.
    shapes::tube(m, headTop - g.steeringAxis * 0.02f, seatTop, r, r, kTubeSides, paint, plain,
                 false);
    shapes::tube(m, headBottom + g.steeringAxis * 0.02f, bb, rd, rd * 0.9f, kTubeSides, paint,
                 plain, false);
    // The seat tube runs 6% past the joint with the top tube, about 2 cm on a 35 cm tube, and the
    // seat post comes out of that stub.
    shapes::tube(m, bb, seatTop + (seatTop - bb) * 0.06f, r * 1.05f, r, kTubeSides, paint);
    shapes::tube(m, headBottom - g.steeringAxis * 0.01f, headTop + g.steeringAxis * 0.01f, r * 1.5f,
                 r * 1.5f, kTubeSides, paint);
    // The decal: a band of the accent colour round the down tube.
    shapes::tube(m, headBottom + (bb - headBottom) * 0.35f, headBottom + (bb - headBottom) * 0.6f,
                 rd * 1.08f, rd * 1.04f, kTubeSides, accent, plain, false);
    // Stays from the dropouts to the bracket and the seat tube.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 dropout(side * kStayOut, 0, 0);
        // The lower stays close in from 5.5 cm either side at the axle to 3.5 cm at the bracket,
        // ending within the shell's 4 cm half-length.
        shapes::tube(m, dropout, bb + Vec3(side * 0.035f, 0, 0), r * 0.75f, r * 0.8f, kTubeSides,
                     paint, plain, false);
        // The upper stays end 5% of the seat tube's length below the top tube joint, 2.2 cm to
        // either side of the tube's middle.
        shapes::tube(m, dropout, seatTop - (seatTop - bb) * 0.05f + Vec3(side * 0.022f, 0, 0),
                     r * 0.65f, r * 0.7f, kTubeSides, paint, plain, false);
        shapes::box(m, dropout + Vec3(0, 0, 0.01f), Vec3(0.012f, 0.035f, 0.05f), paint);
    }
    // The bracket shell.
    shapes::tube(m, bb - Vec3(0.04f, 0, 0), bb + Vec3(0.04f, 0, 0), r * 1.3f, r * 1.3f, kTubeSides,
                 paint);
    if (look.gussets) {
        // Unit directions away from the head tube along the top and down tubes, so the gusset
        // sizes below are in metres whatever the frame's proportions.
        const Vec3 top = glm::normalize(seatTop - headTop), down = glm::normalize(bb - headBottom);
        // One plate runs 14 cm along the top tube and only 3 cm down the down tube; the next does
        // the reverse with 16 cm and 3 cm. Together they fill the corner behind the head tube.
        plate(m, headTop - g.steeringAxis * 0.01f, headTop + top * 0.14f, headBottom + down * 0.03f,
              accent);
        plate(m, headBottom, headBottom + down * 0.16f, headTop + top * 0.03f, accent);
    }
    // Seat post and saddle.
    const Vec3 saddleBase = g.saddle - Vec3(0, 0.035f, 0);
    // The post stops 3.5 cm under the saddle's top. The saddle box is 4 cm thick, so the post ends
    // 5 mm inside it and leaves no gap.
    shapes::tube(m, seatTop, saddleBase, r * 0.8f, r * 0.8f, kTubeSides, metal);
    // The saddle's middle is 2 cm below its top, half the box's thickness. The turn of 0.08
    // radians about X dips the front, by about 1 cm at 12 cm forward.
    const Mat4 saddle =
        glm::rotate(glm::translate(Mat4(1), g.saddle - Vec3(0, 0.02f, 0.0f)), 0.08f, Vec3(1, 0, 0));
    shapes::box(m, glm::scale(saddle, Vec3(0.1f, 0.04f, 0.24f)), rgb(look.saddle));
    // The nose shares the saddle's tilt. It is centred 10 cm forward and 8 cm long, so it reaches
    // 14 cm, 2 cm beyond the main box.
    shapes::box(m, glm::scale(glm::translate(saddle, Vec3(0, 0, 0.1f)), Vec3(0.05f, 0.035f, 0.08f)),
                rgb(look.saddle));
    // The rear sprocket and the chain's two runs to the chainring.
    const float ring = 0.095f, cog = 0.04f, x = 0.05f;
    const Vec3 chain(0.12f, 0.12f, 0.13f);
    shapes::ring(m, Vec3(x, 0, 0), Vec3(1, 0, 0), 0.012f, cog, 0.006f, 8, metal);
    // The runs end at the chainring drawn by bikeCrankMesh, so the radius of 0.095 and the X of
    // 0.05 must match the ring there. With Y as the width direction the strips lie upright and
    // show their flat side to a viewer beside the bike.
    shapes::strip(m, Vec3(x, cog, 0), bb + Vec3(x, ring, 0), 0.008f, Vec3(0, 1, 0), chain);
    shapes::strip(m, Vec3(x, -cog, 0), bb + Vec3(x, -ring, 0), 0.008f, Vec3(0, 1, 0), chain);
    return m;
}

MeshData bikeFrontMesh(const BikeGeometry& g, const content::BikeLook& look) {
    MeshData m;
    const Vec3 accent = rgb(look.accent), metal = rgb(look.bars);
    const Vec3 front = g.frontAxle();
    // The same limits as in bikeFrameMesh, so the stem and fork keep in proportion to the head
    // tube between them.
    const float r = std::clamp(look.tube, 0.01f, 0.05f);
    // Fork legs up the steering axis to the crown, the steerer and the stem.
    const Vec3 crown = front + g.steeringAxis * (g.headTubeBottom - 0.03f);
    // Both ends of a leg move sideways by the same 5 cm, which keeps the legs parallel with the
    // wheel between them. Their open tops end inside the crown box.
    for (float side : {-1.0f, 1.0f})
        shapes::tube(m, front + Vec3(side * 0.05f, 0, 0), crown + Vec3(side * 0.05f, 0, 0),
                     r * 0.7f, r * 0.85f, kTubeSides, accent, Material::Plain, false);
    shapes::box(m, crown, Vec3(0.15f, 0.035f, 0.05f), accent);
    const Vec3 headTop = front + g.steeringAxis * g.headTubeTop;
    // The frame's head tube runs 1 cm past headTop, so this collar starts inside it and no gap
    // opens between the two meshes.
    shapes::tube(m, headTop, headTop + g.steeringAxis * 0.04f, r * 1.4f, r * 1.4f, kTubeSides,
                 metal);
    shapes::box(m, g.barClamp, Vec3(0.07f, 0.045f, 0.07f), metal);
    // Two-piece bars: uprights from the clamp, a crossbar, then the grips.
    const float gripIn = g.gripRight.x - g.gripLength / 2,
                gripOut = g.gripRight.x + g.gripLength / 2;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 low = g.barClamp + Vec3(side * 0.07f, 0, 0);
        // The left side is the right one with X negated. A grip centred at 0.33 and 0.12 long
        // spans 0.27 to 0.39, and the upright ends at the inner 0.27.
        const Vec3 high(side * gripIn, g.gripRight.y, g.gripRight.z);
        shapes::tube(m, low, high, 0.012f, 0.012f, 5, metal, Material::Plain, false);
        shapes::tube(m, high, Vec3(side * gripOut, g.gripRight.y, g.gripRight.z), 0.018f, 0.018f, 8,
                     Vec3(0.05f, 0.05f, 0.05f));
    }
    // How far up the uprights the crossbar sits, as a share of their length. One end is found on
    // the right upright and mirrored for the left.
    const float t = 0.6f;
    const Vec3 lowR = g.barClamp + Vec3(0.07f, 0, 0), highR(gripIn, g.gripRight.y, g.gripRight.z);
    const Vec3 crossR = lowR + (highR - lowR) * t;
    shapes::tube(m, Vec3(-crossR.x, crossR.y, crossR.z), crossR, 0.009f, 0.009f, 5, metal,
                 Material::Plain, false);
    return m;
}

MeshData bikeCrankMesh(const BikeGeometry& g, const content::BikeLook& look) {
    MeshData m;
    const Vec3 metal = rgb(look.bars), accent = rgb(look.accent);
    const float len = g.crankLength, x = g.pedalOffset;
    shapes::tube(m, Vec3(-0.075f, 0, 0), Vec3(0.075f, 0, 0), 0.012f, 0.012f, 6, metal);
    // The arms, and the pedal spindles out to the pedals' centres.
    shapes::tube(m, Vec3(0.075f, 0, 0), Vec3(0.075f, -len, 0), 0.016f, 0.013f, 6, accent);
    // The left arm points up while the right points down, half a turn apart. Pedals are not part
    // of this mesh; the spindles just end where their centres belong, pedalOffset from the middle.
    shapes::tube(m, Vec3(-0.075f, 0, 0), Vec3(-0.075f, len, 0), 0.016f, 0.013f, 6, accent);
    shapes::tube(m, Vec3(0.075f, -len, 0), Vec3(x, -len, 0), 0.006f, 0.006f, 4, metal);
    shapes::tube(m, Vec3(-0.075f, len, 0), Vec3(-x, len, 0), 0.006f, 0.006f, 4, metal);
    // The chainring and its three arms; the arms show the crank turning.
    shapes::ring(m, Vec3(0.05f, 0, 0), Vec3(1, 0, 0), 0.072f, 0.095f, 0.006f, 20, metal);
    for (int k = 0; k < 3; ++k) {
        // The arms are 120 degrees apart, the first pointing up. They are 0.074 long against the
        // ring's inner radius of 0.072, so they overlap it by 2 mm.
        const float a = 2 * berm::kPi * static_cast<float>(k) / 3;
        shapes::tube(m, Vec3(0.05f, 0, 0), Vec3(0.05f, std::cos(a) * 0.074f, std::sin(a) * 0.074f),
                     0.007f, 0.005f, 4, metal);
    }
    return m;
}

MeshData bikePedalMesh(const content::BikeLook& look) {
    MeshData m;
    shapes::box(m, Vec3(0), Vec3(0.1f, 0.022f, 0.1f), Vec3(0.1f, 0.1f, 0.11f));
    // The band's top is at 0.008 + 0.004 = 0.012, 1 mm above the pedal's body, and it sticks out 2
    // mm at each end, so the two never share a visible surface.
    shapes::box(m, Vec3(0, 0.008f, 0), Vec3(0.104f, 0.008f, 0.06f), rgb(look.accent));
    return m;
}

MeshData bikeWheelMesh(float radius, const content::BikeLook& look, bool simple) {
    MeshData m;
    const float R = std::clamp(radius, 0.1f, 0.6f);
    const float width = std::clamp(look.tyreWidth, 0.02f, 0.12f);
    const float height = std::max(0.045f, width * 0.95f);
    // The radius of the section's middle, set so that the tread's outermost point is exactly R.
    // With R 0.25 and height 0.0475 it is 0.22625.
    const float core = R - height / 2;
    const int kAround = simple ? 12 : 20, kSection = simple ? 4 : 6;
    const Vec3 tread = rgb(look.tyre), wall = rgb(look.tyreWall);
    // The tyre: an oval section swept round the wheel; the tread band carries
    // the tread pattern.
    for (int i = 0; i <= kAround; ++i)
        for (int j = 0; j <= kSection; ++j) {
            // `a` goes round the wheel and `b` round the section, 0 being the outermost point.
            // Both loops include their last step, so the seams have two sets of vertices with
            // different texture coordinates.
            const float a = 2 * berm::kPi * static_cast<float>(i) / kAround;
            const float b = 2 * berm::kPi * static_cast<float>(j) / kSection;
            const Vec3 radial(0, std::sin(a), std::cos(a));
            const float out = core + std::cos(b) * height / 2;
            const Vec3 p = radial * out + Vec3(std::sin(b) * width / 2, 0, 0);
            // An ellipse's normal divides by the axes where its position multiplies by them;
            // reusing the position's direction would shade a wide tyre wrongly.
            const Vec3 n =
                glm::normalize(radial * (std::cos(b) / height) + Vec3(std::sin(b) / width, 0, 0));
            // True up to about 72 degrees either side of the outermost point: the steps at 0 and
            // 60 degrees on the full wheel, only the one at 0 on the simple wheel.
            const bool onTread = std::cos(b) > 0.3f;
            m.addVertex(p, n, onTread ? tread : wall,
                        {static_cast<float>(i) * 1.5f, static_cast<float>(j) / kSection},
                        onTread ? Material::Tread : Material::Plain);
        }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kAround); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kSection); ++j) {
            // A row is one section with its repeated seam vertex, 7 on the full wheel. These
            // indices count from zero, so the tyre has to be the first shape in the mesh.
            const std::uint32_t row = static_cast<std::uint32_t>(kSection) + 1;
            const std::uint32_t a = i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // Rim, hub and flanges.
    const Vec3 rim = rgb(look.rim), metal(0.7f, 0.71f, 0.74f);
    // The tyre's inner edge is at R - height, so the rim reaches 15% of the height into the tyre
    // and no gap shows between them.
    const float rimOut = R - height * 0.85f, rimIn = rimOut - 0.025f;
    shapes::ring(m, Vec3(0), Vec3(1, 0, 0), rimIn, rimOut, width * 0.55f, kAround, rim);
    shapes::tube(m, Vec3(-0.05f, 0, 0), Vec3(0.05f, 0, 0), 0.018f, 0.018f, 6, metal);
    // The disc replaces cast blades as well as spokes; only its colour depends on the wheel style.
    if (simple) {
        // Seen from afar the spokes blur into a disc.
        shapes::ring(m, Vec3(0), Vec3(1, 0, 0), 0.02f, rimIn, 0.002f, kAround,
                     look.wheels == content::WheelStyle::Spoked ? Vec3(0.45f, 0.45f, 0.47f) : rim);
        return m;
    }
    for (float side : {-1.0f, 1.0f})
        shapes::tube(m, Vec3(side * 0.037f, 0, 0), Vec3(side * 0.033f, 0, 0), 0.032f, 0.032f, 8,
                     metal);
    switch (look.wheels) {
    case content::WheelStyle::Spoked: {
        // Crossed lacing: each spoke leaves its flange ahead of or behind where it meets the rim.
        const int spokes = std::clamp(look.spokes, 12, 72);
        // The pattern repeats every four spokes: two to the flange at -X, one trailing and one
        // leading by half a radian, then two to the flange at +X. With 36 spokes each flange gets
        // 18.
        for (int k = 0; k < spokes; ++k) {
            const float a = 2 * berm::kPi * static_cast<float>(k) / static_cast<float>(spokes);
            const float lead = (k % 2 ? 0.5f : -0.5f);
            const float side = (k / 2) % 2 ? 0.032f : -0.032f;
            const Vec3 hub(side, std::sin(a + lead) * 0.028f, std::cos(a + lead) * 0.028f);
            const Vec3 end(0, std::sin(a) * rimIn, std::cos(a) * rimIn);
            shapes::strip(m, hub, end, 0.0035f, Vec3(1, 0, 0), Vec3(0.82f, 0.82f, 0.85f));
        }
        break;
    }
    case content::WheelStyle::Mag:
    case content::WheelStyle::Tri: {
        const bool mag = look.wheels == content::WheelStyle::Mag;
        const int blades = mag ? 5 : 3;
        for (int k = 0; k < blades; ++k) {
            const float a = 2 * berm::kPi * static_cast<float>(k) / static_cast<float>(blades);
            const Vec3 dir(0, std::sin(a), std::cos(a));
            // The blade's Y axis runs outwards from 2 cm off the axle to the rim's inner edge, and
            // its X axis stays on the axle.
            const Mat4 along = shapes::alongSegment(dir * 0.02f, dir * rimIn, Vec3(1, 0, 0));
            const float len = rimIn - 0.02f;
            const float w = mag ? 0.03f : 0.06f;
            // The matrices apply from the right: the unit cube is first raised to stand on its
            // base, then scaled, then placed, so it spans exactly from hub to rim.
            shapes::box(m,
                        along * glm::scale(Mat4(1), Vec3(mag ? 0.014f : 0.01f, len, w)) *
                            glm::translate(Mat4(1), Vec3(0, 0.5f, 0)),
                        rim);
        }
        break;
    }
    }
    return m;
}

MeshData bikePlateMesh(const BikeGeometry& g, const content::RiderLook& rider) {
    MeshData m;
    // Adding 1.5 of straight up to the unit axis makes the plate stand steeper than the head tube:
    // an axis leaning 20 degrees gives a plate leaning about 8.
    const Vec3 up = glm::normalize(g.steeringAxis + Vec3(0, 1.5f, 0));
    const Vec3 centre = g.barClamp + Vec3(0, 0.1f, 0.05f);
    const Vec3 facing = glm::normalize(glm::cross(Vec3(1, 0, 0), up)); // forward, tilted back
    const Mat4 frame = shapes::alongSegment(centre - up * 0.08f, centre + up * 0.08f);
    // `frame` starts at the plate's lower edge, so the box moves up half its height of 0.16. Its
    // front face is 4 mm ahead of the centre, behind the digits, which start from 5 mm.
    shapes::box(m,
                frame * glm::translate(Mat4(1), Vec3(0, 0.08f, 0)) *
                    glm::scale(Mat4(1), Vec3(0.24f, 0.16f, 0.008f)),
                rgb(rider.plate));
    // Read from in front, where the reader's right is the bike's left.
    addNumber(m, rider.number, centre + facing * 0.005f, Vec3(-1, 0, 0), up, 0.12f,
              rgb(rider.plateNumber));
    return m;
}

} // namespace app
