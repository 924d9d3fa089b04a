#include "platform/sdk/house_ads.hpp"

namespace berm::sdk {

std::vector<HouseAd> HouseAdInventory::defaults() {
    return {
        {"garage_pro_bikes", "New bikes in the Garage",
         "Three pro frames are waiting. Win races, earn coins, ride them.", "house_garage.png",
         "https://berm.example/garage", "Open Garage", "Berm BMX"},
        {"stunt_park", "Stunt Park is open",
         "Flip, hop and half-turn your way through twelve new stunt levels.", "house_stunts.png",
         "https://berm.example/stunts", "Ride now", "Berm BMX"},
        {"championship_cup", "Championship Cup",
         "Beat the bracket: playoff, semi-final and final against the best riders.",
         "house_cup.png", "https://berm.example/championship", "Enter the cup", "Berm BMX"},
        {"league_season", "International League",
         "A new season of league tracks has started. Take your place.", "house_league.png",
         "https://berm.example/league", "Join the league", "Berm BMX"},
    };
}

bool HouseAdInventory::next(HouseAd& out) {
    if (ads_.empty())
        return false;
    out = ads_[next_ % ads_.size()];
    next_ = (next_ + 1) % ads_.size();
    return true;
}

} // namespace berm::sdk
