/*
 * Runs a rating dialog whose star buttons and OK button share state through press and ratedStars.
 * rateUs stores the chosen position and repaints the row; ok acts on it only after such a choice,
 * opens the store page if the choice reaches yourLimit, and hides the dialog.
 */
#include "screens/rate_us_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "screens/link_address.hpp"

void rateUsManager::Start() {
    for (std::size_t i = 0; i < btns.size(); ++i)
        showStar(i, blackStar);
}

void rateUsManager::showStar(std::size_t index, const berm::SpriteHandle& picture) {
    berm::Button* button = btns[index].get();
    berm::Image* image = button ? button->GetComponent<berm::Image>() : nullptr;
    if (!image) {
        runtime().log().error(
            fmt::format("rateUsManager: btns[{}] is not set or has no Image", index));
        return;
    }
    image->sprite = picture;
}

void rateUsManager::rateUs(int star) {
    // The argument is bound on each star button; one past the stars is a content fault.
    if (!berm::inRange(btns, star)) {
        runtime().log().error(
            fmt::format("rateUsManager: star {} is outside btns of size {}", star, btns.size()));
        return;
    }
    press = true;
    ratedStars = star;
    // Repainting the whole row lets a lower choice darken stars again: position 2 of five lights
    // 0, 1 and 2 and blackens 3 and 4.
    for (std::size_t i = 0; i < btns.size(); ++i)
        showStar(i, static_cast<int>(i) <= star ? yellowStar : blackStar);
}

void rateUsManager::ok() {
    // OK without a star pressed does nothing, and the dialog stays open.
    if (!press)
        return;
    press = false;
    // ratedStars counts from 0, so a yourLimit of 3 is first reached by the fourth star. Rate is
    // stored only when openAddress reports success.
    if (ratedStars >= yourLimit) {
        // The store page of this very app: the identifier comes from the device, never from input.
        if (screens::openAddress(runtime(), rateLink + runtime().app().identifier, "rateUsManager"))
            runtime().prefs().SetInt(PrefKeys::Rate, 1);
    }
    gameObject().setActive(false);
}

void rateUsManager::remindMeLater() {
    gameObject().setActive(false);
}

void rateUsManager::listOperations(berm::Operations& ops) {
    ops.add("rateUs", &rateUsManager::rateUs);
    ops.add("ok", &rateUsManager::ok);
    ops.add("remindMeLater", &rateUsManager::remindMeLater);
}
