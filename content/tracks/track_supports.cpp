/*
 * Works out how a raised road is held up and how far a point on the ground lies from any stretch
 * of it. RoadPlan drops every road section into a grid seen from above, and its clearance queries
 * look only at nearby cells. RoadSupports queries a plan of the bare road to give each raised
 * section either an earth bank or posts. roadSupportsMesh then turns those choices into triangles,
 * so its supports must come from the same track: both lists run index for index with the centre
 * line's sections.
 */
#include "content/tracks/track_supports.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/tracks/track_geometry.hpp"

namespace content {

namespace {

using berm::Color;
using berm::Vec2;
using berm::Vec3;

constexpr float kSearch = 20;       // metres beyond the road that clearance() is exact to
constexpr float kCell = 10;         // metres per cell of the plan
constexpr float kPillarSide = 0.8f; // concrete pillars, metres square
constexpr float kPostSide = 0.3f;   // wooden posts

Vec2 plan(const Vec3& p) {
    return {p.x, p.z};
}

// The shorter way round the loop between two distances along it, both within one lap: on a 100 m
// loop, 95 and 5 are 10 apart, not 90.
float alongBetween(float a, float b, float length) {
    const float d = std::abs(a - b);
    return std::min(d, length - d);
}

} // namespace

float groundUnder(const Track& track) {
    return track.data.ground.value_or(kOpenGround);
}

// The first pass finds the extent and the widest half-road, which the grid's size depends on; the
// second files the sections. `reach` widens a section by its bank, and a section past its end gets
// none. Without a centre line the grid stays empty and each query answers kSearch.
RoadPlan::RoadPlan(const Track& track, std::vector<float> reach) {
    if (!track.line)
        return;
    const auto& sections = track.line->sections();
    length_ = track.line->length();
    spacing_ = sections.size() > 1 ? length_ / static_cast<float>(sections.size()) : 1.0f;
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const float extra = k < reach.size() ? reach[k] : 0.0f;
        widest_ = std::max(widest_, sections[k].width / 2 + extra);
        lo = glm::min(lo, plan(sections[k].position));
        hi = glm::max(hi, plan(sections[k].position));
    }
    cell_ = kCell;
    origin_ = lo - Vec2(widest_ + kSearch + cell_);
    const Vec2 span = hi + Vec2(widest_ + kSearch + cell_) - origin_;
    columns_ = std::max(1, static_cast<int>(std::ceil(span.x / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(span.y / cell_)));
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const TrackFrame& f = sections[k];
        const float extra = k < reach.size() ? reach[k] : 0.0f;
        const Vec2 at = plan(f.position);
        const int cx = std::clamp(static_cast<int>((at.x - origin_.x) / cell_), 0, columns_ - 1);
        const int cz = std::clamp(static_cast<int>((at.y - origin_.y) / cell_), 0, rows_ - 1);
        cells_[static_cast<std::size_t>(cz * columns_ + cx)].push_back(
            {at, f.width / 2 + extra, f.s, f.position.y});
    }
}

// The smallest gap from `p` to a road edge, negative on the road and capped at kSearch. With
// sections 2 m apart, a point 9 m from the middle of a road of half-width 3 gets 9 - 3 - 1 = 5.
float RoadPlan::search(const Vec2& p, float height, float ignoreS, float ignoreAlong) const {
    float best = kSearch;
    if (cells_.empty())
        return best;
    // Sections in cells left unvisited have their edge at least kSearch away. A widest half of 4
    // gives a radius of 24, so 3 cells each way.
    const float radius = widest_ + kSearch;
    const int reachCells = static_cast<int>(std::ceil(radius / cell_));
    // Rounded down rather than towards zero, so a point before the origin gets a negative cell;
    // the loop bounds then cut the range to the grid.
    const int cx = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
    const int cz = static_cast<int>(std::floor((p.y - origin_.y) / cell_));
    for (int z = std::max(0, cz - reachCells); z <= std::min(rows_ - 1, cz + reachCells); ++z)
        for (int x = std::max(0, cx - reachCells); x <= std::min(columns_ - 1, cx + reachCells);
             ++x)
            for (const Entry& e : cells_[static_cast<std::size_t>(z * columns_ + x)]) {
                if (e.height >= height)
                    continue;
                // A negative `ignoreS` leaves nothing out. Otherwise the road near it is skipped
                // by distance along the loop, so another stretch passing close by still counts.
                if (ignoreS >= 0 && alongBetween(e.s, ignoreS, length_) < ignoreAlong)
                    continue;
                // The sections are a spacing apart: count the road as reaching
                // half a spacing further, so a point between two is never missed.
                best = std::min(best, glm::distance(p, e.at) - e.half - spacing_ * 0.5f);
            }
    return best;
}

float RoadPlan::clearance(const Vec2& p, float ignoreS, float ignoreAlong) const {
    return search(p, std::numeric_limits<float>::max(), ignoreS, ignoreAlong);
}

float RoadPlan::clearanceBelow(const Vec2& p, float height, float ignoreS,
                               float ignoreAlong) const {
    return search(p, height, ignoreS, ignoreAlong);
}

// Gives each section a bank, posts or neither; gaps in the road and sections lower than kLowest
// get neither.
RoadSupports::RoadSupports(const Track& track) {
    if (!track.line)
        return;
    const auto& sections = track.line->sections();
    ground = groundUnder(track);
    bank.assign(sections.size(), 0.0f);
    posts.assign(sections.size(), false);
    const RoadPlan bare(track);
    const float thickness = track.data.thickness;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const TrackFrame& f = sections[k];
        if (!f.road)
            continue;
        // Measured to the slab's underside: a surface at 3 with thickness 0.5 over ground at 0
        // drops 2.5.
        const float drop = f.position.y - thickness - ground;
        if (drop < kLowest)
            continue;
        const float reach = drop * kBankSlope;
        // A bank would bury a stretch that passes underneath.
        const float own = 3 * f.width;
        bool over = false;
        // Probes under the middle and at both feet of the would-be bank. Only road more than 1 m
        // lower counts, and the section's own stretch is left out for three widths each way, or a
        // slope would find itself.
        for (float side : {-1.0f, 0.0f, 1.0f}) {
            const Vec2 at = plan(f.across(side * (f.width / 2 + reach)));
            if (bare.clearanceBelow(at, f.position.y - 1, f.s, own) < 1)
                over = true;
        }
        if (drop <= kHighestBank && !over && track.data.surface != Surface::Wood)
            bank[k] = reach;
        else
            posts[k] = true;
    }
}

MeshData roadSupportsMesh(const Track& track, const RoadSupports& supports) {
    MeshData m;
    if (!track.line)
        return m;
    const auto& sections = track.line->sections();
    const std::size_t n = sections.size();
    if (supports.bank.size() != n || supports.posts.size() != n)
        return m;
    const float th = track.data.thickness;
    const float ground = supports.ground;
    const bool dirt = track.data.surface == Surface::Dirt;
    const Color earth = dirt ? Color{0.46f, 0.36f, 0.23f, 1} : Color{0.32f, 0.5f, 0.26f, 1};
    m.setFinish(dirt ? Finish::Dirt : Finish::Grass, 4);
    // The edge of the slab's underside on one side, and where the bank below it meets the ground.
    auto top = [&](const TrackFrame& f, float side) {
        return f.position + f.right * (side * f.width / 2) - f.up * th;
    };
    // The sideways direction is flattened first, so a banked road's tilt does not shorten the
    // reach over the ground.
    auto foot = [&](const TrackFrame& f, float side, float reach) {
        Vec3 out = f.right;
        out.y = 0;
        out = glm::length(out) > 1e-4f ? glm::normalize(out) : Vec3(1, 0, 0);
        Vec3 p = top(f, side) + out * (side * reach);
        p.y = ground;
        return p;
    };
    for (std::size_t k = 0; k < n; ++k) {
        // The last section joins the first, closing the loop.
        const std::size_t next = (k + 1) % n;
        const TrackFrame& a = sections[k];
        const TrackFrame& b = sections[next];
        const float ra = supports.bank[k], rb = supports.bank[next];
        if (ra > 0 && rb > 0) {
            // The sides mirror each other, so their corners run in opposite orders for both faces
            // to turn away from the road.
            m.addFace(top(a, 1), top(b, 1), foot(b, 1, rb), foot(a, 1, ra), earth);
            m.addFace(top(a, -1), foot(a, -1, ra), foot(b, -1, rb), top(b, -1), earth);
        } else if (ra > 0 || rb > 0) {
            // Where a bank stops, its end is closed off under the road.
            const TrackFrame& f = ra > 0 ? a : b;
            const float r = std::max(ra, rb);
            m.addFace(top(f, -1), top(f, 1), foot(f, 1, r), foot(f, -1, r), earth);
        }
    }
    // Pillars (posts under a wooden deck) every few metres where the road stands high.
    const bool wood = track.data.surface == Surface::Wood;
    const RoadPlan bare(track);
    m.setFinish(wood ? Finish::Wood : Finish::Concrete, 2);
    const Color pillar = wood ? Color{0.45f, 0.32f, 0.2f, 1} : Color{0.62f, 0.62f, 0.6f, 1};
    // One spacing before the start, so that even a section at 0 may have a pillar.
    float last = -RoadSupports::kPillarSpacing;
    for (std::size_t k = 0; k < n; ++k) {
        const TrackFrame& f = sections[k];
        if (!supports.posts[k] || f.s - last < RoadSupports::kPillarSpacing)
            continue;
        const float bottom = f.position.y - th;
        if (bottom - ground < RoadSupports::kLowest)
            continue;
        const float side = wood ? kPostSide : kPillarSide;
        bool placed = false;
        // Wooden posts come in pairs 0.6 m in from the edges: a 4 m deck has them at -1.4 and 1.4.
        for (float x : wood ? std::vector<float>{-f.width / 2 + 0.6f, f.width / 2 - 0.6f}
                            : std::vector<float>{0.0f}) {
            const Vec3 at = f.across(x);
            // Never on another stretch of the road below.
            if (bare.clearance(plan(at), f.s, 3 * f.width) < side)
                continue;
            const float h = bottom - ground;
            m.addBox(Vec3(at.x, ground + h / 2, at.z), Vec3(side, h, side), pillar);
            placed = true;
        }
        // Moves on only when something was built, so a spot blocked by road is tried again at the
        // next section.
        if (placed)
            last = f.s;
    }
    m.setFinish(Finish::Plain);
    return m;
}

} // namespace content
