#include "content/tracks/track_builder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "bike/backflipstunt.hpp"
#include "bike/perform_stunt.hpp"
#include "content/tracks/track_parts.hpp"
#include "content/tracks/track_scenery.hpp"
#include "opponents/netro.hpp"
#include "opponents/waypointsnew.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "progression/coin.hpp"
#include "progression/coint_manager.hpp"
#include "race/finish_line.hpp"
#include "race/scps_container.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_just_stop_opponent.hpp"

namespace content {

namespace {

using berm::Color;
using berm::Vec3;

constexpr float kKerbWidth = 0.5f;
constexpr float kKerbStripe = 2; // metres per kerb colour
constexpr float kLapLineDepth = 1.5f;
constexpr float kWallThickness = 0.2f;
// The barriers' solid walls stand at least this high off the road (above what
// is drawn, when that is lower), so that neither the bike's frame nor its rider
// can tip over one, and are this thick, outwards from the road's edge, so that
// nothing is pushed through them in one step.
constexpr float kBarrierSolidHeight = 1.2f;
constexpr float kBarrierSolidThickness = 0.6f;
// Smooth: a bike that meets one at a glancing angle scrapes along it.
constexpr float kBarrierFriction = 0.1f;
constexpr float kFinishTriggerBack = 2; // the finish trigger sits this far before the lap line
constexpr float kFinishCheckBack = 4;   // and the chain's finish point before that
constexpr float kSlotLift = 0.05f;
constexpr float kRiderLineLead = 4; // the riders' first waypoint, ahead of the pole
// The riders' lanes keep this far (metres, centre to side) from a solid prop on
// the road, from this far before it to this far past it, and this far inside
// the road's edges.
constexpr float kLaneClearance = 0.9f;
constexpr float kLaneBefore = 7;
constexpr float kLaneAfter = 2;
constexpr float kLaneEdge = 0.6f;
constexpr float kGroundMargin = 80;
constexpr float kGatePost = 0.15f;     // thickness of a gate's post
constexpr float kGroundCell = 20;      // metres: the drawn ground's cells
constexpr float kMarkingLift = 0.008f; // road markings float this far over the surface
constexpr float kLineWidth = 0.12f;
constexpr float kEdgeLineGap = 0.15f; // edge lines inside the kerbs
constexpr float kDashPeriod = 6;      // a three-metre dash, a three-metre gap

struct Palette {
    Color road, kerbA, kerbB, side;
};

Palette paletteOf(Surface s) {
    switch (s) {
    case Surface::Dirt:
        return {{0.48f, 0.34f, 0.2f, 1},
                {0.36f, 0.25f, 0.14f, 1},
                {0.6f, 0.46f, 0.3f, 1},
                {0.3f, 0.22f, 0.13f, 1}};
    case Surface::Concrete:
        return {{0.62f, 0.62f, 0.6f, 1},
                {0.85f, 0.2f, 0.15f, 1},
                {0.95f, 0.95f, 0.95f, 1},
                {0.45f, 0.45f, 0.44f, 1}};
    case Surface::Wood:
        return {{0.58f, 0.42f, 0.26f, 1},
                {0.25f, 0.25f, 0.25f, 1},
                {0.9f, 0.75f, 0.2f, 1},
                {0.4f, 0.28f, 0.16f, 1}};
    case Surface::Asphalt:
        break;
    }
    return {{0.24f, 0.24f, 0.26f, 1},
            {0.85f, 0.15f, 0.12f, 1},
            {0.95f, 0.95f, 0.95f, 1},
            {0.18f, 0.18f, 0.2f, 1}};
}

Finish laneFinish(Surface s) {
    switch (s) {
    case Surface::Dirt:
        return Finish::Dirt;
    case Surface::Concrete:
        return Finish::Concrete;
    case Surface::Wood:
        return Finish::Wood;
    case Surface::Asphalt:
        break;
    }
    return Finish::Asphalt;
}

// Metres of road to one repeat of the lane's texture, across and along.
berm::Vec2 laneRepeat(Surface s) {
    switch (s) {
    case Surface::Dirt:
        return {4, 4};
    case Surface::Concrete:
        return {4, 4}; // slabs four metres square
    case Surface::Wood:
        return {4, 2}; // planks half a metre wide, across the road
    case Surface::Asphalt:
        break;
    }
    return {3, 3};
}

// A quad on the road's top from x0 to x1 (metres right of the centre) between
// the cross-sections, with texture coordinates from its place on the road.
void roadQuad(MeshData& m, const TrackFrame& a, const TrackFrame& b, float sb, float xa0, float xa1,
              float xb0, float xb1, float lift, const Color& c, Finish finish, berm::Vec2 repeat,
              float sOrigin = 0) {
    auto pa = [&](float x) { return a.position + a.right * x + a.up * lift; };
    auto pb = [&](float x) { return b.position + b.right * x + b.up * lift; };
    const berm::Vec3 n = glm::normalize(a.up + b.up);
    auto uv = [&](float x, float s) { return berm::Vec2(x / repeat.x, (s - sOrigin) / repeat.y); };
    const int i0 = m.addVertex(pa(xa0), n, c, uv(xa0, a.s), finish);
    const int i1 = m.addVertex(pb(xb0), n, c, uv(xb0, sb), finish);
    const int i2 = m.addVertex(pb(xb1), n, c, uv(xb1, sb), finish);
    const int i3 = m.addVertex(pa(xa1), n, c, uv(xa1, a.s), finish);
    m.addQuad(i0, i1, i2, i3);
}

// The road between two cross-sections: top in three strips (kerb, lane, kerb)
// with the lane's markings, sides, underside and, with a barrier and `walls`,
// a wall on each edge.
void addSegment(MeshData& m, const TrackFrame& a, const TrackFrame& b, const TrackData& t,
                const Palette& pal, float length, bool walls, bool underside = true,
                bool sides = true) {
    auto pa = [&](float x, float y) { return a.position + a.right * x + a.up * y; };
    auto pb = [&](float x, float y) { return b.position + b.right * x + b.up * y; };
    const float ha = a.width / 2, hb = b.width / 2;
    const float th = t.thickness;
    const float sb = b.s < a.s ? b.s + length : b.s; // the last section wraps to the lap line
    const bool stripe = static_cast<int>(std::floor(a.s / kKerbStripe)) % 2 == 0;
    const Color kerb = stripe ? pal.kerbA : pal.kerbB;
    const float fromLine = std::min(a.s, length - a.s);
    const bool onLine = fromLine < kLapLineDepth;
    const berm::Vec2 kerbRepeat(1.5f, 1.5f);
    roadQuad(m, a, b, sb, -ha, -ha + kKerbWidth, -hb, -hb + kKerbWidth, 0, kerb, Finish::Paint,
             kerbRepeat);
    if (onLine) // the start and finish line: black and white checks half a metre square
        roadQuad(m, a, b, sb, -ha + kKerbWidth, ha - kKerbWidth, -hb + kKerbWidth, hb - kKerbWidth,
                 0, Color::white(), Finish::Checker, {1, 1}, a.s > length / 2 ? length : 0);
    else
        roadQuad(m, a, b, sb, -ha + kKerbWidth, ha - kKerbWidth, -hb + kKerbWidth, hb - kKerbWidth,
                 0, pal.road, laneFinish(t.surface), laneRepeat(t.surface));
    roadQuad(m, a, b, sb, ha - kKerbWidth, ha, hb - kKerbWidth, hb, 0, kerb, Finish::Paint,
             kerbRepeat);
    // Underside, facing down, and the sides.
    m.setFinish(laneFinish(t.surface) == Finish::Asphalt ? Finish::Concrete : laneFinish(t.surface),
                2);
    if (underside)
        m.addFace(pa(-ha, -th), pa(ha, -th), pb(hb, -th), pb(-hb, -th), pal.side);
    if (sides) {
        m.addFace(pa(ha, 0), pb(hb, 0), pb(hb, -th), pa(ha, -th), pal.side);
        m.addFace(pa(-ha, 0), pa(-ha, -th), pb(-hb, -th), pb(-hb, 0), pal.side);
    }
    if (walls && t.barrier > 0) {
        const float h = t.barrier, w = kWallThickness;
        m.setFinish(Finish::Paint, 1.5f);
        // Left wall: inner face looks right, outer face left.
        m.addFace(pa(-ha, h), pb(-hb, h), pb(-hb, 0), pa(-ha, 0), kerb);
        m.addFace(pa(-ha - w, h), pa(-ha - w, -th), pb(-hb - w, -th), pb(-hb - w, h), pal.side);
        m.addFace(pa(-ha - w, h), pb(-hb - w, h), pb(-hb, h), pa(-ha, h), kerb);
        // Right wall.
        m.addFace(pa(ha, h), pa(ha, 0), pb(hb, 0), pb(hb, h), kerb);
        m.addFace(pa(ha + w, h), pb(hb + w, h), pb(hb + w, -th), pa(ha + w, -th), pal.side);
        m.addFace(pa(ha, h), pb(hb, h), pb(hb + w, h), pa(ha + w, h), kerb);
    }
    m.setFinish(Finish::Plain);
}

// The painted lines on an asphalt or concrete road between two cross-sections:
// solid edge lines inside the kerbs and a dashed centre line. They float just
// over the surface and are drawn only, never collided with.
void addMarkings(MeshData& m, const TrackFrame& a, const TrackFrame& b, const TrackData& t,
                 float length) {
    const bool marked = t.surface == Surface::Asphalt || t.surface == Surface::Concrete;
    if (!marked || std::min(a.s, length - a.s) < kLapLineDepth)
        return;
    const float sb = b.s < a.s ? b.s + length : b.s;
    const Color line{0.92f, 0.92f, 0.9f, 1};
    const berm::Vec2 repeat(1.5f, 1.5f);
    const float ea = a.width / 2 - kKerbWidth - kEdgeLineGap;
    const float eb = b.width / 2 - kKerbWidth - kEdgeLineGap;
    const float w = kLineWidth;
    roadQuad(m, a, b, sb, -ea, -ea + w, -eb, -eb + w, kMarkingLift, line, Finish::Paint, repeat);
    roadQuad(m, a, b, sb, ea - w, ea, eb - w, eb, kMarkingLift, line, Finish::Paint, repeat);
    if (std::fmod(a.s, kDashPeriod) < kDashPeriod * 0.5f)
        roadQuad(m, a, b, sb, -w / 2, w / 2, -w / 2, w / 2, kMarkingLift, line, Finish::Paint,
                 repeat);
}

// The solid of both barriers between two cross-sections: a thick wall on each
// edge (inner face, outer face, top), closed at the ends of a stretch of road.
void addBarrierSolid(MeshData& m, const TrackFrame& a, const TrackFrame& b, const TrackData& t,
                     bool startsHere, bool endsHere) {
    const float th = t.thickness;
    const float top = std::max(t.barrier, kBarrierSolidHeight);
    const Color c = Color::white();
    for (const float side : {-1.0f, 1.0f}) {
        auto pa = [&](float x, float y) { return a.position + a.right * (side * x) + a.up * y; };
        auto pb = [&](float x, float y) { return b.position + b.right * (side * x) + b.up * y; };
        const float ia = a.width / 2, ib = b.width / 2;
        const float oa = ia + kBarrierSolidThickness, ob = ib + kBarrierSolidThickness;
        // Faces wound to look out of the wall on the right side; mirrored on the left.
        auto face = [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
            if (side > 0)
                m.addFace(p0, p1, p2, p3, c);
            else
                m.addFace(p3, p2, p1, p0, c);
        };
        face(pa(ia, top), pa(ia, -th), pb(ib, -th), pb(ib, top)); // towards the road
        face(pa(oa, top), pb(ob, top), pb(ob, -th), pa(oa, -th)); // away from it
        face(pa(ia, top), pb(ib, top), pb(ob, top), pa(oa, top)); // top
        if (startsHere)
            face(pa(ia, top), pa(oa, top), pa(oa, -th), pa(ia, -th));
        if (endsHere)
            face(pb(ib, top), pb(ib, -th), pb(ob, -th), pb(ob, top));
    }
}

// Closes the slab where the road stops (a jump gap): facing along the road
// (`forwardFacing`) at the end of a stretch, against it at the start.
void addCap(MeshData& m, const TrackFrame& f, const TrackData& t, const Palette& pal,
            bool forwardFacing) {
    const float h = f.width / 2;
    auto p = [&](float x, float y) { return f.position + f.right * x + f.up * y; };
    const float th = t.thickness;
    if (forwardFacing)
        m.addFace(p(-h, 0), p(-h, -th), p(h, -th), p(h, 0), pal.side);
    else
        m.addFace(p(-h, 0), p(h, 0), p(h, -th), p(-h, -th), pal.side);
}

// The first section of the riders' lines: just ahead of the level's pole.
float riderLineStart(const TrackData& t, const TrackBuildOptions& options) {
    const StartGrid* g = options.start.empty() ? &t.starts.front() : t.start(options.start);
    if (!g)
        g = &t.starts.front();
    return g->s + kRiderLineLead;
}

void buildStart(berm::Runtime& rt, const CentreLine& line, const StartGrid& g,
                berm::Transform& root, BuiltTrack& out) {
    BuiltStart built;
    const int rows = (g.slots + g.columns - 1) / g.columns;
    const float lane = line.at(g.s).width / static_cast<float>(g.columns + 1);
    for (int k = 0; k < g.slots; ++k) {
        const int row = k / g.columns;
        const int col = k % g.columns;
        // Rows are staggered by half a row, as on a real grid.
        const float s = g.s - g.rowSpacing * static_cast<float>(row) -
                        (g.columns > 1 ? g.rowSpacing * 0.5f * static_cast<float>(col) /
                                             static_cast<float>(g.columns - 1)
                                       : 0.0f);
        const TrackFrame f = line.at(s);
        const float x =
            g.offset + lane * (static_cast<float>(col) - static_cast<float>(g.columns - 1) / 2);
        built.slotPositions.push_back(f.across(x) + f.up * kSlotLift);
        built.slotRotations.push_back(f.rotation());
    }
    (void)rows;
    berm::GameObject& point = rt.createObject("StartPoint " + g.id, &root);
    point.setTag("startpoint");
    point.transform().setPosition(built.slotPositions[0]);
    point.transform().setRotation(built.slotRotations[0]);
    for (std::size_t k = 1; k < built.slotPositions.size(); ++k) {
        berm::GameObject& slot = rt.createObject(fmt::format("Slot {}", k), &point.transform());
        slot.transform().setPosition(built.slotPositions[k]);
        slot.transform().setRotation(built.slotRotations[k]);
    }
    built.point = point.ref();
    out.starts[g.id] = std::move(built);
}

void buildWaypoints(berm::Runtime& rt, const Track& track, berm::Transform& root, BuiltTrack& out) {
    const CentreLine& line = *track.line;
    const float length = line.length();
    berm::GameObject& holder = rt.createObject("Waypoints", &root);
    auto& container = holder.addComponent<SCPSContainer>();
    container.WaypointRadius = track.data.waypointRadius;
    const int count =
        std::max(4, static_cast<int>(std::lround(length / track.data.waypointSpacing)));
    for (int k = 0; k < count; ++k) {
        // The last waypoint is the lap line itself.
        const float s = length * static_cast<float>(k + 1) / static_cast<float>(count);
        const TrackFrame f = line.at(s);
        berm::GameObject& wp =
            parts::placeOn(rt, holder.transform(), fmt::format("Waypoint {}", k), f);
        container.wp.push_back(wp.transform().ref());
    }
    out.waypoints = container.ref<SCPSContainer>();
}

// A solid prop standing on the road, as a stretch of it the riders' lanes go round.
struct LaneBlock {
    float s = 0, lo = 0, hi = 0; // along the road; across it, blocked from lo to hi
    float halfAlong = 0;
};

std::vector<LaneBlock> laneBlocks(const Track& track, const TrackBuildOptions& options) {
    std::vector<LaneBlock> out;
    for (const Furniture& f : track.data.furniture) {
        if (f.kind != FurnitureKind::Prop || !f.solid || !parts::inGroups(f, options))
            continue;
        const berm::Vec2 half = parts::propHalfExtent(f.prop);
        const float halfWidth = track.line->at(f.s).width / 2;
        if (std::abs(f.offset) - half.x > halfWidth)
            continue; // beside the road
        out.push_back(
            {f.s, f.offset - half.x - kLaneClearance, f.offset + half.x + kLaneClearance, half.y});
    }
    return out;
}

// Where a lane meant to run `offset` metres right of the centre runs at `s`:
// moved to the nearest free place beside any solid prop it would meet there,
// from a few metres before the prop to just past it.
float laneOffset(const std::vector<LaneBlock>& blocks, const CentreLine& line, float s,
                 float offset) {
    const float length = line.length();
    const float edge = line.at(s).width / 2 - kLaneEdge;
    std::vector<const LaneBlock*> near;
    for (const LaneBlock& b : blocks) {
        float d = std::fmod(s - b.s, length);
        if (d > length / 2)
            d -= length;
        else if (d < -length / 2)
            d += length;
        if (d > -(b.halfAlong + kLaneBefore) && d < b.halfAlong + kLaneAfter)
            near.push_back(&b);
    }
    auto free = [&](float x) {
        if (std::abs(x) > edge + 1e-3f)
            return false;
        for (const LaneBlock* b : near)
            if (x > b->lo + 1e-3f && x < b->hi - 1e-3f)
                return false;
        return true;
    };
    if (free(offset))
        return offset;
    float best = offset, bestCost = 1e30f;
    for (const LaneBlock* b : near)
        for (const float x : {b->lo, b->hi})
            if (free(x) && std::abs(x - offset) < bestCost) {
                best = x;
                bestCost = std::abs(x - offset);
            }
    return best;
}

void buildRiderLines(berm::Runtime& rt, const Track& track, const TrackBuildOptions& options,
                     berm::Transform& root, BuiltTrack& out) {
    const std::vector<LaneBlock> blocks = laneBlocks(track, options);
    const CentreLine& line = *track.line;
    const float length = line.length();
    const int count = std::max(8, static_cast<int>(std::lround(length / track.data.riderSpacing)));
    const float first = riderLineStart(track.data, options);
    const float lanes[] = {-0.25f, 0.0f, 0.25f};
    for (int lane = 0; lane < 3; ++lane) {
        berm::GameObject& holder = rt.createObject(fmt::format("RiderLine {}", lane), &root);
        holder.setTag("riderline");
        std::vector<waypointsnew*> markers;
        for (int k = 0; k < count; ++k) {
            const float s = first + length * static_cast<float>(k) / static_cast<float>(count);
            const TrackFrame f = line.at(s);
            berm::GameObject& p =
                parts::placeOn(rt, holder.transform(), fmt::format("RiderPoint {}", k), f,
                               laneOffset(blocks, line, s, lanes[lane] * f.width));
            markers.push_back(&p.addComponent<waypointsnew>());
        }
        for (std::size_t k = 0; k < markers.size(); ++k)
            markers[k]->nextway = markers[(k + 1) % markers.size()]->gameObject().ref();
        out.riderLines.push_back(holder.ref());
    }
}

// The checkpoint chain (in order along the road, then the finish point), the
// finish triggers and the lap line.
void buildRaceLine(berm::Runtime& rt, const Track& track, const TrackBuildOptions& options,
                   berm::Transform& root, BuiltTrack& out) {
    const CentreLine& line = *track.line;
    const float length = line.length();
    std::vector<const Furniture*> checks;
    std::vector<const Furniture*> finishes;
    for (const Furniture& f : track.data.furniture) {
        if (!parts::inGroups(f, options))
            continue;
        if (f.kind == FurnitureKind::Checkpoint)
            checks.push_back(&f);
        else if (f.kind == FurnitureKind::Finish)
            finishes.push_back(&f);
    }
    std::stable_sort(checks.begin(), checks.end(),
                     [](const Furniture* a, const Furniture* b) { return a->s < b->s; });

    auto trigger = [&](const std::string& name, const char* tag, float s, float offset,
                       float depth) -> berm::GameObject& {
        const TrackFrame f = line.at(s);
        berm::GameObject& o = parts::placeOn(rt, root, name, f, offset);
        o.setTag(tag);
        parts::addTriggerBox(o, f.width + 2, depth);
        return o;
    };
    // The checkpoints and the lap line are drawn as gates over their trigger
    // volumes, posts at its sides from just under the road to 3.5 m up.
    auto gatePosts = [&](berm::GameObject& o) {
        const auto* box = o.getComponent<berm::BoxCollider>();
        const float half = box ? box->size.x / 2 : 0;
        parts::addSolidPosts(o, half, Vec3(kGatePost, parts::kTriggerHeight, kGatePost),
                             -parts::kTriggerSink);
    };

    // The flag the chain's finish point shows.
    {
        const TrackFrame f = line.at(0);
        berm::GameObject& flag = parts::placeOn(rt, root, "FinishFlag", f);
        MeshData m;
        const float h = f.width / 2 + 0.6f;
        m.addBox(Vec3(-h, 2, 0), Vec3(0.2f, 4, 0.2f), Color::white());
        m.addBox(Vec3(h, 2, 0), Vec3(0.2f, 4, 0.2f), Color::white());
        m.addBox(Vec3(0, 4.2f, 0), Vec3(2 * h, 0.8f, 0.1f), Color{0.1f, 0.1f, 0.1f, 1});
        parts::addMesh(flag, std::move(m));
        parts::addSolidPosts(flag, h, Vec3(0.2f, 4, 0.2f));
        flag.setActive(false);
        out.finishFlag = flag.ref();
    }

    berm::GameObject& finishCheck =
        trigger("CheckPoint Finish", "checkpoint", length - kFinishCheckBack, 0, 1.5f);
    gatePosts(finishCheck);
    auto& finishComp = finishCheck.addComponent<VKT_checkPoint>();
    finishComp.finish = true;
    finishComp.finishpoint = out.finishFlag;
    out.finishCheckpoint = finishComp.ref<VKT_checkPoint>();

    std::vector<VKT_checkPoint*> chain;
    for (std::size_t k = 0; k < checks.size(); ++k) {
        berm::GameObject& o = trigger(fmt::format("CheckPoint {}", k), "checkpoint", checks[k]->s,
                                      checks[k]->offset, 1.5f);
        gatePosts(o);
        auto& cp = o.addComponent<VKT_checkPoint>();
        chain.push_back(&cp);
        out.checkpoints.push_back(cp.ref<VKT_checkPoint>());
    }
    for (std::size_t k = 0; k < chain.size(); ++k) {
        chain[k]->nextWayPoint =
            k + 1 < chain.size() ? chain[k + 1]->gameObject().ref() : finishCheck.ref();
        if (k > 0)
            chain[k]->gameObject().setActive(false);
    }
    if (!chain.empty())
        finishCheck.setActive(false);

    // Finish point 0 is at the lap line, before the lap-counting line so that
    // a crossing reads the lap being finished.
    berm::GameObject& finish0 =
        trigger("FinishPoint 0", "finish", length - kFinishTriggerBack, 0, 1);
    out.finishPoints.push_back(
        finish0.addComponent<VKT_justStopOpponent>().ref<VKT_justStopOpponent>());
    for (std::size_t k = 0; k < finishes.size(); ++k) {
        berm::GameObject& o = trigger(fmt::format("FinishPoint {}", k + 1), "finish",
                                      finishes[k]->s, finishes[k]->offset, 1);
        out.finishPoints.push_back(
            o.addComponent<VKT_justStopOpponent>().ref<VKT_justStopOpponent>());
    }
    berm::GameObject& lapLine = trigger("FinishLine", "finishline", 0, 0, 1);
    gatePosts(lapLine);
    out.finishLine = lapLine.addComponent<FinishLine>().ref<FinishLine>();
}

void buildGround(berm::Runtime& rt, const Track& track, berm::Transform& root, BuiltTrack& out) {
    if (!track.data.ground)
        return;
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const TrackFrame& f : track.line->sections()) {
        lo = glm::min(lo, f.position);
        hi = glm::max(hi, f.position);
    }
    const float y = *track.data.ground;
    const float x0 = lo.x - kGroundMargin, x1 = hi.x + kGroundMargin;
    const float z0 = lo.z - kGroundMargin, z1 = hi.z + kGroundMargin;
    berm::GameObject& ground = rt.createObject("Ground", &root);
    ground.setTag("ground");
    const Color grass = track.data.surface == Surface::Dirt ? Color{0.42f, 0.5f, 0.25f, 1}
                                                            : Color{0.3f, 0.52f, 0.26f, 1};
    MeshData plane;
    plane.addFace(Vec3(x0, y, z0), Vec3(x0, y, z1), Vec3(x1, y, z1), Vec3(x1, y, z0), grass);
    ground.addComponent<berm::MeshCollider>().setMesh(plane.vertices, plane.indices);
    // What the window draws: the same plane in cells, so that its fog and
    // shading, worked out at the corners, follow the distance.
    MeshData m;
    m.setFinish(Finish::Grass, 6);
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / kGroundCell)));
    const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / kGroundCell)));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const float ax = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
            const float bx = x0 + (x1 - x0) * static_cast<float>(i + 1) / static_cast<float>(nx);
            const float az = z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(nz);
            const float bz = z0 + (z1 - z0) * static_cast<float>(j + 1) / static_cast<float>(nz);
            m.addFace(Vec3(ax, y, az), Vec3(ax, y, bz), Vec3(bx, y, bz), Vec3(bx, y, az), grass);
        }
    parts::addMesh(ground, std::move(m));
    out.ground = ground.ref();
}

} // namespace

MeshData roadMesh(const Track& track, bool walls) {
    MeshData m;
    const auto& sections = track.line->sections();
    const Palette pal = paletteOf(track.data.surface);
    const std::size_t n = sections.size();
    const float length = track.line->length();
    for (std::size_t k = 0; k < n; ++k) {
        const TrackFrame& a = sections[k];
        const TrackFrame& b = sections[(k + 1) % n];
        const TrackFrame& before = sections[(k + n - 1) % n];
        if (!a.road)
            continue;
        addSegment(m, a, b, track.data, pal, length, walls);
        if (!before.road)
            addCap(m, a, track.data, pal, false);
        if (!b.road)
            addCap(m, b, track.data, pal, true);
    }
    return m;
}

MeshData barrierMesh(const Track& track) {
    MeshData m;
    if (!(track.data.barrier > 0))
        return m;
    const auto& sections = track.line->sections();
    const std::size_t n = sections.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TrackFrame& a = sections[k];
        const TrackFrame& b = sections[(k + 1) % n];
        if (!a.road)
            continue;
        addBarrierSolid(m, a, b, track.data, !sections[(k + n - 1) % n].road, !b.road);
    }
    return m;
}

MeshData roadDrawMesh(const Track& track, const RoadSupports& supports) {
    MeshData m;
    const auto& sections = track.line->sections();
    const Palette pal = paletteOf(track.data.surface);
    const std::size_t n = sections.size();
    const float length = track.line->length();
    const bool known = supports.bank.size() == n;
    // The slab's underside and sides where nobody can see them: in the
    // ground, or (the underside) between the banks.
    auto buried = [&](const TrackFrame& f) {
        return f.position.y - track.data.thickness <= supports.ground + 0.05f;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t next = (k + 1) % n;
        const TrackFrame& a = sections[k];
        const TrackFrame& b = sections[next];
        const TrackFrame& before = sections[(k + n - 1) % n];
        if (!a.road)
            continue;
        const bool sunk = buried(a) && buried(b);
        const bool banked = known && supports.bank[k] > 0 && supports.bank[next] > 0;
        addSegment(m, a, b, track.data, pal, length, true, !sunk && !banked, !sunk);
        if (!before.road)
            addCap(m, a, track.data, pal, false);
        if (!b.road)
            addCap(m, b, track.data, pal, true);
    }
    m.append(roadMarkingsMesh(track));
    m.append(roadSupportsMesh(track, supports));
    return m;
}

MeshData roadMarkingsMesh(const Track& track) {
    MeshData m;
    const auto& sections = track.line->sections();
    const std::size_t n = sections.size();
    for (std::size_t k = 0; k < n; ++k)
        if (sections[k].road)
            addMarkings(m, sections[k], sections[(k + 1) % n], track.data, track.line->length());
    return m;
}

const BuiltStart* BuiltTrack::start(const std::string& id) const {
    auto it = starts.find(id);
    return it == starts.end() ? nullptr : &it->second;
}

void BuiltTrack::connectPlayer(pedalControls* playerPedals, cointManager* coinCounter,
                               berm::RiderInputHub* playerHub) const {
    for (const auto& s : stunts) {
        berm::GameObject* o = s.get();
        if (!o || !playerPedals)
            continue;
        if (auto* p = o->getComponent<performStunt>())
            p->_pedalcontroles = playerPedals->ref<pedalControls>();
    }
    for (const auto& chain : coinChains)
        for (const auto& c : chain)
            if (coin* piece = c.get(); piece && coinCounter)
                piece->mCoinManager = coinCounter->ref<cointManager>();
    for (const auto& b : boosts)
        if (Netro* strip = b.get(); strip && playerHub)
            strip->_control_hub = playerHub->ref<berm::RiderInputHub>();
}

BuiltTrack buildTrack(berm::Runtime& runtime, const Track& track, const TrackBuildOptions& options,
                      berm::Transform* parent) {
    BuiltTrack out;
    if (!track.line || track.data.starts.empty()) {
        runtime.log().error("Track refused: " + track.data.file + ": the track was not loaded");
        return out;
    }
    berm::Runtime::BuildScope scope(runtime);
    out.name = track.data.name;
    out.length = track.length();
    berm::GameObject& root = runtime.createObject("Track " + track.data.name, parent);
    root.setTag("track");
    out.root = root.ref();

    berm::GameObject& road = runtime.createObject("Road", &root.transform());
    road.setTag("track");
    // The road's first collider is its surface; the barriers drawn on its
    // edges have a second one, their solid, which is not drawn.
    const MeshData surface = roadMesh(track, false);
    road.addComponent<berm::MeshCollider>().setMesh(surface.vertices, surface.indices);
    const RoadSupports supports(track);
    parts::addMesh(road, roadDrawMesh(track, supports));
    out.road = road.ref();
    if (MeshData walls = barrierMesh(track); !walls.indices.empty()) {
        auto& solid = road.addComponent<berm::MeshCollider>();
        solid.setMesh(walls.vertices, walls.indices);
        solid.friction = kBarrierFriction;
        solid.wall = true; // the wheels look for the road only
        out.barriers = solid.ref<berm::MeshCollider>();
    }

    buildGround(runtime, track, root.transform(), out);
    buildWaypoints(runtime, track, root.transform(), out);
    buildRiderLines(runtime, track, options, root.transform(), out);
    buildRaceLine(runtime, track, options, root.transform(), out);
    for (const StartGrid& g : track.data.starts)
        buildStart(runtime, *track.line, g, root.transform(), out);
    parts::buildFurniture(runtime, track, options, root.transform(), out);
    parts::buildRaceSafePoints(runtime, track, options, root.transform(), out);
    berm::GameObject& scenery = runtime.createObject("Scenery", &root.transform());
    auto& pieces = scenery.addComponent<TrackScenery>();
    pieces.items = layScenery(track, supports);
    pieces.ground = groundUnder(track);
    pieces.dirt = track.data.surface == Surface::Dirt;
    return out;
}

std::optional<BuiltTrack> buildTrackFile(berm::Runtime& runtime, const std::filesystem::path& path,
                                         const TrackBuildOptions& options,
                                         berm::Transform* parent) {
    TrackLoad load = loadTrackFile(path);
    if (!load.ok()) {
        runtime.log().error("Track refused: " + load.error.message());
        return std::nullopt;
    }
    return buildTrack(runtime, *load.track, options, parent);
}

BuiltStart::Slot BuiltStart::slot(int slot) const {
    Slot out;
    if (slotPositions.empty())
        return out;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(slot, 0)),
                                                slotPositions.size() - 1);
    out.position = slotPositions[k];
    if (k < slotRotations.size())
        out.heading = berm::eulerAngles(slotRotations[k]).y;
    return out;
}

} // namespace content
