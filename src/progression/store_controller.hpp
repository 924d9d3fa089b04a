#pragma once
// The item shop's wallet: the coin balance "TotalScore" (shared with the coin
// wallet Data_Store), health kits "HealthBoxes" and grenades "TotalGernades",
// the watch-a-video offers and the grant of a watched video.
#include "platform/runtime/object.hpp"

namespace berm {
class Runtime;
}

// What a watched shop video is for.
enum class ShopVideoReward { HealthKit, Gernade, Coins };

class StoreController : public berm::Behaviour {
public:
    // ---- editor surface ----
    float score = 0;
    float totalScore = 0;
    float highscore = 0;
    // The wallet of the current scene (the last one created).
    static inline berm::Ref<StoreController> Instance;
    int TotalHealthPackets = 0;
    int TotalGernades = 0;
    // Offers a video even before an ad has loaded.
    bool IsAdReady = false;

    // What a watched video grants.
    static constexpr int kVideoHealthKits = 1;
    static constexpr int kVideoGernades = 1;
    static constexpr float kVideoCoins = 100;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void PurchasCoins(float Amount);
    // Spends coins; a spend larger than the balance changes nothing.
    void ConsumeCoins(float Amount);
    // As ConsumeCoins; true when the coins were taken.
    bool TryConsumeCoins(float Amount);

    // Buys kits at the wallet's price (Data_Store::kItemPrice each); a purchase
    // the balance cannot pay adds nothing.
    void PurchaseHealthBoxes(int Amount);
    // Buys kits at `unitPrice` each (0: free); true when they were added.
    bool PurchaseHealthBoxes(int Amount, float unitPrice);
    // Uses `Amount` kits when that many are held; otherwise changes nothing.
    void ConsumeHealthBoxes(int Amount);
    void PurchaseGernades(int Amount);
    bool PurchaseGernades(int Amount, float unitPrice);
    void ConsumeGernades(int Amount);
    // Sets the time scale back to 1.
    void SkipBtnClick();

    // ---- watch-a-video offers ----
    void WatchVideo_Health();
    void WatchVideo_Gernade();
    void WatchVideo_Coins();

    // True when the device is online and a video can be offered: `editorReady`
    // is set or the ad manager holds a rewarded ad.
    static bool VideoOfferReady(berm::Runtime& runtime, bool editorReady);
    // Asks both ad networks for a rewarded ad when neither holds one, so that
    // a video can be offered by the time the player looks at the offer.
    static void PreloadRewardedVideo(berm::Runtime& runtime);
    // Asks the ad manager for a rewarded video; the item is granted once, when
    // a video shown for this request earns its reward (a video shown for
    // another request never grants it). False (logged) when there is no ad manager.
    static bool RequestRewardedVideo(berm::Runtime& runtime, ShopVideoReward reward);
    // Hands a watched video's reward to the scene's shop wallet, else to the
    // coin wallet Data_Store, else straight to the saved counts.
    static void GrantVideoReward(berm::Runtime& runtime, ShopVideoReward reward);

private:
    void readSavedCounts();
    void watchVideo(ShopVideoReward reward);
    bool acceptAmount(const char* operation, int amount, int held);
    bool acceptPrice(const char* operation, float price);
};

template <> struct berm::RefTypeName<StoreController> {
    static const char* name() { return "StoreController"; }
};
