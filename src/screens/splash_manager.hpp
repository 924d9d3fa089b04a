#pragma once
// The splash: moves on to the main menu 4 seconds after it appears.
#include "platform/runtime/object.hpp"

class SplashManager : public berm::Behaviour {
public:
    void Start() override { Invoke("startGame", 4); }
    void startGame();
    void listOperations(berm::Operations& ops) override {
        ops.add("startGame", &SplashManager::startGame);
    }
};
