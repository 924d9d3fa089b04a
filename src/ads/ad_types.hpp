#pragma once
// Enumerations and records shared by the whole ad framework.
#include <vector>

namespace Morvane {

enum class BannersPosition {
    Bottom = 0,
    Top = 1,
    BottomLeft = 2,
    BottomRight = 3,
    TopLeft = 4,
    TopRight = 5
};

enum class VideoRewardType {
    NONE = 0,
    EXTRA_TIME = 1,
    COINS = 2,
    XCOINS = 3,
    ONETIME_WEAPON = 4,
    XADS_FOR_WEAPON_UNLOCK = 5
};

enum class ADNetWork { LUMEN = 0, ADMOB = 1 };

enum class BannerType { SimpleBanner = 0, BannerRect = 1 };

// Declared for the store builds; nothing reads it.
enum class TargetPlatform { GooglePlay = 0, IOS = 1, AMAZON = 2 };

// The networks to try for one full-screen request, in order.
struct AdNetworkSequence {
    std::vector<ADNetWork> adNetworks;
};

// Banner positions travel between the manager and the handlers as a code 1..6:
// Bottom 1, Top 2, BottomLeft 3, BottomRight 4, TopLeft 5, TopRight 6.
inline constexpr int kFirstBannerCode = 1;
inline constexpr int kLastBannerCode = 6;
inline bool isBannerCode(int code) {
    return code >= kFirstBannerCode && code <= kLastBannerCode;
}

} // namespace Morvane
