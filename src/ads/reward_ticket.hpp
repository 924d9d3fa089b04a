#pragma once
// One rewarded-video request: the reward kind and weapon index it was made
// with and, when the caller gave one, the grant of that request. The ad
// manager hands it to the network whose ad it shows for the request, and the
// network gives it back with the earned reward, so that each watched video
// rewards the request it was shown for, once.
#include <functional>
#include <memory>

#include "ads/ad_types.hpp"

namespace Morvane {

struct RewardTicket {
    VideoRewardType type = VideoRewardType::NONE;
    int weaponIndex = 0;
    std::function<void()> onWatched; // empty: only the manager's reward hook hears of it
    bool granted = false;
};

using RewardTicketPtr = std::shared_ptr<RewardTicket>;

} // namespace Morvane
