/*
 * Paints the race's minimap into a panel: a backing, the waypoint loop as a closed road, a dot at
 * the lap line and an arrow for each rider. Waypoints become ground points, their bounding box
 * gives one fit, and the road, dot and arrows are all placed through that fit, so they stay
 * aligned. Everything is read afresh from the standings on each call, and nothing is kept
 * afterwards.
 */
#include "app/ui/minimap_painter.hpp"

#include <algorithm>
#include <vector>

#include "app/ui/minimap_fit.hpp"
#include "race/scps_manager.hpp"

namespace app {

namespace {

// Clamping comes before the conversion so that a channel outside 0 to 1 cannot spill into its
// neighbours when packed; adding 0.5 rounds to nearest, so 0.5 becomes 128.
ImU32 colourOf(const berm::Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImVec2 im(berm::Vec2 p) {
    return {p.x, p.y};
}

// The ground points (x, z) of the loop's waypoints that are there.
std::vector<berm::Vec2> loopPoints(const SCPSContainer& loop) {
    // Missing waypoints are skipped and the rest keep their order, which the road's line depends
    // on.
    std::vector<berm::Vec2> points;
    points.reserve(loop.wp.size());
    for (const auto& w : loop.wp)
        if (const berm::Transform* t = w.get()) {
            const berm::Vec3 p = t->position();
            points.push_back({p.x, p.z});
        }
    return points;
}

void paintArrow(ImDrawList& list, berm::Vec2 at, float angle, float size, ImU32 fill,
                float outline) {
    const auto p = minimap::arrowPoints(at, angle, size);
    // The dart is concave: two triangles, filled without the anti-aliased
    // fringe (it would show as a seam down the middle); the outline smooths it.
    const ImDrawListFlags flags = list.Flags;
    // The flags belong to the whole draw list, so they are put back right after the two fills.
    // Both triangles share the edge from tip to notch.
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    list.AddTriangleFilled(im(p[0]), im(p[1]), im(p[2]), fill);
    list.AddTriangleFilled(im(p[0]), im(p[2]), im(p[3]), fill);
    list.Flags = flags;
    const ImVec2 ring[] = {im(p[0]), im(p[1]), im(p[2]), im(p[3])};
    list.AddPolyline(ring, 4, IM_COL32(15, 15, 20, 230), ImDrawFlags_Closed, outline);
}

} // namespace

void paintMinimap(berm::Runtime& runtime, ImDrawList& list, const UiRect& panel, float scale) {
    const SCPSManager* standings = runtime.findObjectOfType<SCPSManager>();
    if (!standings)
        return;
    const SCPSContainer* loop = standings->_WaypointContainer.get();
    if (!loop)
        return;
    const std::vector<berm::Vec2> points = loopPoints(*loop);
    const auto box = minimap::boundsOf(points);
    if (!box)
        return;
    const float margin = 16 * scale;
    // One scale serves both axes. A track of 84 by 42 metres in a 200 pixel square with a margin
    // of 16 has 168 pixels of room, so the scale is min(2, 4) = 2 and the track is centred 58
    // pixels from the top.
    const auto fit = minimap::fitBox(*box, panel, margin);
    if (!fit)
        return;

    // Drawing starts only once every early return is passed, so a race without a usable loop shows
    // no empty panel.
    const ImVec2 a{panel.x, panel.y}, b{panel.x + panel.w, panel.y + panel.h};
    const float rounding = 10 * scale;
    list.AddRectFilled(a, b, IM_COL32(12, 18, 26, 150), rounding);
    list.AddRect(a, b, IM_COL32(255, 255, 255, 70), rounding, 0, std::max(1.f, 1.5f * scale));
    list.PushClipRect(a, b, true);

    // The track: a dark band with a light road along it, closed like the loop.
    std::vector<ImVec2> road;
    // Points that are not finite were ignored for the box and must be dropped here too. At least
    // two remain, or there would have been no box.
    road.reserve(points.size());
    for (const berm::Vec2& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y))
            road.push_back(im(minimap::toPanel(*fit, p.x, p.y)));
    const int count = static_cast<int>(road.size());
    // Both strokes follow the same points: at scale 1, 8 dark pixels under 4 light ones leave a 2
    // pixel edge on each side.
    list.AddPolyline(road.data(), count, IM_COL32(20, 22, 26, 210), ImDrawFlags_Closed,
                     std::max(2.f, 8 * scale));
    list.AddPolyline(road.data(), count, IM_COL32(225, 220, 205, 235), ImDrawFlags_Closed,
                     std::max(1.f, 4 * scale));
    // The lap line is the loop's last waypoint.
    if (const berm::Transform* line = loop->wp.empty() ? nullptr : loop->wp.back().get()) {
        const berm::Vec3 p = line->position();
        if (std::isfinite(p.x) && std::isfinite(p.z)) {
            const ImVec2 at = im(minimap::toPanel(*fit, p.x, p.z));
            list.AddCircleFilled(at, std::max(2.f, 4.5f * scale), IM_COL32(255, 255, 255, 255));
            list.AddCircle(at, std::max(2.f, 4.5f * scale), IM_COL32(15, 15, 20, 230), 0,
                           std::max(1.f, 1.5f * scale));
        }
    }

    // The riders: the opponents first, the player's arrow, larger, on top.
    const float inset = 6 * scale;
    const float outline = std::max(1.f, 1.5f * scale);
    // Two passes over the same cars, since later shapes cover earlier ones.
    for (bool players : {false, true})
        for (const Car& car : standings->Cars) {
            const berm::Transform* bike = car.CarTransform.get();
            if (car.Player != players || !bike)
                continue;
            const berm::Vec3 p = bike->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.z))
                continue;
            // The track keeps at least 16 pixels (at scale 1) from the edge and the clamp only 6,
            // so riders on the track are never moved. An arrow held at the edge may still be cut
            // by the clip rectangle.
            const berm::Vec2 at =
                minimap::clampToPanel(*fit, minimap::toPanel(*fit, p.x, p.z), inset);
            const float angle = minimap::screenAngle(bike->forward());
            if (players)
                paintArrow(list, at, angle, 20 * scale, colourOf(standings->map.PlayerArrowColor),
                           outline);
            else
                paintArrow(list, at, angle, 15 * scale, colourOf(standings->map.EnemyArrowColor),
                           outline);
        }
    // Must match the push above, or whatever is drawn into this list next stays clipped to the
    // panel.
    list.PopClipRect();
}

} // namespace app
