/*
 * Holds the parts of the ad value types that need the screen or text formatting. Sizes take the
 * screen dimensions from the current environment, with 1280 x 720 standing in when there is none,
 * and the ToString methods build one-line descriptions from the stored fields.
 */
#include "platform/sdk/admob_types.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/sdk/environment.hpp"

namespace berm::sdk::admob {

// These sizes have the type Standard, which takes part in equality: an anchored adaptive size of
// 320 x 50 does not equal Banner.
const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::IABBanner{468, 60};
const AdSize AdSize::Leaderboard{728, 90};

namespace {
int screenWidth() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env ? env->runtime().app().screenWidth : 1280;
}
int screenHeight() {
    SdkEnvironment* env = SdkEnvironment::current();
    return env ? env->runtime().app().screenHeight : 720;
}
} // namespace

// The height is worked out once, here, and does not follow later screen changes. A screen height
// of 720 gives 108, cut to 90; 400 gives 60; 300 gives 45, raised to 50. A width of FullWidth is
// stored as it is.
AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // The network's rule of thumb: about a sixth of the screen height, 50 to 90 pixels.
    int height = std::clamp(static_cast<int>(std::lround(screenHeight() * 0.15)), 50, 90);
    return AdSize(width, height, Type::AnchoredAdaptive);
}

// FullWidth is resolved on each call, so the result follows the current screen width. Equality
// compares the stored -1, not the resolved width.
int AdSize::Width() const {
    return width_ == FullWidth ? screenWidth() : width_;
}

int AdSize::Height() const {
    return height_;
}

const char* adPositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    // Reached only by a value outside the enumeration.
    return "Top";
}

std::string ResponseInfo::ToString() const {
    return fmt::format("{{ \"Response ID\": \"{}\", \"Mediation Adapter Class Name\": \"{}\", "
                       "\"House Ad\": \"{}\" }}",
                       responseId_, adapter_, houseAdId_);
}

std::string AdError::ToString() const {
    return fmt::format("{{ \"Code\": {}, \"Message\": \"{}\", \"Domain\": \"{}\" }}", code_,
                       message_, domain_);
}

// Adapters appear in name order because the map is sorted, and an empty map gives "{}".
std::string InitializationStatus::ToString() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [name, status] : adapters_) {
        out += fmt::format("{}{}: {} ({})", first ? "" : ", ", name,
                           status.InitializationState == AdapterStatus::State::Ready ? "Ready"
                                                                                     : "NotReady",
                           status.Description);
        first = false;
    }
    return out + "}";
}

} // namespace berm::sdk::admob
