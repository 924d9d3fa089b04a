#pragma once
// The mission's enemies and tasks: the label shows "left / total"; the last
// task (or, without tasks, the last enemy) wins the level, and each enemy
// down pays 100 coins into the shop wallet.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class EnemyCounter : public berm::Behaviour {
public:
    static constexpr float kEnemyReward = 100;

    // ---- editor surface ----
    static inline berm::Ref<EnemyCounter> _instance;
    int TotalEnemies = 0;
    berm::Ref<berm::Text> TotalEnemiesText;
    int EnemiesLeft = 0;
    int TaskTotal = 0;
    int TaskLeft = 0;
    // Index "LevelNumber" - 1; entries may be empty.
    std::vector<berm::Ref<berm::GameObject>> Tasks;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    void TaskDec();
    void EnemyDec();

private:
    // Activates the level's task object; false when there is none.
    bool activateLevelTask();
    void showNotification();
    void levelUp();
};

template <> struct berm::RefTypeName<EnemyCounter> {
    static const char* name() { return "EnemyCounter"; }
};
