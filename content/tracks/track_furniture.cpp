// The furniture of a track: time gates, ramps, stunt triggers, hop obstacles,
// boost strips, safe points, fall zones, coin chains, props and stunt finishes.
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "bike/backflipstunt.hpp"
#include "bike/bunny_right_stunt.hpp"
#include "bike/perform_stunt.hpp"
#include "content/tracks/track_parts.hpp"
#include "opponents/netro.hpp"
#include "opponents/rotate_around.hpp"
#include "opponents/snow_man_move.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "progression/coin.hpp"
#include "race/game_fail.hpp"
#include "race/vkt_time_adder.hpp"

namespace content::parts {

namespace {

using berm::Color;
using berm::Vec3;

constexpr float kRampSink = 0.3f; // ramps reach this far into the road so no edge catches a wheel
// Height of the boost strip over the road, so the flat face does not lie in the same plane as the
// road surface and flicker against it.
constexpr float kBoostLift = 0.02f;
// Radius of the trigger sphere, well beyond the 0.25 m half-width of the coin's drawn box, so a
// near pass still counts as a touch.
constexpr float kCoinRadius = 0.7f;
constexpr float kCoinSpin = 120; // degrees per second

const Color kGateColour{0.2f, 0.6f, 1, 1};
const Color kRampColour{0.75f, 0.55f, 0.3f, 1};
const Color kStuntColour{1, 0.85f, 0.1f, 1};
const Color kHopColour{0.9f, 0.9f, 0.9f, 1};
const Color kBoostColour{1, 0.45f, 0.05f, 1};
const Color kSafeColour{0.2f, 0.85f, 0.3f, 1};
const Color kCoinColour{1, 0.8f, 0.1f, 1};

// A solid extruded from a convex side profile (points in (z, y), going round
// the outline counter-clockwise with z to the right and y up), `width` across.
MeshData extrude(const std::vector<berm::Vec2>& profile, float width, const Color& colour) {
    MeshData m;
    m.setFinish(Finish::Wood, 2);
    const float h = width / 2;
    const std::size_t n = profile.size();
    // The mean of the corners lies inside a convex outline, which is what lets one fan of
    // triangles cover each side. A profile with a dent could give triangles that spill outside it.
    berm::Vec2 centre(0);
    for (const auto& p : profile)
        centre += p;
    centre /= static_cast<float>(n);
    // Profile points carry z in their x member and y in their y member, so the two swap places
    // here.
    auto at = [&](float x, const berm::Vec2& p) { return Vec3(x, p.y, p.x); };
    // Side faces as fans round the centre: +x side and -x side.
    for (std::size_t i = 0; i < n; ++i) {
        const berm::Vec2& a = profile[i];
        // The modulo joins the last point back to the first and closes the outline.
        const berm::Vec2& b = profile[(i + 1) % n];
        // Every edge adds its own three vertices per side instead of sharing them, and the sides
        // carry opposite normals.
        const int c0 = m.addVertex(at(h, centre), berm::kRight, colour);
        const int a0 = m.addVertex(at(h, a), berm::kRight, colour);
        const int b0 = m.addVertex(at(h, b), berm::kRight, colour);
        m.addTriangle(c0, b0, a0);
        // The -x side lists a before b where the +x side lists b before a. The same outline seen
        // from the other side runs the other way round, so using one order for both would turn one
        // side inside out.
        const int c1 = m.addVertex(at(-h, centre), -berm::kRight, colour);
        const int a1 = m.addVertex(at(-h, a), -berm::kRight, colour);
        const int b1 = m.addVertex(at(-h, b), -berm::kRight, colour);
        m.addTriangle(c1, a1, b1);
        // The band between the two sides along edge a-b.
        m.addFace(at(h, a), at(h, b), at(-h, b), at(-h, a), colour);
    }
    return m;
}

// Ramp profile: up slope over `length` to `height`, a flat `top`, and a landing
// slope over `down` (or a sheer drop), standing on a foot sunk into the road.
MeshData rampMesh(const Furniture& f) {
    // The origin is the foot of the up slope, so a ramp starts at its `s` and runs forward from
    // there. With length 6, top 2, down 4 and height 1.5, z1 to z3 are 6, 8 and 12 and the outline
    // is (0,-0.3) (12,-0.3) (12,0) (8,1.5) (6,1.5) (0,0).
    const float z1 = f.length, z2 = z1 + f.top, z3 = z2 + f.down;
    std::vector<berm::Vec2> profile{{0, -kRampSink}, {z3, -kRampSink}};
    // Without a landing slope z3 equals z2, and this point would only split the vertical drop in
    // two.
    if (f.down > 0)
        profile.push_back({z3, 0});
    profile.push_back({z2, f.height});
    // Without a flat top z1 equals z2, and this point would repeat the one before it and make an
    // edge of no length.
    if (f.top > 0)
        profile.push_back({z1, f.height});
    profile.push_back({0, 0});
    return extrude(profile, f.width, kRampColour);
}

// Copies nothing out of the caller's hands, but it has to run before the mesh is moved into
// addMesh, which leaves nothing dependable to read.
void addColliderMesh(berm::GameObject& o, const MeshData& m) {
    o.addComponent<berm::MeshCollider>().setMesh(m.vertices, m.indices);
}

// Builds a prop in its own space, standing on y = 0 with its placement point at the origin. Both
// prop() and propHalfExtent() measure the vertices made here, so a changed box also changes the
// solid collider and the reported footprint.
MeshData propMesh(PropKind kind, float& height) {
    MeshData m;
    switch (kind) {
    case PropKind::Cone:
        height = 0.7f;
        m.addBox(Vec3(0, 0.05f, 0), Vec3(0.6f, 0.1f, 0.6f), Color{1, 0.4f, 0, 1});
        m.addBox(Vec3(0, 0.4f, 0), Vec3(0.3f, 0.6f, 0.3f), Color{1, 0.5f, 0.05f, 1});
        break;
    case PropKind::Barrel:
        height = 1.0f;
        m.addBox(Vec3(0, 0.5f, 0), Vec3(0.7f, 1, 0.7f), Color{0.15f, 0.35f, 0.8f, 1});
        break;
    case PropKind::Tyres:
        height = 0.8f;
        m.addBox(Vec3(0, 0.4f, 0), Vec3(1.2f, 0.8f, 1.2f), Color{0.08f, 0.08f, 0.08f, 1});
        break;
    case PropKind::Flag:
        height = 4;
        m.addBox(Vec3(0, 2, 0), Vec3(0.1f, 4, 0.1f), Color::white());
        // The cloth reaches from the pole to z = 1 on one side only, so the flag is not symmetric
        // about its pole.
        m.addBox(Vec3(0, 3.5f, 0.5f), Vec3(0.05f, 0.8f, 1), Color{0.9f, 0.1f, 0.1f, 1});
        break;
    case PropKind::Banner:
        height = 3.5f;
        // The posts' position and size are repeated in prop() for the banner that can be ridden
        // under; change both together.
        m.addBox(Vec3(-2, 1.75f, 0), Vec3(0.15f, 3.5f, 0.15f), Color::white());
        m.addBox(Vec3(2, 1.75f, 0), Vec3(0.15f, 3.5f, 0.15f), Color::white());
        m.addBox(Vec3(0, 3, 0), Vec3(4, 1, 0.05f), Color{0.1f, 0.3f, 0.9f, 1});
        break;
    case PropKind::Sign:
        height = 2.5f;
        m.addBox(Vec3(0, 1, 0), Vec3(0.1f, 2, 0.1f), Color{0.5f, 0.5f, 0.5f, 1});
        m.addBox(Vec3(0, 2.1f, 0), Vec3(1.2f, 0.8f, 0.05f), Color{1, 0.9f, 0.1f, 1});
        break;
    case PropKind::Tree:
        height = 6;
        // The finish is switched between the two boxes, so the order of calls matters: the trunk
        // is added under Bark and the crown under Leaves.
        m.setFinish(Finish::Bark, 1);
        m.addBox(Vec3(0, 1.5f, 0), Vec3(0.4f, 3, 0.4f), Color{0.4f, 0.26f, 0.13f, 1});
        m.setFinish(Finish::Leaves, 1.5f);
        m.addBox(Vec3(0, 4.2f, 0), Vec3(2.4f, 3.6f, 2.4f), Color{0.15f, 0.45f, 0.15f, 1});
        break;
    case PropKind::Rotor:
        height = 3;
        m.addBox(Vec3(0, 1.5f, 0), Vec3(0.2f, 3, 0.2f), Color{0.5f, 0.5f, 0.5f, 1});
        m.addBox(Vec3(0, 3, 0), Vec3(3, 0.1f, 0.3f), Color{0.9f, 0.9f, 0.1f, 1});
        break;
    case PropKind::Bobber:
        height = 1;
        m.addBox(Vec3(0, 0.5f, 0), Vec3(1, 1, 1), Color{0.95f, 0.95f, 1, 1});
        break;
    }
    return m;
}

// What the builders below share during one buildFurniture call. It holds references only, so it
// must not outlive the arguments of that call.
struct Context {
    berm::Runtime& rt;
    const Track& track;
    const TrackBuildOptions& options;
    berm::Transform& root;
    BuiltTrack& out;
    // One counter per furniture kind, indexed by the enum's value. The highest now is StuntFinish
    // at 11; the array must grow if the enum ever passes 16 kinds.
    int serial[16] = {};

    // Numbers the pieces of each kind from 0 in the order they are built: "Ramp 0", "Ramp 1".
    // Pieces skipped by group use no number, so the names depend on the options as well as on the
    // track.
    std::string name(const char* base, FurnitureKind kind) {
        return fmt::format("{} {}", base, serial[static_cast<int>(kind)]++);
    }
    TrackFrame frame(const Furniture& f) const { return track.line->at(f.s); }
};

void timeGate(Context& c, const Furniture& f) {
    const TrackFrame fr = c.frame(f);
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("TimeGate", f.kind), fr, f.offset);
    o.setTag("timegate");
    // The trigger follows the road's width at this spot, not the piece's own `width`. On an 8 m
    // road it is 10 m wide and reaches 5 m to each side, past the posts at 4.4 m.
    addTriggerBox(o, fr.width + 2, 1.5f);
    MeshData m;
    const float h = fr.width / 2 + 0.4f;
    m.addBox(Vec3(-h, 1.75f, 0), Vec3(0.25f, 3.5f, 0.25f), kGateColour);
    m.addBox(Vec3(h, 1.75f, 0), Vec3(0.25f, 3.5f, 0.25f), kGateColour);
    m.addBox(Vec3(0, 3.6f, 0), Vec3(2 * h, 0.3f, 0.25f), kGateColour);
    addMesh(o, std::move(m));
    addSolidPosts(o, h, Vec3(0.25f, 3.5f, 0.25f));
    c.out.timeGates.push_back(o.addComponent<VKT_TimeAdder>().ref<VKT_TimeAdder>());
}

void ramp(Context& c, const Furniture& f) {
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("Ramp", f.kind), c.frame(f), f.offset);
    o.setTag("ramp");
    MeshData m = rampMesh(f);
    // The collider takes the drawn triangles, so wheels meet exactly the visible slope. This must
    // come before the move on the next line.
    addColliderMesh(o, m);
    addMesh(o, std::move(m));
    c.out.ramps.push_back(o.ref());
}

void stunt(Context& c, const Furniture& f) {
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("Stunt", f.kind), c.frame(f), f.offset);
    o.setTag("stunt");
    auto& box = o.addComponent<berm::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(f.width, kTriggerHeight, f.length);
    box.center = Vec3(0, kTriggerHeight / 2 - kTriggerSink, 0);
    // The marker a computer rider's pass hides.
    berm::GameObject& marker = c.rt.createObject("Marker", &o.transform());
    marker.transform().setLocalPosition(Vec3(0, 0.02f, 0));
    MeshData m;
    m.addFace(Vec3(-f.width / 2, 0, -f.length / 2), Vec3(-f.width / 2, 0, f.length / 2),
              Vec3(f.width / 2, 0, f.length / 2), Vec3(f.width / 2, 0, -f.length / 2),
              kStuntColour);
    addMesh(marker, std::move(m));
    // The random back flip has its own component; the other kinds share performStunt and differ by
    // its two flags. A Manual leaves both false.
    if (f.stunt == StuntKind::RandomBackFlip) {
        o.addComponent<backflipstunt>();
    } else {
        auto& p = o.addComponent<performStunt>();
        p.frontflip = f.stunt == StuntKind::FrontFlip;
        p.backflip = f.stunt == StuntKind::BackFlip;
    }
    c.out.stunts.push_back(o.ref());
}

void hop(Context& c, const Furniture& f) {
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("Hop", f.kind), c.frame(f), f.offset);
    o.setTag("obstacle");
    auto& box = o.addComponent<berm::BoxCollider>();
    // isTrigger is left alone here, unlike on the stunt and boost boxes. The mesh below reuses
    // this centre and size, so what is seen and what is hit stay the same.
    box.size = Vec3(f.width, f.height, f.length);
    box.center = Vec3(0, f.height / 2, 0);
    MeshData m;
    m.setFinish(Finish::Paint, 1);
    m.addBox(box.center, box.size, kHopColour);
    addMesh(o, std::move(m));
    o.addComponent<BunnyRightStunt>();
    c.out.hops.push_back(o.ref());
}

void boost(Context& c, const Furniture& f) {
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("Boost", f.kind), c.frame(f), f.offset);
    o.setTag("boost");
    auto& box = o.addComponent<berm::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(f.width, 2, f.length);
    // The box runs from 0.5 m below the road to 1.5 m above it, so it takes in wheels on the
    // surface.
    box.center = Vec3(0, 0.5f, 0);
    MeshData m;
    const float w = f.width / 2, l = f.length / 2;
    m.addFace(Vec3(-w, kBoostLift, -l), Vec3(-w, kBoostLift, l), Vec3(w, kBoostLift, l),
              Vec3(w, kBoostLift, -l), kBoostColour);
    addMesh(o, std::move(m));
    c.out.boosts.push_back(o.addComponent<Netro>().ref<Netro>());
}

void safePoint(Context& c, const Furniture& f) {
    berm::GameObject& o =
        addSafePoint(c.rt, c.root, c.name("SafePoint", f.kind), c.frame(f), f.offset);
    c.out.safePoints.push_back(o.ref());
}

void fallZone(Context& c, const Furniture& f) {
    berm::GameObject* o = nullptr;
    // Each branch creates its object in its own way, sets `o` and returns the box; the steps
    // common to both follow the lambda.
    auto& box = [&]() -> berm::BoxCollider& {
        if (f.under) {
            // Starting from the opposite extremes lets the first section set both bounds, so the
            // line needs at least one section.
            Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            for (const TrackFrame& fr : c.track.line->sections()) {
                lo = glm::min(lo, fr.position);
                hi = glm::max(hi, fr.position);
            }
            o = &c.rt.createObject(c.name("FallZone", f.kind), &c.root);
            // The box is level and placed by its centre: with the lowest section at y = 0, a 0.6 m
            // slab and a depth of 5, the centre is at -5.6 and the box spans -7.6 to -3.6.
            o->transform().setPosition(Vec3(
                (lo.x + hi.x) / 2, lo.y - c.track.data.thickness - f.depth, (lo.z + hi.z) / 2));
            auto& b = o->addComponent<berm::BoxCollider>();
            // The bounds come from the centre line alone, so the extra 60 m, 30 on each side, has
            // to cover the road's half-width and how far a rider flies out.
            b.size = Vec3(hi.x - lo.x + 60, 4, hi.z - lo.z + 60);
            return b;
        }
        const TrackFrame fr = c.frame(f);
        // The negative lift lowers the box along the road's own up direction, which on a banked
        // road is not straight down.
        o = &placeOn(c.rt, c.root, c.name("FallZone", f.kind), fr, f.offset, -f.depth);
        auto& b = o->addComponent<berm::BoxCollider>();
        b.size = Vec3(f.width, 4, f.length);
        return b;
    }();
    box.isTrigger = true;
    o->setTag("fallzone");
    c.out.fallZones.push_back(o->addComponent<GAME_Fail>().ref<GAME_Fail>());
}

void coins(Context& c, const Furniture& f) {
    berm::GameObject& holder = c.rt.createObject(c.name("Coins", f.kind), &c.root);
    // The chain's index in coinChains, read before this chain is added, so "Coin 2.0" is the first
    // coin of coinChains[2].
    const int chain = static_cast<int>(c.out.coinChains.size());
    std::vector<berm::Ref<coin>> pieces;
    for (int j = 0; j < f.count; ++j) {
        // Each coin asks the line for its own frame, so a chain bends and climbs with the road.
        // With s 100, spacing 4 and count 3 they stand at 100, 104 and 108.
        const TrackFrame fr = c.track.line->at(f.s + f.spacing * static_cast<float>(j));
        berm::GameObject& o = placeOn(c.rt, holder.transform(), fmt::format("Coin {}.{}", chain, j),
                                      fr, f.offset, f.height);
        o.setTag("coin");
        auto& sphere = o.addComponent<berm::SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = kCoinRadius;
        MeshData m;
        m.addBox(Vec3(0), Vec3(0.5f, 0.5f, 0.08f), kCoinColour);
        addMesh(o, std::move(m));
        auto& piece = o.addComponent<coin>();
        piece.rotationDirection = Vec3(0, 1, 0);
        piece.speed = kCoinSpin;
        // Only the first coin starts active. Each later one is hidden and linked from the coin
        // before it, so the link must be made before this piece is appended. The last coin's
        // nextCoin stays unset.
        if (!pieces.empty()) {
            pieces.back()->nextCoin = o.ref();
            o.setActive(false);
        }
        pieces.push_back(piece.ref<coin>());
    }
    c.out.coinChains.push_back(std::move(pieces));
}

void prop(Context& c, const Furniture& f) {
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("Prop", f.kind), c.frame(f), f.offset);
    o.setTag("prop");
    float height = 1;
    MeshData m = propMesh(f.prop, height);
    // A solid prop gets one box round its whole mesh. For a banner that closes the opening between
    // the posts as well.
    if (f.solid) {
        Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const Vec3& v : m.vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        auto& box = o.addComponent<berm::BoxCollider>();
        box.center = (lo + hi) * 0.5f;
        box.size = hi - lo;
    }
    // A banner or a flag is passed under, but not through its posts.
    if (!f.solid && f.prop == PropKind::Banner)
        addSolidPosts(o, 2, Vec3(0.15f, 3.5f, 0.15f));
    // Only the pole is given a collider, with the size of the pole drawn in propMesh; the cloth
    // can be ridden through.
    if (!f.solid && f.prop == PropKind::Flag) {
        auto& pole = o.addComponent<berm::BoxCollider>();
        pole.center = Vec3(0, 2, 0);
        pole.size = Vec3(0.1f, 4, 0.1f);
    }
    if (f.prop == PropKind::Rotor)
        o.addComponent<RotateAround>().Speed = 90;
    if (f.prop == PropKind::Bobber) {
        auto& bob = o.addComponent<SnowManMove>();
        // Read after placeOn has set the position, since the limits are world heights: a prop
        // placed at y = 3 moves between 3 and 4.5.
        const float y = o.transform().position().y;
        bob.Lowerlimit = y;
        bob.Uperlimit = y + 1.5f;
        bob.MoveSpeed = 0.8f;
    }
    // Left until the end because the solid box above is measured from the vertices that this moves
    // away.
    addMesh(o, std::move(m));
    (void)height;
    c.out.props.push_back(o.ref());
}

void stuntFinish(Context& c, const Furniture& f) {
    const TrackFrame fr = c.frame(f);
    berm::GameObject& o = placeOn(c.rt, c.root, c.name("StuntFinish", f.kind), fr, f.offset);
    o.setTag("finish");
    addTriggerBox(o, fr.width + 2, 1.5f);
    MeshData m;
    const float h = fr.width / 2 + 0.5f;
    m.addBox(Vec3(-h, 2, 0), Vec3(0.25f, 4, 0.25f), Color{0.1f, 0.1f, 0.1f, 1});
    m.addBox(Vec3(h, 2, 0), Vec3(0.25f, 4, 0.25f), Color{0.1f, 0.1f, 0.1f, 1});
    m.addBox(Vec3(0, 4, 0), Vec3(2 * h, 0.6f, 0.1f), Color::white());
    addMesh(o, std::move(m));
    addSolidPosts(o, h, Vec3(0.25f, 4, 0.25f));
    // The hook is optional. It runs when the object already has its trigger, mesh and posts, and
    // before the finish is listed in the result.
    if (c.options.attachStuntFinish)
        c.options.attachStuntFinish(o);
    c.out.stuntFinishes.push_back(o.ref());
}

} // namespace

// Puts an object on the road with its local x across, y up and z along the direction of travel,
// which is why the sizes in this code read width, height, length. The lift is along the frame's
// up, so on a banked road it stays square to the surface.
berm::GameObject& placeOn(berm::Runtime& runtime, berm::Transform& parent, std::string name,
                          const TrackFrame& frame, float offset, float lift) {
    berm::GameObject& o = runtime.createObject(std::move(name), &parent);
    o.transform().setPosition(frame.across(offset) + frame.up * lift);
    o.transform().setRotation(frame.rotation());
    return o;
}

// The box starts kTriggerSink below the object's origin and is kTriggerHeight tall, so its top is
// at the difference of the two. Passing false for `trigger` makes the same box a solid one.
void addTriggerBox(berm::GameObject& object, float width, float depth, bool trigger) {
    auto& box = object.addComponent<berm::BoxCollider>();
    box.isTrigger = trigger;
    box.size = Vec3(width, kTriggerHeight, depth);
    box.center = Vec3(0, kTriggerHeight / 2 - kTriggerSink, 0);
}

// Lifts the whole object 0.05 m, and the painted strip another 0.01, so the strip shows 0.06 m
// above the road. The trigger is 2 m wider than the road, while the strip ends at its edges.
berm::GameObject& addSafePoint(berm::Runtime& runtime, berm::Transform& root, std::string name,
                               const TrackFrame& frame, float offset) {
    berm::GameObject& o = placeOn(runtime, root, std::move(name), frame, offset, 0.05f);
    o.setTag("safepoints");
    addTriggerBox(o, frame.width + 2, 1.5f);
    MeshData m;
    const float h = frame.width / 2;
    m.addFace(Vec3(-h, 0.01f, -0.3f), Vec3(-h, 0.01f, 0.3f), Vec3(h, 0.01f, 0.3f),
              Vec3(h, 0.01f, -0.3f), kSafeColour);
    addMesh(o, std::move(m));
    return o;
}

// Adds two box colliders to the same object, at `half` metres either side of its centre. `base` is
// the foot of the posts: from 0, a 3.5 m post is centred at 1.75, which matches the posts drawn by
// timeGate().
void addSolidPosts(berm::GameObject& object, float half, const Vec3& size, float base) {
    for (const float side : {-1.0f, 1.0f}) {
        auto& post = object.addComponent<berm::BoxCollider>();
        post.center = Vec3(side * half, base + size.y / 2, 0);
        post.size = size;
    }
}

// Takes the mesh by value so that callers can move it in; any collider built from the mesh has to
// be made first.
void addMesh(berm::GameObject& object, MeshData mesh) {
    object.addComponent<TrackMesh>().mesh = std::move(mesh);
}

// The furthest the mesh reaches from the placement point in x and z, taken the same on both sides.
// A flag gives 0.05 by 1, although its cloth lies on one side only.
berm::Vec2 propHalfExtent(PropKind kind) {
    float height = 0;
    const MeshData m = propMesh(kind, height);
    berm::Vec2 half(0);
    for (const Vec3& v : m.vertices)
        half = glm::max(half, berm::Vec2(std::abs(v.x), std::abs(v.z)));
    return half;
}

// One shared name is enough: a piece in "a" and "b" is built when the options list only "b". With
// no groups in the options, only pieces without groups are built.
bool inGroups(const Furniture& f, const TrackBuildOptions& options) {
    if (f.groups.empty())
        return true;
    for (const std::string& g : f.groups)
        if (std::find(options.groups.begin(), options.groups.end(), g) != options.groups.end())
            return true;
    return false;
}

// Builds the pieces in file order and appends each to its list in `out`, so the lists and the
// numbers in the names follow the file.
void buildFurniture(berm::Runtime& runtime, const Track& track, const TrackBuildOptions& options,
                    berm::Transform& root, BuiltTrack& out) {
    Context c{runtime, track, options, root, out};
    for (const Furniture& f : track.data.furniture) {
        if (!inGroups(f, options))
            continue;
        switch (f.kind) {
        case FurnitureKind::Checkpoint:
        case FurnitureKind::Finish:
            break; // part of the race line
        case FurnitureKind::TimeGate:
            // Time gates need the option as well as a matching group; when it is off they are left
            // out without using up a number.
            if (options.timeGates)
                timeGate(c, f);
            break;
        case FurnitureKind::Ramp:
            ramp(c, f);
            break;
        case FurnitureKind::Stunt:
            stunt(c, f);
            break;
        case FurnitureKind::Hop:
            hop(c, f);
            break;
        case FurnitureKind::Boost:
            boost(c, f);
            break;
        case FurnitureKind::SafePoint:
            safePoint(c, f);
            break;
        case FurnitureKind::FallZone:
            fallZone(c, f);
            break;
        case FurnitureKind::Coins:
            coins(c, f);
            break;
        case FurnitureKind::Prop:
            prop(c, f);
            break;
        case FurnitureKind::StuntFinish:
            stuntFinish(c, f);
            break;
        }
    }
}

} // namespace content::parts
