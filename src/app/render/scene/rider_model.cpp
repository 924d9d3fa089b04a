/*
 * Draws a rider as a set of simple parts hung on joints that were solved beforehand. The torso and
 * helmet have the look's colours built into their vertices, so they are cached under a key made
 * from the look and drawn with white. Limbs, joints and shoes reuse three white unit meshes,
 * stretched and coloured per draw item. addRider ties this together: it places each part in the
 * pose's space and then applies `frame` to take it into the world.
 */
#include "app/render/scene/rider_model.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "app/render/scene/digits.hpp"
#include "app/render/scene/mesh_builder.hpp"

namespace app {

using berm::Mat4;
using berm::Vec3;

namespace {

Vec3 rgb(const berm::Color& c) {
    return {c.r, c.g, c.b};
}

berm::Color colour(const berm::Color& c) {
    return {c.r, c.g, c.b, 1};
}

// Three fixed decimals, so 0.45 becomes "0.450". Alpha is left out because rgb drops it and colour
// sets it to 1.
std::string colourKey(const berm::Color& c) {
    return fmt::format("{:.3f},{:.3f},{:.3f}", c.r, c.g, c.b);
}

// `n` is the unit direction to the middle of a patch, so the whole patch takes one answer. Stripes
// gives two bands with a gap along the centre line. Dots uses odd rings only and shifts with the
// ring: segments 3, 7 and 11 on ring 1, then 1, 5 and 9 on ring 3. A design not listed gets a
// plain shell.
bool helmetAccentAt(content::HelmetDesign design, const Vec3& n, int ring, int segment) {
    switch (design) {
    case content::HelmetDesign::Stripes:
        return std::abs(n.x) > 0.08f && std::abs(n.x) < 0.24f && n.y > -0.45f;
    case content::HelmetDesign::Split:
        return n.x > 0;
    case content::HelmetDesign::Band:
        return n.y > -0.1f && n.y < 0.28f;
    case content::HelmetDesign::Dots:
        return ring % 2 == 1 && (segment + ring) % 4 == 0;
    }
    return false;
}

// A tube of length 1 along +Y, with radius 1 at the start and 0.82 at the end, so scaling by (r,
// length, r) gives any limb. It is white so that the draw item's colour decides the look.
const MeshData& limbMesh(ArtCache& art) {
    return art.model("rider:limb", [] {
        MeshData m;
        shapes::tube(m, Vec3(0), Vec3(0, 1, 0), 1, 0.82f, 6, Vec3(1), Material::Plain, false);
        return m;
    });
}

const MeshData& ballMesh(ArtCache& art) {
    return art.model("rider:ball", [] {
        MeshData m;
        shapes::sphere(m, Mat4(1), 6, Vec3(1));
        return m;
    });
}

const MeshData& boxMesh(ArtCache& art) {
    return art.model("rider:box", [] {
        MeshData m;
        shapes::box(m, Mat4(1), Vec3(1));
        return m;
    });
}

void item(DrawList& out, const MeshData& mesh, const Mat4& model, const berm::Color& c) {
    DrawItem d;
    d.shape = Shape::Model;
    d.mesh = &mesh;
    d.model = model;
    d.color = colour(c);
    out.opaque.push_back(d);
}

// A limb from `a` to `b` of radius `r` (tapering a little towards b).
void limb(DrawList& out, ArtCache& art, const Mat4& frame, const Vec3& a, const Vec3& b, float r,
          const berm::Color& c, const Vec3& side) {
    const float len = glm::length(b - a);
    // Without length there is no direction to lay the tube along. Written as a negated test, it
    // also turns away a NaN length.
    if (!(len > 1e-4f))
        return;
    item(out, limbMesh(art),
         frame * shapes::alongSegment(a, b, side) * glm::scale(Mat4(1), Vec3(r, len, r)), c);
}

void ball(DrawList& out, ArtCache& art, const Mat4& frame, const Vec3& at, float r,
          const berm::Color& c) {
    // The shared sphere is one unit across, hence the scale by the diameter.
    item(out, ballMesh(art), frame * glm::scale(glm::translate(Mat4(1), at), Vec3(r * 2)), c);
}

} // namespace

// Covers the colours, design and number together, so changing one of them leads to new torso and
// helmet entries. The last two colours are joined without a bar, which stays unambiguous because
// each number has exactly three decimals. Body sizes are not part of the key: a look is expected
// to come with one set of them.
std::string riderLookKey(const content::RiderLook& l) {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", colourKey(l.jersey),
                       colourKey(l.jerseyAccent), colourKey(l.pants), colourKey(l.gloves),
                       colourKey(l.shoes), colourKey(l.skin), colourKey(l.helmet),
                       colourKey(l.helmetAccent), colourKey(l.visor), static_cast<int>(l.design),
                       l.number, colourKey(l.plate) + colourKey(l.plateNumber));
}

// Builds an ellipsoid shell from 7 rings of 12 patches. Each patch has four vertices of its own,
// 336 in all, because shared ones would blend the colours of neighbouring patches.
MeshData helmetMesh(const content::RiderLook& look, const RiderBody& body) {
    MeshData m;
    const float r = body.headRadius * 1.08f;
    const Vec3 radii(r * 0.95f, r, r * 1.06f);
    constexpr int kRings = 7, kSegments = 12;
    constexpr float kLowest = 2.2f; // radians from the crown: the shell comes down over the chin
    auto dir = [](int ring, int segment) {
        const float phi = kLowest * static_cast<float>(ring) / kRings;
        const float theta = 2 * berm::kPi * static_cast<float>(segment) / kSegments;
        return Vec3(std::sin(phi) * std::sin(theta), std::cos(phi),
                    std::sin(phi) * std::cos(theta));
    };
    const Vec3 shell = rgb(look.helmet), accent = rgb(look.helmetAccent), lens = rgb(look.visor);
    for (int ring = 0; ring < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            const Vec3 d00 = dir(ring, s), d01 = dir(ring, s + 1), d10 = dir(ring + 1, s),
                       d11 = dir(ring + 1, s + 1);
            // The patch's middle decides its colour, and the lens wins over the design. With these
            // limits the port covers rings 4 and 5 (y about 0.16 and -0.16) across segments 10,
            // 11, 0 and 1; changing the ring or segment count moves its edges.
            const Vec3 mid = glm::normalize(d00 + d01 + d10 + d11);
            // The eye port: a dark goggle lens across the front.
            const bool port = mid.z > 0.55f && mid.y > -0.32f && mid.y < 0.22f;
            const Vec3 c =
                port ? lens : (helmetAccentAt(look.design, mid, ring, s) ? accent : shell);
            const std::uint32_t base = m.vertexCount();
            // Multiplying by the radii puts the direction on the ellipsoid, and dividing by them
            // gives its normal there. The shading therefore stays smooth across patches although
            // no vertices are shared.
            for (const Vec3& d : {d00, d10, d11, d01})
                m.addVertex(d * radii, glm::normalize(d / radii), c);
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    // The peak over the eye port, tilted up.
    const Mat4 peak =
        glm::rotate(glm::translate(Mat4(1), Vec3(0, r * 0.62f, r * 0.92f)), -0.3f, Vec3(1, 0, 0));
    shapes::box(m, glm::scale(peak, Vec3(r * 1.3f, 0.012f, r * 0.7f)), accent);
    return m;
}

MeshData torsoMesh(const content::RiderLook& look, const RiderBody& body) {
    MeshData m;
    struct Level {
        float t, rx, rz;
    };
    // From hem to neck: `t` is the share of the torso's length, `rx` and `rz` the half width and
    // half depth there.
    const std::array<Level, 5> levels = {{{0.0f, 0.15f, 0.1f},
                                          {0.35f, 0.155f, 0.105f},
                                          {0.72f, 0.19f, 0.12f},
                                          {0.93f, 0.17f, 0.1f},
                                          {1.0f, 0.08f, 0.065f}}};
    constexpr int kSides = 10;
    const Vec3 jersey = rgb(look.jersey), accent = rgb(look.jerseyAccent);
    auto point = [&](const Level& l, int side) {
        // The half step turns the ten-sided section so that a flat face, not an edge, points
        // straight ahead and straight back; the number needs that flat back.
        const float a = 2 * berm::kPi * (static_cast<float>(side) + 0.5f) / kSides;
        return Vec3(std::sin(a) * l.rx, l.t * body.torso, std::cos(a) * l.rz);
    };
    for (std::size_t k = 0; k + 1 < levels.size(); ++k)
        for (int s = 0; s < kSides; ++s) {
            const Vec3 a = point(levels[k], s), b = point(levels[k], s + 1);
            const Vec3 c = point(levels[k + 1], s + 1), d = point(levels[k + 1], s);
            // On each side the two faces centred 72 and 108 degrees from the front pass the 0.13
            // limit, with x about 0.138 at the lowest level. Their neighbours reach only about
            // 0.085 there and keep the jersey colour.
            const Vec3 mid = (a + b + c + d) * 0.25f;
            // Side panels and the yoke over the shoulders in the accent colour.
            const bool panel = std::abs(mid.x) > 0.13f || k == levels.size() - 2;
            // One flat normal per face. The cross product's sign depends on the corner order, so
            // it is turned to point away from the vertical axis.
            Vec3 n = glm::cross(d - a, b - a);
            if (glm::dot(n, Vec3(mid.x, 0, mid.z)) < 0)
                n = -n;
            n = glm::normalize(n);
            const std::uint32_t base = m.vertexCount();
            for (const Vec3& p : {a, b, c, d})
                m.addVertex(p, n, panel ? accent : jersey);
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    // The number on the back, read from behind.
    const float backZ = -0.112f;
    // At 0.52 of the length the half depth is about 0.112, but the flat back face lies at cos 18
    // degrees of that, about 0.106. The number's plane is thus some 5 mm clear of the cloth; a
    // deeper torso needs a larger offset.
    addNumber(m, look.number, Vec3(0, body.torso * 0.52f, backZ), Vec3(1, 0, 0),
              glm::normalize(Vec3(0, 1, -0.05f)), 0.15f, accent, 0.006f);
    return m;
}

// Queues up to 20 items, or 16 when `simple` drops the elbow and knee balls. Parts without length
// are skipped.
void addRider(DrawList& out, ArtCache& art, const Mat4& frame, const RiderPose& p,
              const content::RiderLook& look, bool simple, const RiderBody& body) {
    const std::string key = riderLookKey(look);
    const MeshData& torso = art.model("rider:torso:" + key, [&] { return torsoMesh(look, body); });
    const MeshData& helmet =
        art.model("rider:helmet:" + key, [&] { return helmetMesh(look, body); });
    const berm::Color white = berm::Color::white();

    item(out, torso, frame * shapes::basis(p.pelvis, p.torsoRight, p.torsoUp, p.torsoForward),
         white);
    // Shorts: round over the hips, under the jersey's hem.
    const Vec3 seat = p.pelvis + p.torsoUp * 0.02f;
    limb(out, art, frame, seat - p.torsoRight * 0.15f, seat + p.torsoRight * 0.15f, 0.1f,
         look.pants, p.torsoForward);
    // Neck and helmet, looking where the head points.
    const Vec3 headUp = glm::normalize(p.head - p.neck);
    // Takes out the part of the chest's direction that runs along the head's up axis, leaving a
    // forward at right angles to it. On the motorbike the chest faces about 29 degrees down, and
    // the helmet only about 17. If nothing is left, the chest's direction stands in.
    Vec3 headForward = p.torsoForward - headUp * glm::dot(p.torsoForward, headUp);
    headForward = glm::length(headForward) > 1e-4f ? glm::normalize(headForward) : p.torsoForward;
    const Vec3 headRight = glm::cross(headUp, headForward);
    limb(out, art, frame, p.neck, p.head, 0.05f, look.skin, p.torsoRight);
    item(out, helmet, frame * shapes::basis(p.head, headRight, headUp, headForward), white);

    for (int side = 0; side < 2; ++side) {
        const Vec3 outward = p.torsoRight * (side == RiderPose::Right ? 1.0f : -1.0f);
        // Arms: sleeves to the elbow, forearms, gloves on the grips.
        limb(out, art, frame, p.shoulders[side], p.elbows[side], 0.052f, look.jersey, outward);
        // The ball hides the joint: the sleeve tapers to about 0.043 and the forearm starts at
        // 0.043, both under the ball's 0.046. The knee works the same way.
        if (!simple)
            ball(out, art, frame, p.elbows[side], 0.046f, look.jersey);
        limb(out, art, frame, p.elbows[side], p.hands[side], 0.043f, look.jersey, outward);
        ball(out, art, frame, p.hands[side], 0.05f, look.gloves);
        // Legs: thighs, knees, shins and shoes from the heel to past the ball of the foot.
        limb(out, art, frame, p.hips[side], p.knees[side], 0.078f, look.pants, outward);
        if (!simple)
            ball(out, art, frame, p.knees[side], 0.066f, look.pants);
        limb(out, art, frame, p.knees[side], p.ankles[side], 0.058f, look.pants, outward);
        const Vec3 along = p.feet[side] - p.ankles[side];
        const float len = glm::length(along);
        if (len > 1e-4f) {
            const Vec3 dir = along / len;
            const Vec3 heel = p.ankles[side] - dir * 0.05f;
            const Vec3 toe = p.feet[side] + dir * 0.07f;
            // The ankle-to-foot distance plus 0.12, from the 0.05 added at the heel and the 0.07
            // at the toe.
            const float shoe = glm::length(toe - heel);
            item(out, boxMesh(art),
                 frame * shapes::alongSegment(heel, toe, outward) *
                     glm::scale(Mat4(1), Vec3(0.095f, shoe, 0.075f)) *
                     glm::translate(Mat4(1), Vec3(0, 0.5f, 0)),
                 look.shoes);
        }
    }
}

} // namespace app
