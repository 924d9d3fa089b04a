// The race safe points along the loop and the lap line that re-arms them.
#include "content/tracks/track_safe_points.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/tracks/track_parts.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/bmx_reset.hpp"
#include "race/finish_line.hpp"

namespace content {

namespace {

// The lap's first safe point stands this far past the lap line: clear of the
// line's trigger, so it is taken only once the line has been crossed.
constexpr float kLapPointS = 3;
// No race safe point in the last stretch before the lap line: a reset there
// would be a whisker from crossing it.
constexpr float kLineClear = 20;
// Nor on a solid piece standing on the road or just before or after it.
constexpr float kFurnitureClear = 5;
constexpr float kNudge = 2; // metres a safe point moves on to get clear
constexpr int kNudges = 10;

bool solidOnRoad(const Furniture& f, float halfWidth) {
    switch (f.kind) {
    case FurnitureKind::Ramp:
    case FurnitureKind::Hop:
        return true;
    case FurnitureKind::Prop:
        return f.solid && std::abs(f.offset) < halfWidth + 1;
    default:
        return false;
    }
}

bool hasOwnSafePoints(const Track& track, const TrackBuildOptions& options) {
    return std::any_of(track.data.furniture.begin(), track.data.furniture.end(),
                       [&](const Furniture& f) {
                           return f.kind == FurnitureKind::SafePoint && parts::inGroups(f, options);
                       });
}

// Where a safe point meant for `s` goes: on the road, clear of the solid pieces
// in the level; a negative value when there is no such place before `last`.
float clearPlace(const Track& track, const TrackBuildOptions& options, float s, float last) {
    const CentreLine& line = *track.line;
    const float length = line.length();
    for (int k = 0; k <= kNudges && s <= last; ++k, s += kNudge) {
        const TrackFrame f = line.at(s);
        if (!f.road || !line.at(s + 2).road || !line.at(s - 2).road)
            continue;
        const bool blocked = std::any_of(
            track.data.furniture.begin(), track.data.furniture.end(), [&](const Furniture& p) {
                if (!parts::inGroups(p, options) || !solidOnRoad(p, f.width / 2))
                    return false;
                float d = std::fmod(std::abs(p.s - s), length);
                d = std::min(d, length - d);
                return d < kFurnitureClear + std::max(p.length, 1.0f);
            });
        if (!blocked)
            return s;
    }
    return -1;
}

} // namespace

void SafePointLap::OnTriggerEnter(berm::Collider& other) {
    BMX_Reset* reset = other.gameObject().getComponentInParent<BMX_Reset>();
    if (!reset)
        return;
    // Only a crossing along the road starts a lap; backing over the line does not.
    if (glm::dot(reset->transform().forward(), transform().forward()) <= 0)
        return;
    for (const auto& point : points)
        if (berm::GameObject* p = point.get())
            p->setActive(true);
    if (points.empty())
        return;
    if (berm::GameObject* first = points.front().get())
        reset->ClosestPoint = first->transform().ref();
    else
        runtime().log().error("SafePointLap: the lap's first safe point is gone");
}

namespace parts {

void buildRaceSafePoints(berm::Runtime& runtime, const Track& track,
                         const TrackBuildOptions& options, berm::Transform& root, BuiltTrack& out) {
    const float spacing = options.raceSafePointSpacing;
    if (spacing <= 0 || !track.line || hasOwnSafePoints(track, options))
        return;
    const float last = track.length() - kLineClear;
    std::vector<float> places;
    if (const float s = clearPlace(track, options, kLapPointS, kLapPointS + kNudge); s >= 0)
        places.push_back(s);
    else
        return; // no lap point: the lap line could not re-arm the others safely
    for (float want = kLapPointS + spacing; want <= last; want += spacing) {
        const float s = clearPlace(track, options, want, last);
        if (s >= 0 && s - places.back() > spacing / 2)
            places.push_back(s);
    }
    auto* lap =
        out.finishLine ? out.finishLine->gameObject().getComponent<SafePointLap>() : nullptr;
    if (!lap && out.finishLine)
        lap = &out.finishLine->gameObject().addComponent<SafePointLap>();
    for (std::size_t k = 0; k < places.size(); ++k) {
        berm::GameObject& o = addSafePoint(runtime, root, fmt::format("SafePoint {}", k),
                                           track.line->at(places[k]), 0);
        out.safePoints.push_back(o.ref());
        if (lap)
            lap->points.push_back(o.ref());
    }
}

} // namespace parts

} // namespace content
