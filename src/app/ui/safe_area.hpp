#pragma once
// Where the ad networks' banners sit on the window, and the safe area: the
// largest part of the window that no shown banner covers, in which every
// canvas is laid out so that no control ever sits under an ad.
#include <vector>

#include "app/ui/ui_layout.hpp"

namespace berm::sdk {
class SdkEnvironment;
namespace admob {
class BannerView;
}
} // namespace berm::sdk

namespace app {

// The slot of a banner view on a window of `width` × `height` pixels.
UiRect bannerRect(const berm::sdk::admob::BannerView& banner, float width, float height);

// The slots of the banners on screen now.
std::vector<UiRect> shownBanners(berm::sdk::SdkEnvironment& sdk, float width, float height);

// The rectangle of the window left free by `banners` in which the reference
// screen fits largest (the widest, then the largest, on a tie). Each banner is
// kept out by cutting the window above, below, left or right of it. The whole
// window when no banner is shown or no cut leaves room.
UiRect safeArea(float width, float height, const std::vector<UiRect>& banners);

} // namespace app
