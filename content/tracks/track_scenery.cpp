#include "content/tracks/track_scenery.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/runtime/name_hash.hpp"

namespace content {

namespace {

using berm::Vec2;
using berm::Vec3;

// Clearances from the road's edge (or its bank), metres.
constexpr float kLiningGap = 1.2f;    // tyre walls, banners and fences stand this far out at least
constexpr float kTreeGap = 5;         // trees
constexpr float kStandGap = 7;        // grandstands
constexpr float kFurnitureGap = 2.5f; // round the furniture beside the road
constexpr float kLowRoad = 1.5f;      // lining only where the road is this close to the ground

constexpr float kStandLength = 24, kStandDepth = 7;
constexpr float kBannerLength = 5;
constexpr float kFencePanel = 3;
constexpr float kTyreRow = 4;

// A small generator of our own: the game's random draws are left untouched.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint32_t state_;
};

float headingOf(const Vec3& d) {
    return std::atan2(d.x, d.z) * berm::kRad2Deg;
}

Vec2 plan(const Vec3& p) {
    return {p.x, p.z};
}

// The direction along the ground at `heading` degrees.
Vec2 ahead(float heading) {
    return {std::sin(heading * berm::kDeg2Rad), std::cos(heading * berm::kDeg2Rad)};
}

// What is already placed, by cell, to keep pieces from standing in each other.
class Taken {
public:
    bool free(const std::vector<Footprint>& feet) const {
        for (const Footprint& f : feet)
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    auto it = cells_.find(key(f.centre, dx, dz));
                    if (it == cells_.end())
                        continue;
                    for (const Footprint& o : it->second)
                        if (glm::distance(f.centre, o.centre) < f.radius + o.radius)
                            return false;
                }
        return true;
    }
    void add(const std::vector<Footprint>& feet) {
        for (const Footprint& f : feet)
            cells_[key(f.centre, 0, 0)].push_back(f);
    }

private:
    static constexpr float kCell = 16;
    static std::pair<int, int> key(const Vec2& p, int dx, int dz) {
        return {static_cast<int>(std::floor(p.x / kCell)) + dx,
                static_cast<int>(std::floor(p.y / kCell)) + dz};
    }
    std::map<std::pair<int, int>, std::vector<Footprint>> cells_;
};

struct Layout {
    const Track& track;
    const RoadPlan& plan;
    const RoadSupports& supports;
    float ground;
    Taken taken;
    std::vector<SceneryItem> items;

    // Places `item` when all of its foot keeps `gap` from the road and stands
    // clear of everything placed.
    bool place(const SceneryItem& item, float gap) {
        const std::vector<Footprint> feet = footprintOf(item);
        for (const Footprint& f : feet)
            if (plan.clearance(f.centre) < f.radius + gap)
                return false;
        if (!taken.free(feet))
            return false;
        taken.add(feet);
        items.push_back(item);
        return true;
    }

    // A piece beside the road at `s`, `out` metres beyond its edge on `side`
    // (+1 right, -1 left), facing the road.
    SceneryItem beside(SceneryKind kind, float s, float side, float out, float length) const {
        const TrackFrame f = track.line->at(s);
        Vec3 right = f.right;
        right.y = 0;
        right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vec3(1, 0, 0);
        SceneryItem item;
        item.kind = kind;
        item.position = f.position + right * (side * (f.width / 2 + bankAt(s) + out));
        item.position.y = ground;
        item.heading = headingOf(-right * side);
        item.length = length;
        return item;
    }

    // How far the bank reaches beyond the road's edge about `s`.
    float bankAt(float s) const {
        const auto& sections = track.line->sections();
        if (sections.empty() || supports.bank.size() != sections.size())
            return 0;
        const float length = track.line->length();
        const float spacing = length / static_cast<float>(sections.size());
        const auto k = static_cast<long>(std::floor(berm::wrap(s, length) / spacing));
        float reach = 0;
        for (long d = -2; d <= 2; ++d) {
            const long n = static_cast<long>(sections.size());
            reach = std::max(reach, supports.bank[static_cast<std::size_t>(((k + d) % n + n) % n)]);
        }
        return reach;
    }

    // Where the road is low enough for pieces beside it to stand on the ground.
    bool low(float s) const {
        const TrackFrame f = track.line->at(s);
        return f.road && f.position.y - ground < kLowRoad + track.data.thickness;
    }
};

// Signed heading change over the road from s - d to s + d, degrees (+: turning right).
float turnAt(const CentreLine& line, float s, float d) {
    const Vec3 a = line.at(s - d).forward, b = line.at(s + d).forward;
    const float ha = headingOf(a), hb = headingOf(b);
    return berm::deltaAngle(ha, hb);
}

void grandstands(Layout& l, Rng& rng) {
    const float length = l.track.line->length();
    // One stand on each side of the start, on whichever side there is room.
    for (float s : {kStandLength * 0.5f + 6, length - kStandLength * 0.5f - 6}) {
        const float first = rng.unit() < 0.5f ? 1.0f : -1.0f;
        for (float side : {first, -first}) {
            if (!l.low(s))
                continue;
            SceneryItem stand = l.beside(SceneryKind::Grandstand, s, side,
                                         kStandGap + kStandDepth / 2, kStandLength);
            stand.variant = static_cast<int>(rng.next() % 3);
            if (l.place(stand, kStandGap - 1))
                break;
        }
    }
}

void tyreWalls(Layout& l) {
    const CentreLine& line = *l.track.line;
    const float length = line.length();
    for (float s = 0; s < length; s += kTyreRow) {
        const float turn = turnAt(line, s, 6);
        if (std::abs(turn) < 22 || !l.low(s))
            continue;
        // On the outside of the bend, where a rider who runs wide would go.
        SceneryItem wall = l.beside(SceneryKind::TyreWall, s, turn > 0 ? -1.0f : 1.0f,
                                    kLiningGap + 1.1f, kTyreRow);
        wall.variant = static_cast<int>(s / kTyreRow) % 4;
        l.place(wall, kLiningGap);
    }
}

void banners(Layout& l, Rng& rng) {
    const CentreLine& line = *l.track.line;
    const float length = line.length();
    int k = 0;
    for (float s = 22; s < length - 18; s += rng.range(24, 40), ++k) {
        if (std::abs(turnAt(line, s, 5)) > 10 || !l.low(s))
            continue; // along the straights
        const float side = k % 2 ? 1.0f : -1.0f;
        const float gap = l.track.data.barrier > 0 ? kLiningGap : kLiningGap + 0.6f;
        SceneryItem banner = l.beside(SceneryKind::Banner, s, side, gap + 0.9f, kBannerLength);
        banner.variant = static_cast<int>(rng.next() % 5);
        if (!l.place(banner, gap)) {
            banner = l.beside(SceneryKind::Banner, s, -side, gap + 0.9f, kBannerLength);
            banner.variant = k % 5;
            l.place(banner, gap);
        }
    }
}

void fences(Layout& l, Rng& rng) {
    const CentreLine& line = *l.track.line;
    const float length = line.length();
    for (float side : {-1.0f, 1.0f}) {
        const int colour = static_cast<int>(rng.next() % 3);
        float s = rng.range(0, 20);
        while (s < length) {
            // A run of panels, then a gap.
            const float run = rng.range(30, 90);
            for (float end = std::min(length, s + run); s < end; s += kFencePanel) {
                if (!l.low(s))
                    continue;
                SceneryItem panel =
                    l.beside(SceneryKind::Fence, s + kFencePanel / 2, side, 3.4f, kFencePanel);
                panel.variant = colour;
                l.place(panel, 2.6f);
            }
            s += rng.range(10, 40);
        }
    }
}

void trees(Layout& l, Rng& rng) {
    const CentreLine& line = *l.track.line;
    const float length = line.length();
    const int tries = static_cast<int>(length / 2.5f);
    for (int k = 0; k < tries; ++k) {
        const float s = rng.range(0, length);
        const float side = rng.unit() < 0.5f ? -1.0f : 1.0f;
        const float spread = rng.unit();
        const float out = kTreeGap + 2 + spread * spread * 70;
        SceneryItem tree =
            l.beside(rng.unit() < 0.4f ? SceneryKind::Pine : SceneryKind::Tree, s, side, out, 0);
        // Not in rows: a little off the line out from the road, and turned.
        const Vec2 jitter(rng.range(-4, 4), rng.range(-4, 4));
        tree.position += Vec3(jitter.x, 0, jitter.y);
        tree.heading = rng.range(0, 360);
        tree.size = rng.range(0.8f, 1.35f);
        tree.variant = static_cast<int>(rng.next() % 4);
        l.place(tree, kTreeGap);
    }
}

} // namespace

std::vector<Footprint> footprintOf(const SceneryItem& item) {
    const Vec2 at = plan(item.position);
    const Vec2 front = ahead(item.heading);
    const Vec2 along(front.y, -front.x); // the run, across the front
    auto row = [&](float radius, float back) {
        std::vector<Footprint> out;
        const int n = std::max(1, static_cast<int>(std::ceil(item.length / (radius * 1.5f))));
        for (int k = 0; k <= n; ++k) {
            const float t = item.length * (static_cast<float>(k) / static_cast<float>(n) - 0.5f);
            out.push_back({at + along * t - front * back, radius});
        }
        return out;
    };
    switch (item.kind) {
    case SceneryKind::Tree:
        return {{at, 2.0f * item.size}};
    case SceneryKind::Pine:
        return {{at, 1.7f * item.size}};
    case SceneryKind::Fence:
        return row(0.25f, 0);
    case SceneryKind::TyreWall:
        return row(0.45f, 0);
    case SceneryKind::Banner:
        return row(0.3f, 0);
    case SceneryKind::Grandstand: {
        std::vector<Footprint> out = row(kStandDepth / 4, kStandDepth / 4);
        const std::vector<Footprint> front2 = row(kStandDepth / 4, -kStandDepth / 4);
        out.insert(out.end(), front2.begin(), front2.end());
        return out;
    }
    }
    return {{at, 1}};
}

std::vector<SceneryItem> layScenery(const Track& track, const RoadSupports& supports) {
    if (!track.line)
        return {};
    const RoadPlan road(track, supports.bank);
    Layout l{track, road, supports, groundUnder(track), {}, {}};
    // Furniture set beside the road (props up to 60 m out) keeps its ground.
    for (const Furniture& f : track.data.furniture)
        if (f.kind == FurnitureKind::Prop)
            l.taken.add({{plan(track.line->at(f.s).across(f.offset)), kFurnitureGap}});
    Rng rng(berm::nameHash(track.data.name));
    grandstands(l, rng);
    tyreWalls(l);
    banners(l, rng);
    fences(l, rng);
    trees(l, rng);
    return std::move(l.items);
}

} // namespace content
