#pragma once
// The house-ad inventory: the game's own promotion cards, which the stand-in
// networks serve as their ads. A shown ad is one of these cards.
#include <string>
#include <vector>

namespace berm::sdk {

struct HouseAd {
    std::string id;
    std::string title;
    std::string body;
    std::string image; // picture in the game's content, by file name
    std::string url;   // opened when the player follows the ad
    std::string callToAction;
    std::string advertiser;
};

class HouseAdInventory {
public:
    HouseAdInventory() : ads_(defaults()) {}
    explicit HouseAdInventory(std::vector<HouseAd> ads) : ads_(std::move(ads)) {}

    // The built-in cards.
    static std::vector<HouseAd> defaults();

    // The next card, round robin; false when the inventory is empty (no fill).
    bool next(HouseAd& out);
    const std::vector<HouseAd>& ads() const { return ads_; }
    void setAds(std::vector<HouseAd> ads) {
        ads_ = std::move(ads);
        next_ = 0;
    }

private:
    std::vector<HouseAd> ads_;
    size_t next_ = 0;
};

} // namespace berm::sdk
