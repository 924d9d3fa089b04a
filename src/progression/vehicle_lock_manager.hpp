#pragma once
// The bike garage: browse the bikes, buy one with coins (each is bought once
// and stays owned), and start the race on the one shown.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/vehicle.hpp"

class vehicleLockManager : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> outOfCash;
    berm::Ref<berm::GameObject> truckHolder;
    berm::Ref<berm::GameObject> loading;
    berm::Ref<berm::GameObject> backLoaing;
    berm::Ref<berm::Text> plyerCash;
    berm::Ref<berm::Text> priceText;
    berm::Ref<berm::Text> name;
    berm::Ref<berm::GameObject> buyBTN, playBTN;
    berm::Ref<berm::GameObject> priceTextHolder;
    berm::Ref<berm::Slider> speedSlider, powerSlider, handlingSlider;
    std::vector<berm::Ref<berm::GameObject>> bicycles;
    std::vector<Vehicle> cars; // entry 0 is always owned
    int index = 0;
    int currentCarPrice = 0;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void moveLeft();
    void moveRight();
    void buyVehicle();
    void playGame();
    void backToSelection();
    void backToMain();
    void done();
    void BMX_Select(int no);
    void checkforCarLock();
    void changeDiscription(int number);
    void ShowOutOfCash();

private:
    void showBalance(float balance);
    void setRating(const berm::Ref<berm::Slider>& slider, float rating, const char* field);
};
