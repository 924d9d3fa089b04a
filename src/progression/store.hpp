#pragma once
// The weapon shop: browse the weapon list one model at a time, buy a locked
// weapon after a confirmation, and equip an owned one.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/weapon.hpp"

class Store : public berm::Behaviour {
public:
    // ---- editor surface ----
    // The shop of the current scene (the last one created).
    static inline berm::Ref<Store> share;
    std::vector<Weapon> AllWeapons;
    // One model per weapon.
    std::vector<berm::Ref<berm::GameObject>> AllWeapon3DMesh;
    std::vector<int> unlockedWeaponIndexs; // kept for the editor; nothing reads it
    // The weapon shown.
    int currentWeaponindex = 0;
    // Mirror of "UnlockedWeaponIndex": how many weapons were bought here.
    int unlockedweaponsIndex = 0;
    // The equipped weapon.
    int CurrentSelected = 0;
    berm::Ref<berm::GameObject> ConfirmPurchasepanel;
    berm::Ref<berm::Text> WeaponPrice;
    berm::Ref<berm::GameObject> BuyButton;
    berm::Ref<berm::GameObject> EquipedButton;
    // One info panel per weapon, parallel to the models.
    std::vector<berm::Ref<berm::GameObject>> WeaponInfo;
    berm::Ref<berm::GameObject> Currentpanel;
    berm::Ref<berm::GameObject> PrevPanel;
    berm::Ref<berm::GameObject> NextPanel;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // ---- buttons ----
    void NextWeaponBtnClick();
    void PreviousWeaponBtnClick();
    void PurchaseBtnClick();
    void PurchaseYes();
    void PurchaseCancel();
    void EquipButtonClick();
    void BackBtnClick();
    // Shows the weapon at `index` (a weapon's own button).
    void weaponIndex(int index);

    // Shows model and info panel `Index` only, and its price or state.
    void WeaponShow(int Index);
    void UpdateWeaponInfo(int Index);
    // Reads which weapons are owned from their "Weapon_" keys.
    void UnlockedWeapons();

    // The position of the first entry equal to `weapon`, or -1.
    int positionOf(const Weapon& weapon) const;

private:
    // True when `index` is a position in AllWeapons; logs the operation otherwise.
    bool validWeapon(int index, const char* operation);
};

template <> struct berm::RefTypeName<Store> {
    static const char* name() { return "Store"; }
};
