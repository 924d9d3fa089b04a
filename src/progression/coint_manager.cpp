/*
 * Adds kCoinValue to the stored race cash for a coin taken, pays the same amount into the current
 * Data_Store, then refreshes the label and plays the sound. The preference is the real count;
 * totalCoins is a copy replaced from it on each call. Because Data_Store::Instance is static, the
 * wallet is paid only if it still has its object and belongs to this runtime.
 */
#include "progression/coint_manager.hpp"

#include <limits>

#include <fmt/format.h>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

void cointManager::Start() {
    berm::PreferenceStore& prefs = runtime().prefs();
    totalCoins = prefs.GetInt(PrefKeys::PlayerCash);
    progression::setLabel(*this, totalCoinsText, fmt::format("{}", totalCoins), "totalCoinsText");
    prefs.SetInt(PrefKeys::PlayerCash, totalCoins);
}

void cointManager::updateCoins() {
    berm::PreferenceStore& prefs = runtime().prefs();
    // Counted from the stored value: the race clock may have rewritten it
    // since the first frame.
    const int stored = prefs.GetInt(PrefKeys::PlayerCash);
    // Written as a subtraction so the test itself cannot overflow. The return comes before the
    // wallet payment and the sound, so a coin refused here has no effect elsewhere.
    if (stored > berm::kCounterMax - kCoinValue) {
        progression::fault(*this, "PLAYER_CASH is at its largest; the coin is not counted");
        return;
    }
    totalCoins = berm::saturatingAdd(stored, kCoinValue);
    prefs.SetInt(PrefKeys::PlayerCash, totalCoins);
    // A coin to spend: without this the balance the displays show would never see it.
    if (Data_Store* wallet = Data_Store::Instance.get();
        wallet && wallet->hasObject() && &wallet->runtime() == &runtime())
        wallet->PurchasCoins(static_cast<float>(kCoinValue));
    progression::setLabel(*this, totalCoinsText,
                          fmt::format("{}", prefs.GetInt(PrefKeys::PlayerCash)), "totalCoinsText");
    if (auto* sound = GetComponent<berm::AudioSource>())
        sound->Play();
    else
        progression::fault(*this, "no AudioSource on the object for the pick-up sound");
}

void cointManager::listOperations(berm::Operations& ops) {
    ops.add("updateCoins", &cointManager::updateCoins);
}
