#pragma once
// The grenade and health-kit counter of the shop: buys items at the panel's
// prices and shows grenades, balance and kits.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"

class StorePanel : public berm::Behaviour {
public:
    // ---- editor surface ----
    // Prices of one grenade and one health kit; the wallet charges these.
    float GernadPrice = Data_Store::kItemPrice;
    float MidKitPrice = Data_Store::kItemPrice;
    berm::Ref<berm::Text> GernaCount;
    berm::Ref<berm::Text> CoinsCount;
    berm::Ref<berm::Text> HealthPackets;
    berm::Ref<berm::GameObject> CurrentPanel;
    berm::Ref<berm::GameObject> PreviousPanel;

    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void PurchaseGernade(int amount);
    void PurchaseMeidKit(int amount);
    void CloseBtnClick();

private:
    bool reportedLabels_ = false;
};

template <> struct berm::RefTypeName<StorePanel> {
    static const char* name() { return "StorePanel"; }
};
