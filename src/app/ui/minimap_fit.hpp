#pragma once
// The minimap's geometry, without a window: the waypoint loop's bounding box
// fitted into the panel, world positions to panel pixels and headings to
// screen angles. The map is drawn north up: world +Z points up the panel and
// +X to the right, so the track keeps one shape all race long and the riders'
// arrows turn instead.
//
// Everything here is inline plain arithmetic so the tests use it without the
// window's libraries.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "app/ui/ui_layout.hpp"
#include "platform/runtime/math.hpp"

namespace app::minimap {

// A box on the ground: world X and Z.
struct GroundBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;

    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
};

// The box around the finite points (x, z) of `points`; none when fewer than
// two distinct points remain (an empty loop, a single waypoint, one spot).
inline std::optional<GroundBox> boundsOf(std::span<const berm::Vec2> points) {
    std::optional<GroundBox> box;
    for (const berm::Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        if (!box) {
            box = GroundBox{p.x, p.y, p.x, p.y};
            continue;
        }
        box->minX = std::min(box->minX, p.x);
        box->maxX = std::max(box->maxX, p.x);
        box->minZ = std::min(box->minZ, p.y);
        box->maxZ = std::max(box->maxZ, p.y);
    }
    if (!box || !(box->width() > 0 || box->depth() > 0) || !std::isfinite(box->width()) ||
        !std::isfinite(box->depth()))
        return std::nullopt;
    return box;
}

// How a ground box sits in a panel: one scale for both axes (the track keeps
// its shape), centred inside the panel less its margin.
struct MapFit {
    GroundBox box;
    float scale = 0;         // panel pixels per metre
    float left = 0, top = 0; // the pixel of the box's west-north corner (minX, maxZ)
    UiRect panel;            // the whole panel
};

// Fits `box` into `panel` leaving `margin` pixels on every side; none when
// the panel has no room inside its margin. A box that is flat along one axis
// (a straight track) is scaled by the other and centred across.
inline std::optional<MapFit> fitBox(const GroundBox& box, const UiRect& panel, float margin) {
    margin = std::isfinite(margin) ? std::max(0.f, margin) : 0.f;
    const float roomW = panel.w - 2 * margin, roomH = panel.h - 2 * margin;
    if (!(roomW > 0) || !(roomH > 0) || !std::isfinite(roomW) || !std::isfinite(roomH))
        return std::nullopt;
    const float w = box.width(), d = box.depth();
    if (!(w >= 0) || !(d >= 0) || !(w > 0 || d > 0))
        return std::nullopt;
    const float scale = w <= 0 ? roomH / d : d <= 0 ? roomW / w : std::min(roomW / w, roomH / d);
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    MapFit fit;
    fit.box = box;
    fit.scale = scale;
    fit.left = panel.x + (panel.w - w * scale) * 0.5f;
    fit.top = panel.y + (panel.h - d * scale) * 0.5f;
    fit.panel = panel;
    return fit;
}

// The panel pixel of the ground point (x, z): east is right, north is up.
inline berm::Vec2 toPanel(const MapFit& fit, float x, float z) {
    return {fit.left + (x - fit.box.minX) * fit.scale, fit.top + (fit.box.maxZ - z) * fit.scale};
}

// `p` kept inside the panel less `inset` pixels, so that a rider off the
// track's box still shows at the map's edge.
inline berm::Vec2 clampToPanel(const MapFit& fit, berm::Vec2 p, float inset) {
    const UiRect& r = fit.panel;
    inset = std::clamp(inset, 0.f, std::min(r.w, r.h) * 0.5f);
    return {std::clamp(p.x, r.x + inset, r.x + r.w - inset),
            std::clamp(p.y, r.y + inset, r.y + r.h - inset)};
}

// The screen angle of a rider facing `forward`, in radians clockwise from
// straight up the panel: facing north (+Z) is 0, east (+X) is π/2. A rider
// facing straight up or down has no heading on the ground and gets 0.
inline float screenAngle(const berm::Vec3& forward) {
    const float ground = std::hypot(forward.x, forward.z);
    if (!(ground > 1e-4f) || !std::isfinite(ground))
        return 0;
    return std::atan2(forward.x, forward.z);
}

// An arrow of `size` pixels from tip to tail centred on `at`, pointing along
// `angle` (as screenAngle): tip, right wing, notch, left wing.
inline std::array<berm::Vec2, 4> arrowPoints(berm::Vec2 at, float angle, float size) {
    const berm::Vec2 ahead{std::sin(angle), -std::cos(angle)}; // screen y grows down
    const berm::Vec2 right{-ahead.y, ahead.x};
    const float half = size * 0.5f;
    return {at + ahead * half, at - ahead * half + right * (size * 0.4f),
            at - ahead * (half * 0.45f), at - ahead * half - right * (size * 0.4f)};
}

} // namespace app::minimap
