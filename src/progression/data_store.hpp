#pragma once
// The coin wallet of a scene: the spendable balance "TotalScore", the coins
// earned since the wallet was created, the resets left in a stunt level, and
// the health kits, grenades and spin turns the player holds.
#include "platform/runtime/object.hpp"

class Data_Store : public berm::Behaviour {
public:
    // ---- editor surface ----
    float score = 0;
    float totalScore = 0;
    float highscore = 0;
    int TotalHealthPackets = 0;
    int TotalGernade = 0;
    // The wallet of the current scene (the last one created).
    static inline berm::Ref<Data_Store> Instance;
    int TotalSpinTurns = 0;
    int TotalLives = 0;

    static constexpr int kLivesPerScene = 3;
    // Price in coins of one health kit or one grenade.
    static constexpr int kItemPrice = 100;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Adds coins to the balance and to this wallet's earnings.
    void PurchasCoins(float Amount);
    // Spends coins; a spend larger than the balance changes nothing.
    void ConsumeCoins(float Amount);
    void ConsumeLives(int Amount);

    // Adds health kits; unless rewarded they are paid for at kItemPrice each,
    // and a purchase the balance cannot pay adds nothing.
    void PurchaseHealthBoxes(int Amount, bool rewarded);
    // A kit picked up on the track: free.
    void pickhealthBox(int Amount);
    // Uses `Amount` kits when that many are held; otherwise changes nothing.
    void ConsumeHealthBoxes(int Amount);
    // Adds grenades, paid like health kits unless rewarded.
    void PurchaseGernades(int amount, bool rewarded);
    // Uses `Amount` grenades when that many are held.
    void ConsumeGernades(int Amount);
    void PurchaseSpinTurns(int Amount);
    void ConsumeSpinTurns(int Amount);

private:
    void updateHighScore();
    // Logs and refuses an amount that is negative, or that would overflow `held`.
    bool acceptAmount(const char* operation, int amount, int held);
    // Takes `count` items' price from the balance; false (nothing taken) when it falls short.
    bool payForItems(const char* item, int count);
};

template <> struct berm::RefTypeName<Data_Store> {
    static const char* name() { return "Data_Store"; }
};
