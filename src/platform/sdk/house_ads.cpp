/*
 * Holds the built-in promotion cards and deals them out in turn, skipping any that the eligibility
 * check turns down.
 */
#include "platform/sdk/house_ads.hpp"

namespace berm::sdk {

bool isInAppLink(std::string_view url) {
    return url.starts_with(kInAppLinkScheme) && url.size() > kInAppLinkScheme.size();
}

std::vector<HouseAd> HouseAdInventory::defaults() {
    return {
        {"garage_bikes", "New bikes in the Garage",
         "Four more bikes are waiting, up to the Titan X. Win races, earn coins, ride them.",
         "house_garage.png", "berm://garage", "Open the Garage", "Berm BMX"},
        {"stunt_park", "Stunt Park is open",
         "Flip, hop and half-turn your way through ten stunt levels.", "house_stunts.png",
         "berm://stunts", "Ride the stunts", "Berm BMX"},
        {"championship_cup", "Championship Cup",
         "Beat the bracket: playoff, semi-final and final against the best riders.",
         "house_cup.png", "berm://championship", "Enter the cup", "Berm BMX"},
        {"league_season", "International League",
         "Six league races against five rivals are waiting. Take your place.", "house_league.png",
         "berm://league", "Join the league", "Berm BMX"},
    };
}

bool HouseAdInventory::next(HouseAd& out) {
    // Each card is tried at most once, so a check that refuses them all still ends; with no cards
    // the loop is skipped and the modulo never divides by zero.
    for (size_t tried = 0; tried < ads_.size(); ++tried) {
        const HouseAd& candidate = ads_[next_ % ads_.size()];
        // The cursor moves past refused cards too: with four cards, next_ 3 and card 3 refused,
        // card 0 is served and next_ ends at 1.
        next_ = (next_ + 1) % ads_.size();
        if (!eligible_ || eligible_(candidate)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

} // namespace berm::sdk
