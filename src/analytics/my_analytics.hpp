#pragma once
// Sends named custom events to the engine's own analytics service and logs
// the service's result code for each.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class MyAnalytics : public berm::Behaviour {
public:
    // The last instance that ran its first frame.
    static inline berm::Ref<MyAnalytics> _instance;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void GrenadePurchase(int amount);
    void MidkitsPurchase(int amount);
    void WeaponUnlocked(int Index);
    // The level comes from the saved "LevelNumber"; the argument is not used.
    void LevelComplete(int Levelnumber);
    void LevelFailed(int Levelnumber);

private:
    void send(const std::string& event, const std::string& logPrefix);
};
