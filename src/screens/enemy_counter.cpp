/*
 * Counts down the mission's enemies and tasks and decides when the level is won. Start settles the
 * totals and fills the remaining counts from them; after that EnemyDec and TaskDec, called from
 * outside, lower these counts. `TaskTotal` chooses what the last enemy's fall leads to: the win
 * itself, or a step towards the tasks, whose last one then wins. Notifications, the win and the
 * coins go through other controllers' shared instances, and a missing one is logged.
 */
#include "screens/enemy_counter.hpp"

#include <fmt/format.h>

#include "opponents/player_position_holdar.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/store_controller.hpp"
#include "race/pref_keys.hpp"
#include "screens/gameplay_notification_controller.hpp"
#include "screens/gameplay_ui_controller.hpp"

namespace {

// A count set in the editor (or by the level placer) below 0 counts as 0.
int checkedCount(berm::Runtime& rt, int value, const char* field) {
    if (value >= 0)
        return value;
    rt.log().error(fmt::format("EnemyCounter: {} {} is negative; 0 is used", field, value));
    return 0;
}

} // namespace

void EnemyCounter::Awake() {
    _instance = ref<EnemyCounter>();
}

void EnemyCounter::Start() {
    // Set again after Awake, so with several counters in a scene the one that starts last is the
    // shared one.
    _instance = ref<EnemyCounter>();
    berm::Runtime& rt = runtime();
    // The mission level's placer knows the level's counts; without one the
    // editor values stand.
    if (auto* placer = rt.findObjectOfType<playerPositionHoldar>()) {
        playerPositionHoldar::MissionCounts counts;
        // The editor's totals are replaced together or not at all: a false result leaves both as
        // they were.
        if (placer->levelCounts(counts)) {
            TotalEnemies = counts.TotalEnemies;
            TaskTotal = counts.TaskTotal;
        }
    }
    TotalEnemies = checkedCount(rt, TotalEnemies, "TotalEnemies");
    TaskTotal = checkedCount(rt, TaskTotal, "TaskTotal");
    // Must come after the placer's counts and the check for negatives, since these are copies and
    // do not follow later changes to the totals.
    EnemiesLeft = TotalEnemies;
    TaskLeft = TaskTotal;
}

void EnemyCounter::Update() {
    if (berm::Text* label = TotalEnemiesText.get())
        label->text = fmt::format("{} / {}", EnemiesLeft, TotalEnemies);
}

void EnemyCounter::TaskDec() {
    // Calls after the last task stop here, so the count stays at 0 and the level is not won a
    // second time.
    if (TaskLeft <= 0)
        return;
    --TaskLeft;
    // A finished task gives one notification, and a second one if the level has a task object to
    // activate.
    if (TaskTotal != 0) {
        showNotification();
        if (activateLevelTask())
            showNotification();
    }
    if (TaskLeft == 0)
        levelUp();
}

void EnemyCounter::EnemyDec() {
    if (StoreController* wallet = StoreController::Instance.get())
        wallet->PurchasCoins(kEnemyReward);
    else
        runtime().log().error("EnemyCounter: the scene has no StoreController");

    // Once every enemy is down, more kills only pay: the steps below ran when
    // the last one fell, and running them again would restart the countdown.
    if (EnemiesLeft <= 0)
        return;
    --EnemiesLeft;
    if (EnemiesLeft != 0)
        return;
    // Without tasks the level is won here. With one task its object is activated, and the player
    // is notified only if that worked; with two there is just the notification, and with three or
    // more nothing happens at this point. In the cases with tasks the win is left to TaskDec.
    switch (TaskTotal) {
    case 0:
        levelUp();
        break;
    case 1:
        if (activateLevelTask())
            showNotification();
        break;
    case 2:
        showNotification();
        break;
    default:
        break;
    }
}

bool EnemyCounter::activateLevelTask() {
    // Levels count from 1, so level 3 uses Tasks[2]. A stored 0 gives -1, which the range check
    // turns away before the cast below could make it a huge index.
    const int index = runtime().prefs().GetInt(PrefKeys::LevelNumber) - 1;
    if (!berm::inRange(Tasks, index)) {
        runtime().log().error(fmt::format(
            "EnemyCounter: level index {} is outside Tasks of size {}", index, Tasks.size()));
        return false;
    }
    berm::GameObject* task = Tasks[static_cast<std::size_t>(index)].get();
    if (!task)
        return false; // levels without a task object leave their entry empty
    task->setActive(true);
    return true;
}

void EnemyCounter::showNotification() {
    if (auto* notifications = GamePlayNotificationController::_instace.get())
        notifications->ShowGamePlayNotification();
    else
        runtime().log().error("EnemyCounter: the scene has no GamePlayNotificationController");
}

void EnemyCounter::levelUp() {
    if (auto* ui = GamePlayUIController::share.get())
        ui->LevelUpMethod();
    else
        runtime().log().error("EnemyCounter: the scene has no GamePlayUIController");
}

void EnemyCounter::listOperations(berm::Operations& ops) {
    ops.add("TaskDec", &EnemyCounter::TaskDec);
    ops.add("EnemyDec", &EnemyCounter::EnemyDec);
}
