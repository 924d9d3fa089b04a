/*
 * Shows one house ad picture at a time and opens the address that belongs to it. `GameIndex` ties
 * the two together: Start and ShowRandomAds choose it, showPicture puts that picture on screen,
 * and DownloadBtnClick uses the same index in the address list. Start either picks once at random
 * or shows the first picture and sets up the repeat.
 */
#include "screens/game_ads.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "screens/link_address.hpp"

void GameAds::Start() {
    // Holds the last valid index, not the count: 4 pictures give 3, and an empty list gives -1.
    TotalAds = static_cast<int>(AllAdsTextures.size()) - 1;
    if (AllAdsTextures.empty()) {
        runtime().log().error("GameAds: AllAdsTextures is empty, no house ad to show");
        return;
    }
    if (RandomMode) {
        ShowRandomAds();
        return;
    }
    // The picture on screen and the address of the download button agree from
    // the first frame on.
    if (!berm::inRange(AllAdsTextures, GameIndex)) {
        runtime().log().error(
            fmt::format("GameAds: GameIndex {} is outside AllAdsTextures of size {}; starting at 0",
                        GameIndex, AllAdsTextures.size()));
        GameIndex = 0;
    }
    // Shown right away because the first repeat comes only after a full period.
    showPicture();
    InvokeRepeating("ShowRandomAds", kRotationPeriod, kRotationPeriod);
}

void GameAds::ShowRandomAds() {
    if (AllAdsTextures.empty())
        return;
    const int last = static_cast<int>(AllAdsTextures.size()) - 1;
    // Outside random mode this steps in order despite the method's name: 3 pictures run 0, 1, 2,
    // 0. An index outside the list also goes back to 0.
    if (RandomMode)
        GameIndex = runtime().random().range(0, last + 1);
    else
        GameIndex = GameIndex < 0 || GameIndex >= last ? 0 : GameIndex + 1;
    showPicture();
}

void GameAds::showPicture() {
    berm::RawImage* image = Ad.get();
    if (!image) {
        runtime().log().error("GameAds: Ad is not set");
        return;
    }
    // `GameIndex` is public and may have been changed since it was last chosen, so it is checked
    // again before use.
    if (!berm::inRange(AllAdsTextures, GameIndex)) {
        runtime().log().error(
            fmt::format("GameAds: GameIndex {} is outside AllAdsTextures of size {}", GameIndex,
                        AllAdsTextures.size()));
        return;
    }
    image->texture = AllAdsTextures[static_cast<std::size_t>(GameIndex)];
}

void GameAds::DownloadBtnClick() {
    // Checked against the address list's own size, as nothing here makes the two lists equally
    // long: with 4 pictures and 3 addresses, a click on the last picture is logged and opens
    // nothing.
    if (!berm::inRange(AllGamesURL, GameIndex)) {
        runtime().log().error(fmt::format("GameAds: GameIndex {} is outside AllGamesURL of size {}",
                                          GameIndex, AllGamesURL.size()));
        return;
    }
    screens::openAddress(runtime(), AllGamesURL[static_cast<std::size_t>(GameIndex)], "GameAds");
}

void GameAds::listOperations(berm::Operations& ops) {
    ops.add("ShowRandomAds", &GameAds::ShowRandomAds);
    ops.add("DownloadBtnClick", &GameAds::DownloadBtnClick);
}
