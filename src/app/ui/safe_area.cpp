/*
 * Works out which pixel rectangles the banner views on screen take up, and which part of the
 * window stays free beside them. shownBanners places the views through bannerRect, and a list of
 * that form is what safeArea takes. safeArea drops unusable slots, then has Search branch over the
 * cuts round the banners and keep the best rectangle it reaches. No state outlives a call, so a
 * changed window or banner needs a new one.
 */
#include "app/ui/safe_area.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sdk/admob_banner.hpp"
#include "platform/sdk/admob_mobile_ads.hpp"
#include "platform/sdk/environment.hpp"

namespace app {

namespace sdk = berm::sdk;

UiRect bannerRect(const sdk::admob::BannerView& b, float width, float height) {
    // Raised to one pixel first and capped by the window last, so on a window of zero width the
    // slot is zero wide rather than one.
    const float w = std::min(width, std::max(1.f, b.GetWidthInPixels()));
    const float h = std::min(height, std::max(1.f, b.GetHeightInPixels()));
    const float left = 0, centre = (width - w) * 0.5f, right = width - w;
    const float top = 0, middle = (height - h) * 0.5f, bottom = height - h;
    switch (b.position()) {
    case sdk::admob::AdPosition::Top:
        return {centre, top, w, h};
    case sdk::admob::AdPosition::Bottom:
        return {centre, bottom, w, h};
    case sdk::admob::AdPosition::TopLeft:
        return {left, top, w, h};
    case sdk::admob::AdPosition::TopRight:
        return {right, top, w, h};
    case sdk::admob::AdPosition::BottomLeft:
        return {left, bottom, w, h};
    case sdk::admob::AdPosition::BottomRight:
        return {right, bottom, w, h};
    case sdk::admob::AdPosition::Center:
        return {centre, middle, w, h};
    }
    // Reached for a position value outside the named ones; it is treated as bottom centre.
    return {centre, bottom, w, h};
}

std::vector<UiRect> shownBanners(sdk::SdkEnvironment& env, float width, float height) {
    std::vector<UiRect> out;
    for (const auto& banner : env.admob().bannerViews())
        if (banner && banner->onScreen())
            out.push_back(bannerRect(*banner, width, height));
    return out;
}

namespace {

// More banners than this are kept out one after the other, each by its best cut.
constexpr std::size_t kSearchedBanners = 6;

// Keeps a reference to the banner list, so that list must outlive the search. A bestScale still
// negative means no rectangle was accepted.
struct Search {
    const std::vector<UiRect>& banners;
    UiRect best{};
    float bestScale = -1, bestArea = -1;

    void consider(const UiRect& r) {
        const float scale = uiScale(r.w, r.h);
        const float area = r.w * r.h;
        if (scale > bestScale || (scale == bestScale && area > bestArea)) {
            best = r;
            bestScale = scale;
            bestArea = area;
        }
    }
    // The rectangle `r` keeps clear of banners before `i`; tries every way of
    // keeping clear of the rest.
    void from(std::size_t i, const UiRect& r) {
        if (i == banners.size()) {
            consider(r);
            return;
        }
        const UiRect& b = banners[i];
        if (!r.intersects(b)) {
            from(i + 1, r);
            return;
        }
        // With r 1000 by 600 and a banner 320 by 50 at (340, 550), above is 1000 by 550, below has
        // height 0, and left and right are each 340 by 600.
        const UiRect cuts[] = {
            {r.x, r.y, r.w, b.y - r.y},                     // above it
            {r.x, b.y + b.h, r.w, r.y + r.h - (b.y + b.h)}, // below it
            {r.x, r.y, b.x - r.x, r.h},                     // left of it
            {b.x + b.w, r.y, r.x + r.w - (b.x + b.w), r.h}, // right of it
        };
        // Up to four branches per banner make at most 4096 ends for six banners, which is why
        // safeArea searches in groups.
        for (const UiRect& c : cuts)
            if (c.w >= 1 && c.h >= 1)
                from(i + 1, c);
    }
};

} // namespace

UiRect safeArea(float width, float height, const std::vector<UiRect>& banners) {
    const UiRect window{0, 0, std::max(0.f, width), std::max(0.f, height)};
    std::vector<UiRect> slots;
    for (const UiRect& b : banners)
        if (std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h) &&
            b.w > 0 && b.h > 0 && b.intersects(window))
            slots.push_back(b);
    UiRect free = window;
    for (std::size_t start = 0; start < slots.size(); start += kSearchedBanners) {
        const std::size_t end = std::min(slots.size(), start + kSearchedBanners);
        // A named vector, because Search refers to it while it runs.
        const std::vector<UiRect> part(slots.begin() + static_cast<std::ptrdiff_t>(start),
                                       slots.begin() + static_cast<std::ptrdiff_t>(end));
        Search search{part};
        // Starts from the previous group's result, so the rectangle stays clear of the earlier
        // groups too.
        search.from(0, free);
        if (search.bestScale < 0)
            return window; // no room left beside the banners: better drawn than lost
        free = search.best;
    }
    return free;
}

} // namespace app
