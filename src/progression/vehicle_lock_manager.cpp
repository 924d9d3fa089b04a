/*
 * Shows one bike of the cars list at a time, with its ratings, price and either a play or a buy
 * button, and sells it for coins. Ownership lives in the preferences under the bike's name;
 * isLocked is a copy that checkforCarLock refreshes and changeDiscription turns into buttons. The
 * browsing calls all end in changeDiscription, which also sets the index and price that buyVehicle
 * and playGame use later. Coins are taken through Data_Store, so a purchase needs that wallet in
 * the scene.
 */
#include "progression/vehicle_lock_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_truck_switch_manager.hpp"

using progression::setShown;

// The order matters: the first bike's ownership is stored before checkforCarLock reads the store,
// and the locks are known before changeDiscription chooses the buttons.
void vehicleLockManager::Awake() {
    berm::Runtime& rt = runtime();
    rt.time().setTimeScale(1);
    if (cars.empty())
        progression::fault(*this, "cars is empty: the garage has no bikes");
    else
        rt.prefs().SetInt(cars[0].Name, 1); // the first bike is always owned
    setShown(*this, outOfCash, false, "outOfCash");
    checkforCarLock();
    if (!cars.empty())
        changeDiscription(0);
}

void vehicleLockManager::Start() {
    // The first balance shown comes from the save; after a purchase or done() it comes from the
    // Data_Store wallet.
    showBalance(runtime().prefs().GetFloat(PrefKeys::TotalScore));
}

void vehicleLockManager::showBalance(float balance) {
    progression::setLabel(*this, plyerCash, progression::coinText(balance), "plyerCash");
}

void vehicleLockManager::checkforCarLock() {
    const berm::PreferenceStore& prefs = runtime().prefs();
    // Only a stored 1 counts as owned; any other value locks the bike.
    for (Vehicle& car : cars)
        car.isLocked = prefs.GetInt(car.Name) != 1;
}

void vehicleLockManager::setRating(const berm::Ref<berm::Slider>& slider, float rating,
                                   const char* field) {
    if (berm::Slider* s = slider.get())
        s->setValue(rating / 100);
    else
        progression::fault(*this, fmt::format("{} is not set", field));
}

void vehicleLockManager::changeDiscription(int number) {
    // A number outside the list leaves the shown bike, the price and index unchanged.
    if (number < 0 || number >= static_cast<int>(cars.size())) {
        progression::fault(
            *this, fmt::format("bike {} is not one of the {} bikes of cars", number, cars.size()));
        return;
    }
    // Walks the whole list rather than just the old and new bike, so exactly the chosen one ends
    // up shown whatever was visible before.
    for (int k = 0; k < static_cast<int>(cars.size()); ++k) {
        const Vehicle& car = cars[static_cast<std::size_t>(k)];
        const std::string field = fmt::format("cars[{}].CarObject", k);
        if (k != number) {
            setShown(*this, car.CarObject, false, field.c_str());
        } else {
            setShown(*this, car.CarObject, true, field.c_str());
            // This is the amount buyVehicle charges, so it has to change together with the bike on
            // show.
            currentCarPrice = car.price;
            progression::setLabel(*this, priceText, fmt::format("{}", car.price), "priceText");
            progression::setLabel(*this, name, car.Name, "name");
            setRating(speedSlider, car.speed, "speedSlider");
            setRating(powerSlider, car.power, "powerSlider");
            setRating(handlingSlider, car.handeling, "handlingSlider");
            // Play and buy are opposites: an owned bike gets the play button, a locked one the buy
            // button and its price.
            setShown(*this, playBTN, !car.isLocked, "playBTN");
            setShown(*this, buyBTN, car.isLocked, "buyBTN");
            setShown(*this, priceTextHolder, car.isLocked, "priceTextHolder");
        }
        runtime().log().info(fmt::format("index of bicycle{}", index));
    }
    index = number;
}

void vehicleLockManager::moveRight() {
    if (cars.empty()) {
        progression::fault(*this, "cars is empty: the garage has no bikes");
        return;
    }
    const int count = static_cast<int>(cars.size());
    // Wraps at the end: with 4 bikes, 1 moves to 2 and 3 moves to 0. An index outside the list
    // also restarts at 0.
    changeDiscription(index >= count - 1 || index < 0 ? 0 : index + 1);
}

void vehicleLockManager::moveLeft() {
    if (cars.empty()) {
        progression::fault(*this, "cars is empty: the garage has no bikes");
        return;
    }
    const int count = static_cast<int>(cars.size());
    // Wraps the other way: with 4 bikes, 2 moves to 1 and 0 moves to 3. An index outside the list
    // goes to the last bike.
    changeDiscription(index <= 0 || index >= count ? count - 1 : index - 1);
}

// Works on the separate bicycles list and leaves index and the price alone, so it does not change
// which bike would be bought or raced.
void vehicleLockManager::BMX_Select(int no) {
    if (no < 0 || no >= static_cast<int>(bicycles.size())) {
        progression::fault(*this, fmt::format("BMX_Select: bike {} is not one of the {} bicycles",
                                              no, bicycles.size()));
        return;
    }
    for (int k = 0; k < static_cast<int>(bicycles.size()); ++k)
        setShown(*this, bicycles[static_cast<std::size_t>(k)], k == no,
                 fmt::format("bicycles[{}]", k).c_str());
}

// Swaps the bikes for the out-of-cash notice; backToSelection swaps them back.
void vehicleLockManager::ShowOutOfCash() {
    setShown(*this, truckHolder, false, "truckHolder");
    setShown(*this, outOfCash, true, "outOfCash");
}

void vehicleLockManager::buyVehicle() {
    // index is a public field that can be set from outside, so it is checked again before it is
    // used on cars.
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        progression::fault(*this, fmt::format("buyVehicle: bike {} is not one of the {} bikes",
                                              index, cars.size()));
        return;
    }
    Vehicle& car = cars[static_cast<std::size_t>(index)];
    if (!car.isLocked) {
        // Already owned (perhaps through a bike of the same name): nothing to pay for.
        progression::fault(*this, fmt::format("buyVehicle: '{}' is already owned", car.Name));
        return;
    }
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        progression::fault(*this, "no Data_Store in the scene to pay for the bike");
        return;
    }
    // A balance equal to the price is enough: 500 coins buy a bike at 500 and leave 0.
    if (wallet->totalScore < static_cast<float>(currentCarPrice)) {
        ShowOutOfCash();
        return;
    }
    // The balance test has to stay ahead of this call, because ownership is stored below without
    // another look at whether the coins were taken.
    wallet->ConsumeCoins(static_cast<float>(currentCarPrice));
    showBalance(wallet->totalScore);
    runtime().prefs().SetInt(car.Name, 1);
    car.isLocked = false;
    // Bikes that share the name share the key: they are owned now as well.
    checkforCarLock();
    setShown(*this, priceTextHolder, false, "priceTextHolder");
    setShown(*this, buyBTN, false, "buyBTN");
    setShown(*this, playBTN, true, "playBTN");
}

void vehicleLockManager::playGame() {
    // The race learns of the choice through this static, which holds the bike's position in cars,
    // so reordering the list changes which bike a number means.
    VKT_TruckSwitchManager::SELECTED_TRUCK = index;
    setShown(*this, loading, true, "loading");
}

void vehicleLockManager::backToSelection() {
    setShown(*this, outOfCash, false, "outOfCash");
    setShown(*this, truckHolder, true, "truckHolder");
}

void vehicleLockManager::backToMain() {
    setShown(*this, backLoaing, true, "backLoaing");
}

void vehicleLockManager::done() {
    // Locks are read again before changeDiscription runs, since it picks the play or buy button
    // from isLocked.
    checkforCarLock();
    if (Data_Store* wallet = Data_Store::Instance.get())
        showBalance(wallet->totalScore);
    else
        progression::fault(*this, "no Data_Store in the scene for the balance");
    changeDiscription(index);
}

void vehicleLockManager::listOperations(berm::Operations& ops) {
    ops.add("moveLeft", &vehicleLockManager::moveLeft);
    ops.add("moveRight", &vehicleLockManager::moveRight);
    ops.add("buyVehicle", &vehicleLockManager::buyVehicle);
    ops.add("playGame", &vehicleLockManager::playGame);
    ops.add("backToSelection", &vehicleLockManager::backToSelection);
    ops.add("backToMain", &vehicleLockManager::backToMain);
    ops.add("done", &vehicleLockManager::done);
    ops.add("BMX_Select", &vehicleLockManager::BMX_Select);
    ops.add("checkforCarLock", &vehicleLockManager::checkforCarLock);
    ops.add("changeDiscription", &vehicleLockManager::changeDiscription);
    ops.add("ShowOutOfCash", &vehicleLockManager::ShowOutOfCash);
}
