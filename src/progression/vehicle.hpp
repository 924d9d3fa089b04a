#pragma once
// One bike of the garage, as the designers list it.
#include <string>

#include "platform/runtime/object.hpp"

struct Vehicle {
    berm::Ref<berm::GameObject> CarObject;
    // The display name, also the bike's ownership key in the store.
    std::string Name;
    int price = 0;
    bool isLocked = true; // recomputed from the store
    float speed = 0;      // ratings, 0–100
    float power = 0;
    float handeling = 0;
};
