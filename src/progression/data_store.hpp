#pragma once
// The coin wallet of a scene: the spendable balance "TotalScore", the coins
// earned since the wallet was created, and the resets left in a stunt level.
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

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Adds coins to the balance and to this wallet's earnings.
    void PurchasCoins(float Amount);
    // Spends coins; a spend larger than the balance changes nothing.
    void ConsumeCoins(float Amount);
    void ConsumeLives(int Amount);

private:
    void updateHighScore();
};

template <> struct berm::RefTypeName<Data_Store> {
    static const char* name() { return "Data_Store"; }
};
