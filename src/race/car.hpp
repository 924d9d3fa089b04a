#pragma once
// The standings records: one Car per rider, the list that holds them, and the
// minimap and finish-panel settings of the standings component.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/scene.hpp"
#include "platform/runtime/ui.hpp"

// One rider's standings record.
struct Car {
    bool Player = false;
    bool finsihed = false;
    std::string Name;
    berm::Ref<berm::Transform> CarTransform;
    float CarHeight = 0;
    int CurrentPosition = 0;
    float distance = 0;
    float finalConverted = 0;
    int CurrentLap = 1;
    berm::Ref<berm::GameObject> PositionText;
    berm::Ref<berm::GameObject> carArrow;
    int newposition = 0;
};

// An array of Car records with reference semantics: copying a CarList shares
// the records, so `SavedList = Cars` gives two names for one array and both
// see the order the sort leaves each frame. Assigning a new list (the
// championship shortening the field) replaces the array behind that name only.
class CarList {
public:
    CarList() : cars_(std::make_shared<std::vector<Car>>()) {}
    CarList(std::initializer_list<Car> cars) : cars_(std::make_shared<std::vector<Car>>(cars)) {}
    explicit CarList(std::vector<Car> cars)
        : cars_(std::make_shared<std::vector<Car>>(std::move(cars))) {}

    std::size_t size() const { return cars_->size(); }
    bool empty() const { return cars_->empty(); }
    // Unchecked: for loops bounded by size().
    Car& operator[](std::size_t i) const { return (*cars_)[i]; }
    // Checked: an index outside the list throws IndexOutOfRange naming `field`.
    Car& at(long long i, const char* field = "Cars") const { return berm::at(*cars_, i, field); }
    void push_back(Car car) { cars_->push_back(std::move(car)); }
    std::vector<Car>::iterator begin() const { return cars_->begin(); }
    std::vector<Car>::iterator end() const { return cars_->end(); }
    std::vector<Car>& records() const { return *cars_; }
    // Both names hold the very same array.
    bool sameArrayAs(const CarList& other) const { return cars_ == other.cars_; }

private:
    std::shared_ptr<std::vector<Car>> cars_;
};

// Minimap settings of the standings.
struct MiniMaps {
    berm::Template CarArrow;
    std::vector<berm::Ref<berm::Transform>> CarArrows;
    berm::Color PlayerArrowColor = berm::Color::red();
    berm::Color EnemyArrowColor = berm::Color::green();
};

// The finish panel record. It is part of the standings component, so it is
// always present; nothing reads its fields.
struct FinishedPanel {
    berm::Ref<berm::GameObject> Finished_Panel;
    berm::Ref<berm::Text> FinishedText;
};
