#pragma once
// The rotating house ad: one of the game's other titles every 5 seconds, in
// order or (random mode) one picked at random once; the download button opens
// the address of the picture shown.
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class GameAds : public berm::Behaviour {
public:
    static constexpr float kRotationPeriod = 5.0f;

    // ---- editor surface ----
    std::vector<berm::TextureHandle> AllAdsTextures;
    std::vector<std::string> AllGamesURL; // parallel to the pictures
    int GameIndex = 0;
    int TotalAds = 0;
    berm::Ref<berm::RawImage> Ad;
    bool RandomMode = false;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void ShowRandomAds();
    void DownloadBtnClick();

private:
    void showPicture();
};
