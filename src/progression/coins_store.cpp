/*
 * Copies the in-memory balance of the current Data_Store into a text label on the first frame and
 * on every later one, so a change in the wallet shows without any notification.
 */
#include "progression/coins_store.hpp"

#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"

void Coins_Store::Awake() {
    _Instance = ref<Coins_Store>();
}

void Coins_Store::Start() {
    UpdateCoins();
}

void Coins_Store::Update() {
    UpdateCoins();
}

void Coins_Store::UpdateCoins() {
    berm::Text* label = _CoinsCount.get();
    if (!label)
        return; // a scene may carry the component without its label
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        // The flag is not cleared again, so a missing wallet is logged once per component instead
        // of on every frame.
        if (!reportedNoWallet_)
            progression::fault(*this, "no Data_Store in the scene for the balance");
        reportedNoWallet_ = true;
        return;
    }
    label->text = progression::coinText(wallet->totalScore);
}

void Coins_Store::listOperations(berm::Operations& ops) {
    ops.add("UpdateCoins", &Coins_Store::UpdateCoins);
}
