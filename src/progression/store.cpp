/*
 * Runs the weapon shop on two separate positions: currentWeaponindex is the weapon being looked
 * at, CurrentSelected the one equipped. Browsing ends in WeaponShow, which switches the models and
 * lets UpdateWeaponInfo set the price and buttons from the Locked flag. Buying takes two steps,
 * PurchaseBtnClick to ask and PurchaseYes to pay through StoreController. Ownership lives in the
 * preferences, and UnlockedWeapons copies it into the flags, so it has to run before a weapon is
 * shown.
 */
#include "progression/store.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "progression/store_controller.hpp"
#include "progression/unsufficienct_amount_panel.hpp"
#include "race/pref_keys.hpp"

void Store::Awake() {
    share = ref<Store>();
}

void Store::Start() {
    berm::PreferenceStore& prefs = runtime().prefs();
    CurrentSelected = prefs.GetInt(PrefKeys::SlectedWeaponIndex);
    unlockedweaponsIndex = prefs.GetInt(PrefKeys::UnlockedWeaponIndex);
    // The first weapon is given once per save, and before UnlockedWeapons reads the keys;
    // otherwise it would still show as locked on the first visit.
    if (prefs.GetInt(PrefKeys::RepeatOnce) == 0) {
        prefs.SetInt(PrefKeys::RepeatOnce, 1);
        prefs.SetInt(PrefKeys::weaponOwned(0), 1);
    }
    UnlockedWeapons();
    if (!berm::inRange(AllWeapons, CurrentSelected)) {
        // A weapon granted elsewhere that this list does not have: open on the first.
        progression::fault(*this, fmt::format("the equipped weapon {} is not one of the {} weapons",
                                              CurrentSelected, AllWeapons.size()));
        if (AllWeapons.empty())
            return;
        // CurrentSelected keeps its unmatched value, so no weapon is labelled "Selected" until the
        // player equips one.
        WeaponShow(0);
        return;
    }
    WeaponShow(CurrentSelected);
}

// The saved count replaces the member on every update, so a change made only to the member would
// be lost.
void Store::Update() {
    unlockedweaponsIndex = runtime().prefs().GetInt(PrefKeys::UnlockedWeaponIndex);
}

bool Store::validWeapon(int index, const char* operation) {
    if (berm::inRange(AllWeapons, index))
        return true;
    progression::fault(*this, fmt::format("{}: index {} is outside the array AllWeapons of size {}",
                                          operation, index, AllWeapons.size()));
    return false;
}

// Relies on the equality of Weapon, so of two equal entries the earlier position is returned for
// both.
int Store::positionOf(const Weapon& weapon) const {
    for (std::size_t k = 0; k < AllWeapons.size(); ++k)
        if (AllWeapons[k] == weapon)
            return static_cast<int>(k);
    return -1;
}

// Any saved value other than 0 or 1 leaves Locked as it already was.
void Store::UnlockedWeapons() {
    berm::PreferenceStore& prefs = runtime().prefs();
    for (Weapon& weapon : AllWeapons) {
        // Each weapon is read from its own key, the one a purchase writes.
        const int owned = prefs.GetInt(PrefKeys::weaponOwned(weapon.indexofweapon));
        if (owned == 0)
            weapon.Locked = true;
        else if (owned == 1)
            weapon.Locked = false;
    }
}

void Store::WeaponShow(int Index) {
    if (!validWeapon(Index, "WeaponShow"))
        return;
    // The lists may be shorter than AllWeapons or have empty entries: those are skipped while
    // switching, and only the one wanted now is logged.
    auto showOnly = [&](const std::vector<berm::Ref<berm::GameObject>>& list, const char* field) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (berm::GameObject* o = list[k].get())
                o->setActive(static_cast<int>(k) == Index);
        progression::entry(*this, list, Index, field); // logs a missing entry
    };
    showOnly(AllWeapon3DMesh, "AllWeapon3DMesh");
    showOnly(WeaponInfo, "WeaponInfo");
    UpdateWeaponInfo(Index);
    currentWeaponindex = Index;
}

// Changes labels and buttons but not the models or currentWeaponindex. It works from its argument,
// which is why WeaponShow can call it before storing the new position.
void Store::UpdateWeaponInfo(int Index) {
    if (!validWeapon(Index, "UpdateWeaponInfo"))
        return;
    berm::PreferenceStore& prefs = runtime().prefs();
    prefs.SetInt(PrefKeys::WeponIndex, Index);
    Weapon& weapon = AllWeapons[static_cast<std::size_t>(Index)];
    if (weapon.Locked) {
        progression::setShown(*this, weapon.LockedTitle, true, "LockedTitle");
        prefs.SetInt(PrefKeys::weaponShown(Index), 0);
        progression::setShown(*this, BuyButton, true, "BuyButton");
        progression::setShown(*this, EquipedButton, false, "EquipedButton");
        progression::setLabel(*this, WeaponPrice, progression::coinText(weapon.price),
                              "WeaponPrice");
        return;
    }
    progression::setShown(*this, weapon.LockedTitle, false, "LockedTitle");
    // An owned weapon shows "$" in place of a price unless it is the equipped one.
    std::string label = "$";
    if (positionOf(weapon) == CurrentSelected) {
        label = "Selected";
        weapon.Selected = true;
    }
    progression::setLabel(*this, WeaponPrice, label, "WeaponPrice");
    progression::setShown(*this, BuyButton, false, "BuyButton");
    progression::setShown(*this, EquipedButton, true, "EquipedButton");
}

// Browsing stops at the ends and does not wrap: with 5 weapons, a click at index 4 shows index 4
// again.
void Store::NextWeaponBtnClick() {
    if (currentWeaponindex < static_cast<int>(AllWeapons.size()) - 1)
        ++currentWeaponindex;
    WeaponShow(currentWeaponindex);
}

void Store::PreviousWeaponBtnClick() {
    if (currentWeaponindex > 0)
        --currentWeaponindex;
    WeaponShow(currentWeaponindex);
}

void Store::weaponIndex(int index) {
    WeaponShow(index);
}

// Takes no coins, it only decides which panel opens. A balance equal to the price is enough: 500
// coins for a price of 500 leave 0, which passes.
void Store::PurchaseBtnClick() {
    if (!validWeapon(currentWeaponindex, "PurchaseBtnClick"))
        return;
    const Weapon& weapon = AllWeapons[static_cast<std::size_t>(currentWeaponindex)];
    if (!weapon.Locked) {
        progression::fault(*this, fmt::format("weapon {} is owned already", currentWeaponindex));
        return;
    }
    StoreController* wallet = StoreController::Instance.get();
    if (!wallet) {
        progression::fault(*this, "PurchaseBtnClick: there is no shop wallet");
        return;
    }
    if (wallet->totalScore - weapon.price >= 0)
        progression::setShown(*this, ConfirmPurchasepanel, true, "ConfirmPurchasepanel");
    else
        UnsufficienctAmountPanel::openFor(runtime(), PrefKeys::Coins);
}

void Store::PurchaseYes() {
    if (!validWeapon(currentWeaponindex, "PurchaseYes"))
        return;
    Weapon& weapon = AllWeapons[static_cast<std::size_t>(currentWeaponindex)];
    // Hidden before the ownership and wallet checks, so none of their early returns leaves the
    // confirmation open.
    progression::setShown(*this, ConfirmPurchasepanel, false, "ConfirmPurchasepanel");
    // Checked again because the weapon may have become owned since the confirmation opened, and a
    // second payment must not follow.
    if (!weapon.Locked) {
        progression::fault(*this, fmt::format("weapon {} is owned already", currentWeaponindex));
        return;
    }
    StoreController* wallet = StoreController::Instance.get();
    if (!wallet) {
        progression::fault(*this, "PurchaseYes: there is no shop wallet");
        return;
    }
    // Owned only once it is paid for.
    if (!wallet->TryConsumeCoins(weapon.price)) {
        UnsufficienctAmountPanel::openFor(runtime(), PrefKeys::Coins);
        return;
    }
    // The price is cleared only after it has been charged.
    weapon.Locked = false;
    weapon.price = 0;
    berm::PreferenceStore& prefs = runtime().prefs();
    // Must be written before UnlockedWeapons runs below, which would read 0 from this key and lock
    // the weapon again.
    prefs.SetInt(PrefKeys::weaponOwned(weapon.indexofweapon), 1);
    // The count stops at the last position: with 5 weapons it goes no higher than 4. The purchase
    // itself does not depend on it, as the owned key is already saved.
    if (unlockedweaponsIndex < static_cast<int>(AllWeapons.size()) - 1) {
        ++unlockedweaponsIndex;
        prefs.SetInt(PrefKeys::UnlockedWeaponIndex, unlockedweaponsIndex);
        UnlockedWeapons();
    }
    // Redraws the weapon on show, so the buy button gives way to the equip button at once.
    UpdateWeaponInfo(currentWeaponindex);
}

void Store::PurchaseCancel() {
    progression::setShown(*this, ConfirmPurchasepanel, false, "ConfirmPurchasepanel");
}

void Store::EquipButtonClick() {
    if (!validWeapon(currentWeaponindex, "EquipButtonClick"))
        return;
    Weapon& shown = AllWeapons[static_cast<std::size_t>(currentWeaponindex)];
    if (shown.Locked)
        return;
    // All flags are cleared first so that only one weapon stays selected. shown refers to an entry
    // of the same list, so its flag has to be set after the loop.
    for (Weapon& weapon : AllWeapons)
        weapon.Selected = false;
    shown.Selected = true;
    CurrentSelected = positionOf(shown);
    runtime().prefs().SetInt(PrefKeys::SlectedWeaponIndex, CurrentSelected);
    progression::setShown(*this, Currentpanel, false, "Currentpanel");
    progression::setShown(*this, NextPanel, true, "NextPanel");
}

// Leaves without saving a selection: a weapon that was only browsed does not become the equipped
// one.
void Store::BackBtnClick() {
    progression::setShown(*this, Currentpanel, false, "Currentpanel");
    progression::setShown(*this, PrevPanel, true, "PrevPanel");
}

void Store::listOperations(berm::Operations& ops) {
    ops.add("NextWeaponBtnClick", &Store::NextWeaponBtnClick);
    ops.add("PreviousWeaponBtnClick", &Store::PreviousWeaponBtnClick);
    ops.add("PurchaseBtnClick", &Store::PurchaseBtnClick);
    ops.add("PurchaseYes", &Store::PurchaseYes);
    ops.add("PurchaseCancel", &Store::PurchaseCancel);
    ops.add("EquipButtonClick", &Store::EquipButtonClick);
    ops.add("BackBtnClick", &Store::BackBtnClick);
    ops.add("weaponIndex", &Store::weaponIndex);
    ops.add("WeaponShow", &Store::WeaponShow);
    ops.add("UpdateWeaponInfo", &Store::UpdateWeaponInfo);
    ops.add("UnlockedWeapons", &Store::UnlockedWeapons);
}
