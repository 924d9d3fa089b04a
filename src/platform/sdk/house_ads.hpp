#pragma once
// The house-ad inventory: the game's own promotion cards, which the stand-in
// networks serve as their ads. A shown ad is one of these cards.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace berm::sdk {

// A card whose address starts with this leads into the game itself (a screen
// of the game, as its call to action says) rather than to a web page.
inline constexpr std::string_view kInAppLinkScheme = "berm://";
bool isInAppLink(std::string_view url);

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

    // The next card that may be served, round robin; false when there is none
    // (no fill).
    bool next(HouseAd& out);
    const std::vector<HouseAd>& ads() const { return ads_; }
    void setAds(std::vector<HouseAd> ads) {
        ads_ = std::move(ads);
        next_ = 0;
    }
    // Which cards may be served (main thread): the game leaves out a card whose
    // call to action would lead nowhere it can go. Unset: every card.
    void setEligible(std::function<bool(const HouseAd&)> eligible) {
        eligible_ = std::move(eligible);
    }

private:
    std::vector<HouseAd> ads_;
    size_t next_ = 0;
    std::function<bool(const HouseAd&)> eligible_;
};

} // namespace berm::sdk
