#pragma once
// The rating dialog: star buttons light up to the one pressed; OK with at
// least `yourLimit` stars opens the store page of this app.
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class rateUsManager : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::SpriteHandle yellowStar;
    berm::SpriteHandle blackStar;
    // Left to right; each shows its star in the Image on its object.
    std::vector<berm::Ref<berm::Button>> btns;
    int yourLimit = 0;
    int ratedStars = 0;
    std::string rateLink; // store-page address, the package identifier is appended
    bool press = false;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // `star` is the position (from 0) of the star pressed.
    void rateUs(int star);
    void ok();
    void remindMeLater();

private:
    void showStar(std::size_t index, const berm::SpriteHandle& picture);
};
