#pragma once
// One entry of the weapon shop's list, as the designer fills it in.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

struct Weapon {
    float price = 0;
    bool Locked = true;
    // The equipped weapon.
    bool Selected = false;
    // Shown over the weapon while it is locked.
    berm::Ref<berm::GameObject> LockedTitle;
    // The number in the weapon's "Weapon_" key.
    int indexofweapon = 0;

    // Two entries are the same weapon when every field matches.
    bool operator==(const Weapon& other) const {
        return price == other.price && Locked == other.Locked && Selected == other.Selected &&
               LockedTitle.get() == other.LockedTitle.get() && indexofweapon == other.indexofweapon;
    }
};
